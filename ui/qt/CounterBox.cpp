/*
 * Draws the receive's record count in a box whose size is fixed when it is built. setCount() only
 * stores the number and requests a repaint; paintEvent() composes the text from it later.
 */
#include "ui/qt/CounterBox.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

namespace kesta::ui {

QString counterText(int records) {
    return QCoreApplication::translate("CounterBox", "Data received : %1").arg(records);
}

QSize counterBoxSize(const QFontMetrics& metrics) {
    // Measured with the translated text, so the width follows the language.
    return {metrics.horizontalAdvance(counterText(0) + QStringLiteral("   ")) + 20, 40};
}

CounterBox::CounterBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CounterBox"));
    setFixedSize(counterBoxSize(fontMetrics()));
}

void CounterBox::setCount(int records) {
    records_ = records;
    // Painted in the next wait of the transfer: a record's answer never waits for painting.
    update();
}

void CounterBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 100));
    p.setPen(Qt::black);
    // The outline is drawn one pixel beyond the given width and height, so without the -1 its
    // right and bottom edges would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace kesta::ui
