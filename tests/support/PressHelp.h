#pragma once
// F1 as a user presses it: in the shown, active window, on the widget that has the focus; the
// help window it opened (or null).

#include <QTest>
#include <QWidget>

#include "ui/qt/HelpWindow.h"

namespace kesta::test {

inline ui::HelpWindow* pressHelp(QWidget* window) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return nullptr;
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_F1);
    return window->findChild<ui::HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace kesta::test
