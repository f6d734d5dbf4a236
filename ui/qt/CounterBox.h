#pragma once
// The record counter of the receive: a small light-yellow box with a black border showing
// "Data received : %d". It stands inside the receive's progress window (ProgressDlg), below
// its bar and Cancel, in place of drawing straight onto the screen: a window of its own is
// one that Wayland would place anywhere, away from the progress window.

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
    explicit CounterBox(QWidget* parent);
    void setCount(int records);
    int count() const { return records_; }
    QString text() const { return counterText(records_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int records_ = 0;
};

}  // namespace kesta::ui
