/*
 * Drops queued user input when the object is destroyed. The destructor makes the object a filter
 * for the whole application, processes the waiting events once and removes the filter; eventFilter
 * swallows what isUserInput lists and lets the rest, such as repaints and timers, through.
 */
#include "ui/qt/InputBlocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace kesta::ui {

bool InputBlocker::isUserInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove: return true;
        default: return false;
    }
}

InputBlocker::~InputBlocker() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Done in this destructor because the object is still an InputBlocker here, so its own
    // eventFilter gets called.
    app->installEventFilter(this);
    QCoreApplication::processEvents();
    app->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject*, QEvent* event) {
    if (!isUserInput(event)) return false;
    // An accepted shortcut override keeps the key from firing a shortcut.
    event->accept();
    return true;
}

}  // namespace kesta::ui
