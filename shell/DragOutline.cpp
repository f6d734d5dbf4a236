/*
 * Draws a ring that never takes the focus or the mouse. showAt() moves and reshapes the window on
 * each call, and paintEvent() colours what the mask leaves visible.
 */
#include "shell/DragOutline.h"

#include <QPainter>
#include <QRegion>

namespace kesta::shell {

namespace {
constexpr int kThickness = 2;
}

DragOutline::DragOutline()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("DragOutline"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DragOutline::showAt(const QRect& rect) {
    rect_ = rect;
    setGeometry(rect);
    const QRect local(QPoint(0, 0), rect.size());
    // The mask cuts the inside out: a 100 x 80 rectangle loses the 96 x 76 in its middle. One of 4
    // pixels or less has no inside and stays solid.
    setMask(QRegion(local).subtracted(
        QRegion(local.adjusted(kThickness, kThickness, -kThickness, -kThickness))));
    if (!isVisible()) show();
    raise();
}

void DragOutline::paintEvent(QPaintEvent*) {
    // Dark and light dashes read on any desktop, where an inverting pen is not available.
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    QPen pen(Qt::black, kThickness, Qt::DashLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(kThickness / 2, kThickness / 2, -kThickness / 2, -kThickness / 2));
}

}  // namespace kesta::shell
