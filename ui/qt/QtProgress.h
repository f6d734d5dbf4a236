#pragma once
// The Progress of the desktop programs: the `ProgressDlg` window of the downloads and the
// counter box of the receive. Transfers run on the one thread; idle() lets the windows
// repaint while the user's input waits (and InputBlocker later throws it away).

#include <QDialog>
#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <memory>

#include "ui/Progress.h"

class QLabel;
class QProgressBar;

namespace kesta::ui {

class CounterBox;

// The bar: 20 pixels high, 14 pixels in from the left and right edges of the client area,
// its top at half the client height.
QRect progressBarGeometry(QSize client);

class ProgressDlg : public QDialog {
public:
    explicit ProgressDlg(QWidget* owner);
    void setTexts(const QString& caption, const QString& text);
    void setPosition(int percent);
    int position() const;
    QString text() const;
    QProgressBar* bar() const { return bar_; }

protected:
    // The window closes with its transfer, not by the user.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* label_;
    QProgressBar* bar_;
};

class QtProgress : public Progress {
public:
    explicit QtProgress(QWidget* owner = nullptr);
    ~QtProgress() override;
    // The window the progress window belongs to (it is still centred on the screen).
    void setOwner(QWidget* owner) { owner_ = owner; }

    void open(std::string_view caption, std::string_view text) override;
    void setPosition(int percent) override;
    void close() override;
    void showCount(int records) override;
    void hideCount() override;
    // Lets the windows repaint, at most every kIdleIntervalMs: the waits of a fast receive
    // come after every record, and painting each count would cost more than the record.
    void idle() override;
    static constexpr int kIdleIntervalMs = 50;

    // For tests: the windows while they are shown, null otherwise.
    ProgressDlg* dialog() const { return dialog_.get(); }
    CounterBox* counter() const { return counter_.get(); }

private:
    // Repaints now: a window that opens, closes or shows its final count.
    void pumpEvents();

    QWidget* owner_;
    QElapsedTimer lastPump_;
    std::unique_ptr<ProgressDlg> dialog_;
    std::unique_ptr<CounterBox> counter_;
};

}  // namespace kesta::ui
