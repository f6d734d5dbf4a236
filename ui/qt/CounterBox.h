#pragma once
// The record counter of the receive: a small light-yellow box with a black border in the
// middle of the screen, showing "Data received : %d". It is a frameless window that stays on
// top and never takes the focus, in place of drawing straight onto the screen.

#include <QSize>
#include <QString>
#include <QWidget>

class QFontMetrics;

namespace kesta::ui {

QString counterText(int records);
// 40 pixels high; as wide as "Data received : 0   " (three trailing blanks) plus 20.
QSize counterBoxSize(const QFontMetrics& metrics);

class CounterBox : public QWidget {
    Q_OBJECT

public:
    CounterBox();
    void setCount(int records);
    int count() const { return records_; }
    QString text() const { return counterText(records_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int records_ = 0;
};

}  // namespace kesta::ui
