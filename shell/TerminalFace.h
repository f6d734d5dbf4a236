#pragma once
// The picture of the hand-held terminal that fills the main window: the body, the 8-line
// LCD and the 20 keys. A left press on a key presses it in the simulator; a press on the
// body drags the window; a right click or the release of the power key asks for the context
// menu (the platform moves the window where it offers to). While it has the focus, the PC keyboard
// presses the terminal's keys too (shell/FaceKeyboard). The face paints from the simulator's
// display state and hit-tests with its key table.

#include <QBasicTimer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

#include "shell/FaceArt.h"
#include "simulator/TerminalSimulator.h"
#include "ui/Prompter.h"

namespace kesta::shell {

class DragOutline;

class TerminalFace : public QWidget, public sim::SimListener {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 100;

    TerminalFace(sim::TerminalSimulator& simulator, ui::Prompter& prompter,
                 QWidget* parent = nullptr);
    ~TerminalFace() override;

    // The face's timers sleep when nothing needs them: the simulator's 100 ms tick runs only
    // while a multi-tap letter waits, and the clock line's colon has a timer of its own at
    // every half second of the local time, only while the main menu shows it. Both stop
    // while a transfer runs; startTicking() lets them run again.
    void startTicking();
    void stopTicking();
    bool ticking() const { return tick_.isActive() || colon_.isActive(); }
    bool multiTapTicking() const { return tick_.isActive(); }
    bool colonBlinking() const { return colon_.isActive(); }

    bool keyDown() const { return keyDown_; }
    bool dragging() const { return dragging_; }
    sim::KeyCode lastKey() const { return lastKey_; }
    // The outline of a drag in screen coordinates (empty when no drag runs).
    QRect dragFrame() const { return dragging_ ? dragFrame_ : QRect(); }
    const FaceArt& art() const { return art_; }
    const sim::TerminalSimulator& simulator() const { return sim_; }

    // Presses and releases `key` as a click does (a screen reader's press of the key).
    void clickKey(sim::KeyCode key);

    // SimListener.
    void repaintLcd() override;
    void repaintRows(int firstRow, int lastRow) override;
    void repaintCells(int row, int firstColumn, int lastColumn) override;
    void alphaChanged() override;
    void warning(std::string_view text, std::string_view title) override;
    void requestNewCommand() override;

signals:
    // Open the context menu with its top-left corner at `globalPos`.
    void contextMenuRequested(QPoint globalPos);
    // The simulator asks for the main window's New command.
    void newCommandRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QRect keyRect(sim::KeyCode key) const;
    void drawPicture(QPainter& p, int id, QPoint at) const;
    void finishDrag();
    // A key goes down (drawn pressed, then passed to the simulator `presses` times) and up.
    void pressKey(sim::KeyCode key, int presses);
    void releaseKey();
    // Starts the timers the simulator's screen needs now and stops the others.
    void scheduleTimers();

    sim::TerminalSimulator& sim_;
    ui::Prompter& prompter_;
    FaceArt art_;
    QBasicTimer tick_;
    QBasicTimer colon_;
    bool timersStopped_ = false;  // for a transfer

    bool keyDown_ = false;
    bool dragging_ = false;
    sim::KeyCode lastKey_ = sim::kNoKey;
    QPoint lastKeyCorner_;
    int keyboardKey_ = 0;  // the PC key holding the terminal key down; 0: the mouse
    QRect windowRect_;     // the face on the screen when the drag started
    QPoint pressPoint_;    // where the drag started, on the screen
    QRect dragFrame_;
    std::unique_ptr<DragOutline> outline_;
    QString lcdSpoken_;  // the LCD's text as a screen reader was told it last
};

}  // namespace kesta::shell
