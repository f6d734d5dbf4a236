#pragma once
// The Progress of the desktop programs: the `ProgressDlg` window of the transfers, which holds
// the counter box of the receive. Transfers run on the one thread; idle() lets the windows
// repaint and the Cancel button be clicked, while the window's modality keeps every other
// window from the user's input (and InputBlocker later throws away what piled up there).
// The window is made once and shown again for every transfer.

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QSize>
#include <memory>

#include "ui/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kesta::ui {

class CounterBox;

// The bar: 20 pixels high, 14 pixels in from the left and right edges of the client area,
// its top at half the client height. The client is 320 x 120; while the receive counts, the
// counter box adds a strip below it.
QRect progressBarGeometry(QSize client);
inline constexpr QSize kProgressClient(320, 120);

class ProgressDlg : public QDialog {
    Q_OBJECT

public:
    explicit ProgressDlg(QWidget* owner);
    void setTexts(const QString& caption, const QString& text);
    // The port and device the transfer uses, on the window's first line.
    void setPort(const QString& port);
    void setPosition(int percent);
    int position() const;
    QString text() const;
    QString port() const;
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The receive's counter in its strip below the bar and Cancel; null while none shows.
    CounterBox* counter() const;
    void showCount(int records);
    void hideCount();

    // Cancel was clicked (or Escape pressed) since the last reset.
    bool cancelRequested() const { return cancelRequested_; }
    void resetCancel();

protected:
    // The window closes with its transfer; Escape asks the transfer to stop.
    void reject() override { requestCancel(); }
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestCancel();

    QLabel* port_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    CounterBox* counter_;
    bool cancelRequested_ = false;
};

class QtProgress : public Progress {
public:
    explicit QtProgress(QWidget* owner = nullptr);
    ~QtProgress() override;
    // The window the progress window belongs to (it is still centred on the screen).
    void setOwner(QWidget* owner);

    void begin(std::string_view caption, std::string_view port) override;
    void end() override;
    bool cancelRequested() override;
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
    ProgressDlg* dialog() const;
    CounterBox* counter() const { return dialog_ ? dialog_->counter() : nullptr; }

private:
    ProgressDlg& window();
    void show(const QString& caption, const QString& text);
    // Repaints now: a window that opens, closes or shows its final count. Input waits (a
    // click on Cancel is taken in idle()).
    void pumpEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);

    QWidget* owner_;
    QElapsedTimer lastPump_;
    std::unique_ptr<ProgressDlg> dialog_;
    bool transferActive_ = false;  // between begin() and end()
    QString caption_;
};

}  // namespace kesta::ui
