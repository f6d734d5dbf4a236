#include "ui/qt/CounterBox.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace kesta::ui {

QString counterText(int records) {
    return QCoreApplication::translate("CounterBox", "Data received : %1").arg(records);
}

QSize counterBoxSize(const QFontMetrics& metrics) {
    return {metrics.horizontalAdvance(counterText(0) + QStringLiteral("   ")) + 20, 40};
}

CounterBox::CounterBox()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("CounterBox"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(counterBoxSize(fontMetrics()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = QRect(QPoint(0, 0), size());
        area.moveCenter(screen->geometry().center());
        move(area.topLeft());
    }
}

void CounterBox::setCount(int records) {
    records_ = records;
    if (!isVisible()) show();
    // Painted in the next wait of the transfer: a record's answer never waits for painting.
    update();
}

void CounterBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 100));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kesta::ui
