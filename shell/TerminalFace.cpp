#include "shell/TerminalFace.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTime>
#include <QTimerEvent>
#include <QWindow>

#include "shell/DragOutline.h"
#include "shell/FaceAccessible.h"
#include "shell/FaceKeyboard.h"
#include "shell/LcdFont.h"

namespace kesta::shell {

namespace face = sim::face;

namespace {

QRect lcdRowsRect(int firstRow, int lastRow) {
    // The highlight bar hangs one pixel below its row, so a row's area is 11 pixels high.
    const int top = face::lcdRowTop(firstRow);
    const int bottom = face::lcdRowTop(lastRow) + face::kLcdRowPitch;
    return QRect(QPoint(face::kLcdX, top), QPoint(face::kLcdX + 127, bottom));
}

}  // namespace

TerminalFace::TerminalFace(sim::TerminalSimulator& simulator, ui::Prompter& prompter,
                           QWidget* parent)
    : QWidget(parent), sim_(simulator), prompter_(prompter) {
    setObjectName(QStringLiteral("Client"));
    setFixedSize(face::kWidth, face::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys take the mouse and the PC keyboard; the right button is handled here, not as
    // a context menu event.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(faceKeyboardHelp());
    setContextMenuPolicy(Qt::PreventContextMenu);
    setCursor(Qt::ArrowCursor);
    // Its keys and its LCD text for screen readers (shell/FaceAccessible).
    installFaceAccessibility();
    sim_.setListener(this);
    sim_.showMainMenu(true);
    scheduleTimers();
}

TerminalFace::~TerminalFace() {
    tick_.stop();
    colon_.stop();
    sim_.setListener(nullptr);
}

void TerminalFace::startTicking() {
    timersStopped_ = false;
    scheduleTimers();
}
void TerminalFace::stopTicking() {
    timersStopped_ = true;
    tick_.stop();
    colon_.stop();
}

void TerminalFace::scheduleTimers() {
    if (timersStopped_) return;
    // Started once, not again at every press: a letter waits 0.6 to 0.7 s after its last.
    if (!sim_.needsTick())
        tick_.stop();
    else if (!tick_.isActive())
        tick_.start(kTimerMs, this);
    // To the next half second; a precise timer, so that it never comes early.
    if (sim_.state() == sim::SimState::MainMenu)
        colon_.start(500 - QTime::currentTime().msec() % 500, Qt::PreciseTimer, this);
    else
        colon_.stop();
}

void TerminalFace::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tick_.timerId()) {
        sim_.tick();
    } else if (event->timerId() == colon_.timerId()) {
        // A new minute starts on a half second: it is drawn with the colon.
        sim_.showClockColon(QTime::currentTime().msec() < 500);
    } else {
        return QWidget::timerEvent(event);
    }
    scheduleTimers();
}

QRect TerminalFace::keyRect(sim::KeyCode key) const {
    const sim::KeyInfo& k = sim::keyInfo(key);
    return {k.x, k.y, k.width, k.height};
}

void TerminalFace::repaintLcd() {
    update(lcdRowsRect(1, sim::kLcdRows));
    faceLcdChanged(this, lcdSpoken_);
    scheduleTimers();  // a new screen, whoever showed it (a key, the editor's restart)
}

void TerminalFace::repaintRows(int firstRow, int lastRow) {
    scheduleTimers();
    firstRow = std::clamp(firstRow, 1, sim::kLcdRows);
    lastRow = std::clamp(lastRow, firstRow, sim::kLcdRows);
    update(lcdRowsRect(firstRow, lastRow));
    faceLcdChanged(this, lcdSpoken_);
}

void TerminalFace::repaintCells(int row, int firstColumn, int lastColumn) {
    row = std::clamp(row, 1, sim::kLcdRows);
    firstColumn = std::clamp(firstColumn, 0, sim::kLcdColumns - 1);
    lastColumn = std::clamp(lastColumn, firstColumn, sim::kLcdColumns - 1);
    const QRect rowRect = lcdRowsRect(row, row);
    update(QRect(face::cursorX(firstColumn), rowRect.top(),
                 face::kCharWidth * (lastColumn - firstColumn + 1), rowRect.height()));
    faceLcdChanged(this, lcdSpoken_);
}

void TerminalFace::alphaChanged() {
    update(face::kAlphaX, face::kAlphaY, 8, 10);
    faceAlphaChanged(this);
}

void TerminalFace::warning(std::string_view text, std::string_view title) {
    prompter_.message(text, title, ui::Icon::Exclamation);
    // The box took the button release: the key is no longer tracked.
    if (keyDown_) {
        keyDown_ = false;
        update();
    }
}

void TerminalFace::requestNewCommand() {
    emit newCommandRequested();
}

void TerminalFace::drawPicture(QPainter& p, int id, QPoint at) const {
    p.drawImage(at, art_.picture(id));
}

void TerminalFace::paintEvent(QPaintEvent* event) {
    // The pictures follow the screen the window is on (moved to another, or its scale set
    // anew).
    if (art_.ratio() != devicePixelRatioF()) art_ = FaceArt(devicePixelRatioF());
    // Most repaints are a few LCD cells (the clock's colon): what lies outside is skipped.
    const QRect dirty = event->rect();
    QPainter p(this);
    drawPicture(p, face::kPictureBody, {0, 0});
    for (const sim::KeyInfo& key : sim::keyTable()) {
        if (!dirty.intersects(keyRect(key.code))) continue;
        const bool held = keyDown_ && key.code == lastKey_;
        drawPicture(p, held ? key.pressedPicture : key.releasedPicture, {key.x, key.y});
    }
    if (sim_.cursorShown())
        drawPicture(p, face::kPictureCursor,
                    {face::cursorX(sim_.cursorColumn()), face::cursorY(sim_.cursorRow())});
    if (sim_.alpha()) drawPicture(p, face::kPictureAlphaOn, {face::kAlphaX, face::kAlphaY});
    for (int row = 1; row <= sim::kLcdRows; ++row) {
        if (!dirty.intersects(lcdRowsRect(row, row))) continue;
        const int top = face::lcdRowTop(row);
        if (row == sim::kLcdRows && sim_.state() == sim::SimState::MainMenu)
            drawPicture(p, face::kPictureClockStrip, {face::kClockX, face::kClockY});
        if (row == sim_.highlightRow()) {
            drawPicture(p, face::kPictureHighlight, {face::kLcdX, top + 1});
            LcdFont::draw(p, {face::kLcdX, top}, sim_.displayRow(row), palette::kHighlightText);
        } else {
            LcdFont::draw(p, {face::kLcdX, top}, sim_.displayRow(row), palette::kLcdText);
        }
    }
    // A letter chosen by repeated presses waits at the cursor until it is entered.
    if (sim_.cursorShown() && sim_.multiTapPending()) {
        const QPoint at(face::cursorX(sim_.cursorColumn()), face::cursorY(sim_.cursorRow()));
        drawPicture(p, face::kPictureCursor, at);
        const char letter = sim_.multiTapChar();
        LcdFont::draw(p, at, std::string_view(&letter, 1), palette::kLcdText);
    }
}

void TerminalFace::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // Over a key too: the menu opens, the key is not pressed. Not while the left button
        // holds a key or drags: the menu would take that button's release, leaving the key
        // drawn down or the outline on the screen.
        if (!keyDown_ && !dragging_) emit contextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || keyDown_ || dragging_) return;
    const sim::KeyHit hit = sim::hitTestKey(at.x(), at.y());
    lastKey_ = hit.code;
    if (hit.code != sim::kNoKey) {
        keyboardKey_ = 0;
        pressKey(hit.code, 1);
        return;
    }
    // Where the platform moves windows itself (Wayland, which lets no program place its
    // window; X11 with a window manager), the drag is handed to it. Elsewhere the face
    // moves the window, with its outline following the pointer.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) return;
    dragging_ = true;
    windowRect_ = QRect(mapToGlobal(QPoint(0, 0)), size());
    pressPoint_ = event->globalPosition().toPoint();
    dragFrame_ = windowRect_;
    if (!outline_) outline_ = std::make_unique<DragOutline>();
    outline_->showAt(dragFrame_);
}

void TerminalFace::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || keyDown_) return;
    dragFrame_ = windowRect_.translated(event->globalPosition().toPoint() - pressPoint_);
    outline_->showAt(dragFrame_);
}

void TerminalFace::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (keyDown_ && keyboardKey_ == 0) return releaseKey();
    if (dragging_) finishDrag();
}

void TerminalFace::pressKey(sim::KeyCode key, int presses) {
    keyDown_ = true;
    lastKey_ = key;
    lastKeyCorner_ = {sim::keyInfo(key).x, sim::keyInfo(key).y};
    // The pressed picture is on the screen before the simulator acts on the key.
    repaint(keyRect(key));
    for (int i = 0; i < presses; ++i) sim_.handleKey(key);
    scheduleTimers();
}

void TerminalFace::clickKey(sim::KeyCode key) {
    if (keyDown_ || dragging_) return;
    keyboardKey_ = 0;
    pressKey(key, 1);
    releaseKey();
}

void TerminalFace::releaseKey() {
    const sim::KeyCode key = lastKey_;
    keyDown_ = false;
    keyboardKey_ = 0;
    repaint(keyRect(key));
    if (key == sim::kKeyPower) emit contextMenuRequested(mapToGlobal(lastKeyCorner_));
}

void TerminalFace::keyPressEvent(QKeyEvent* event) {
    // The terminal repeats no key; a key the mouse holds, or a drag, keeps the face busy.
    if (event->isAutoRepeat()) return event->accept();
    const FaceKeyPress press = faceKeyPress(event->key(), event->text(), sim_.alpha());
    // Ctrl, Alt and Meta belong to the window's shortcuts.
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (press.key == sim::kNoKey || shortcut) return QWidget::keyPressEvent(event);
    event->accept();
    if (keyDown_ || dragging_) return;
    // A letter on the key of the letter still waiting starts a new one.
    if (press.letter && sim_.multiTapPending() && sim_.lastKey() == press.key)
        sim_.enterLetterNow();
    keyboardKey_ = event->key();
    pressKey(press.key, press.presses);
}

void TerminalFace::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) return event->accept();
    if (!keyDown_ || keyboardKey_ == 0 || event->key() != keyboardKey_)
        return QWidget::keyReleaseEvent(event);
    event->accept();
    releaseKey();
}

bool TerminalFace::focusNextPrevChild(bool) {
    // Tab is the Alpha key; nothing else in the window takes the focus.
    return false;
}

void TerminalFace::finishDrag() {
    dragging_ = false;
    if (outline_) outline_->hide();
    // No window manager took the drag: the program moves the window itself.
    QWidget* top = window();
    top->move(top->pos() + (dragFrame_.topLeft() - windowRect_.topLeft()));
    top->show();
}

}  // namespace kesta::shell
