// The face: which points press keys and which start a drag, the alpha indicator, the
// context menu from the power key and the right button, the PC keyboard, dragging the
// window. What it paints: FacePaintTest.cpp.

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <functional>

#include "shell/FaceKeyboard.h"
#include "shell/LcdFont.h"
#include "tests/shell/ShellFixture.h"

namespace kesta::test {
namespace {

using sim::SimState;

// Sends mouse and key events to the terminal face and checks them at three levels: the face's own
// flags, the state of the simulator behind it, and the pixels of a grabbed picture. Press and
// release are sent separately where the state between them matters. Tests that need text entry
// first make form 1 runnable and press digit 1, since letters and the alpha indicator work only
// there. The last tests wait on the face's real timers through the event loop.
struct PressCase {
    int x, y;
    int key;  // 0: the press starts a drag
};

// Joins the window fixture with a parameter, so each point runs as a test of its own with a new
// window.
class FacePressTest : public ShellTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(FacePressTest, PressesTheKeyOrStartsADrag) {
    const PressCase c = GetParam();
    sendMouse(&face(), QEvent::MouseButtonPress, {c.x, c.y});
    // The two flags are opposites here: a press goes either to a key or to a drag.
    EXPECT_EQ(face().keyDown(), c.key != 0);
    EXPECT_EQ(face().dragging(), c.key == 0);
    EXPECT_EQ(face().lastKey(), c.key);
    // The simulator hears of a key at the press, and of nothing on a drag.
    EXPECT_EQ(simulator().lastKey(), c.key);
    sendMouse(&face(), QEvent::MouseButtonRelease, {c.x, c.y});
    EXPECT_FALSE(face().keyDown());
    EXPECT_FALSE(face().dragging());
}

// The points sit on both sides of a key's edges. Key 1 answers at 31,236 but not one pixel to the
// left at 30, nor one above at 235, nor at 61 on its right.
INSTANTIATE_TEST_SUITE_P(EdgePoints, FacePressTest,
                         ::testing::Values(PressCase{31, 236, 1}, PressCase{30, 236, 0},
                                           PressCase{61, 236, 0}, PressCase{75, 236, 2},
                                           PressCase{33, 348, 13}, PressCase{147, 382, 20},
                                           PressCase{148, 360, 0}, PressCase{31, 235, 0},
                                           PressCase{150, 300, 9}, PressCase{90, 200, 0},
                                           PressCase{100, 60, 0}));

TEST_F(ShellTest, PressedPictureShowsWhileTheKeyIsDown) {
    const auto& key5 = sim::keyInfo(sim::kKey5);
    const QPoint inside(key5.x + 10, key5.y + 10);
    // The three pictures are taken before, during and after the press, so the last comparison
    // shows that the release restores the key completely.
    const QImage released = face().grab().toImage();
    sendMouse(&face(), QEvent::MouseButtonPress, inside);
    const QImage pressed = face().grab().toImage();
    sendMouse(&face(), QEvent::MouseButtonRelease, inside);
    const QImage after = face().grab().toImage();
    const QRect r(key5.x, key5.y, key5.width, key5.height);
    EXPECT_NE(pressed.copy(r), released.copy(r));
    EXPECT_EQ(after.copy(r), released.copy(r));
    // The middle of the key is opaque in both pictures: there the face shows them as drawn.
    const QPoint mid(key5.width / 2, key5.height - 4);
    const auto& art = face().art();
    EXPECT_EQ(pressed.pixelColor(r.topLeft() + mid),
              art.picture(key5.pressedPicture).pixelColor(mid));
    EXPECT_EQ(released.pixelColor(r.topLeft() + mid),
              art.picture(key5.releasedPicture).pixelColor(mid));
}

// A design whose form 1 takes text on line 1, so digit 1 on the main menu starts it.
void makeRunnableForm(ApplicationTemplate& t) {
    t.startFrom = 0;
    FormRecord& f = t.forms[0];
    f.dataType[0] = kTypeText;
    f.inputSource[0] = 1;
    f.maxLength[0] = 10;
}

bool alphaIndicatorOn(shell::TerminalFace& face) {
    // Grabbing renders the widget into a picture, so this works for a window that was not shown.
    const QImage img = face.grab().toImage();
    // The indicator's dark tab covers its corner; the LCD ground is light.
    return img.pixelColor(sim::face::kAlphaX, sim::face::kAlphaY) == shell::palette::kLcdText;
}

TEST_F(ShellTest, AlphaKeyTogglesTheIndicatorOnlyInFormEntry) {
    // On the main menu the simulator hears the key but Alpha stays off, so lastKey() alone would
    // not prove a toggle.
    pressKey(sim::kKeyAlpha);
    EXPECT_EQ(simulator().lastKey(), sim::kKeyAlpha);
    EXPECT_FALSE(simulator().alpha());
    EXPECT_FALSE(alphaIndicatorOn(face()));

    // The form has to be changed before digit 1 is pressed, because that press decides whether the
    // form starts.
    makeRunnableForm(store.data);
    pressKey(sim::kKey1);
    ASSERT_EQ(simulator().state(), SimState::FormEntry);
    pressKey(sim::kKeyAlpha);
    EXPECT_TRUE(simulator().alpha());
    EXPECT_TRUE(alphaIndicatorOn(face()));
    pressKey(sim::kKeyAlpha);
    EXPECT_FALSE(simulator().alpha());
    EXPECT_FALSE(alphaIndicatorOn(face()));
}

TEST_F(ShellTest, WaitingLetterShowsAtTheCursorUntilItIsEntered) {
    makeRunnableForm(store.data);
    pressKey(sim::kKey1);
    ASSERT_EQ(simulator().state(), SimState::FormEntry);
    pressKey(sim::kKeyAlpha);
    pressKey(sim::kKey8);  // "8 DEF": the first press chooses D
    ASSERT_TRUE(simulator().multiTapPending());
    const QImage img = face().grab().toImage();
    const int x = sim::face::cursorX(simulator().cursorColumn());
    const int y = sim::face::cursorY(simulator().cursorRow());
    // Compares 7 rows of 6 columns, lit dots and unlit ones alike, so a stray dot fails as well as
    // a missing one.
    for (int dy = 1; dy < 8; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            EXPECT_EQ(img.pixelColor(x + dx, y + dy) == shell::palette::kLcdText,
                      shell::LcdFont::dot('D', dx, dy))
                << dx << "," << dy;
    // The cursor bar under the letter.
    EXPECT_EQ(img.pixelColor(x, y + 9), shell::palette::kLcdText);
}

TEST_F(ShellTest, WaitingLetterHidesTheCharacterUnderTheCursor) {
    // At the maximum length the cursor sits on the last character; the letter waiting there
    // must show alone, not on top of that character.
    makeRunnableForm(store.data);
    // With room for one character, the "0" fills the line and the cursor stays on column 0 instead
    // of moving on. The letter then waits in the very cell that is taken.
    store.data.forms[0].maxLength[0] = 1;
    pressKey(sim::kKey1);
    ASSERT_EQ(simulator().state(), SimState::FormEntry);
    pressKey(sim::kKey0);
    ASSERT_EQ(simulator().lcd().row(1), "0");
    ASSERT_EQ(simulator().cursorColumn(), 0);
    pressKey(sim::kKeyAlpha);
    pressKey(sim::kKey1);  // "1 STU": S waits on the "0"
    ASSERT_TRUE(simulator().multiTapPending());
    const QImage img = face().grab().toImage();
    const int x = sim::face::cursorX(0), y = sim::face::cursorY(0);
    // The dots that 'S' leaves unlit matter most here: a "0" shining through would light some of
    // them.
    for (int dy = 1; dy < 8; ++dy)
        for (int dx = 0; dx < 6; ++dx)
            EXPECT_EQ(img.pixelColor(x + dx, y + dy) == shell::palette::kLcdText,
                      shell::LcdFont::dot('S', dx, dy))
                << dx << "," << dy;
}

class MenuRequests : public ShellTest {
protected:
    MenuRequests() {
        // This listener only writes the points down; it does not take the place of the window's
        // own reaction to the signal.
        QObject::connect(&face(), &shell::TerminalFace::contextMenuRequested, &face(),
                         [this](QPoint at) { requests.push_back(at); });
    }
    std::vector<QPoint> requests;
};

TEST_F(MenuRequests, PowerKeyOpensTheMenuAtItsCornerOnRelease) {
    sendMouse(&face(), QEvent::MouseButtonPress, {130, 375});
    EXPECT_EQ(simulator().lastKey(), sim::kKeyPower);
    EXPECT_TRUE(requests.empty());
    sendMouse(&face(), QEvent::MouseButtonRelease, {130, 375});
    ASSERT_EQ(requests.size(), 1u);
    // The press was at 130,375 but the menu is asked for at 126,370: the place comes from the key,
    // not from the pointer.
    EXPECT_EQ(requests[0], face().mapToGlobal(QPoint(126, 370)));
}

TEST_F(MenuRequests, RightClickOnAKeyOpensTheMenuWithoutPressingIt) {
    const QPoint onKey5(80, 270);
    sendMouse(&face(), QEvent::MouseButtonPress, onKey5, Qt::RightButton);
    sendMouse(&face(), QEvent::MouseButtonRelease, onKey5, Qt::RightButton);
    ASSERT_EQ(requests.size(), 1u);
    // Here the menu belongs at the pointer, unlike the power key's fixed corner.
    EXPECT_EQ(requests[0], face().mapToGlobal(onKey5));
    EXPECT_EQ(simulator().lastKey(), sim::kNoKey);
    EXPECT_FALSE(face().keyDown());
}

TEST_F(MenuRequests, OtherKeysOpenNoMenu) {
    pressKey(sim::kKeyEsc);
    pressKey(sim::kKeyEnter);
    EXPECT_TRUE(requests.empty());
}

// ---- the PC keyboard ---------------------------------------------------------------

void sendKey(QWidget* w, QEvent::Type type, int key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    // Delivered straight to the widget before the call returns, so it needs neither the keyboard
    // focus nor an active window.
    QApplication::sendEvent(w, &event);
}

void typeKey(QWidget* w, int key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    sendKey(w, QEvent::KeyPress, key, text, modifiers);
    sendKey(w, QEvent::KeyRelease, key, text, modifiers);
}

TEST(FaceKeyboard, EachPcKeyPressesItsTerminalKey) {
    // For a letter, `presses` is how often its key must be tapped. 'R' is the third letter on key
    // 6 and gives 3; "b" gives no key without Alpha, but key 7 with 2 presses when Alpha is on.
    // Upper and lower case count the same.
    const struct {
        int qtKey;
        const char* text;
        bool alpha;
        int key;      // 0: none
        int presses;  // for a letter: its place in the key's group
    } cases[] = {
        {Qt::Key_7, "7", false, sim::kKey7, 1},
        {Qt::Key_0, "0", true, sim::kKey0, 1},  // a digit is its key, Alpha or not
        {Qt::Key_3, "3", false, sim::kKey3, 1},
        {Qt::Key_Period, ".", false, sim::kKeyPoint, 1},
        {Qt::Key_Return, "\r", false, sim::kKeyEnter, 1},
        {Qt::Key_Enter, "\r", false, sim::kKeyEnter, 1},  // the number pad's
        {Qt::Key_Backspace, "\b", false, sim::kKeyBs, 1},
        {Qt::Key_Space, " ", false, sim::kKeySp, 1},
        {Qt::Key_Up, "", false, sim::kKeyUp, 1},
        {Qt::Key_Down, "", false, sim::kKeyDown, 1},
        {Qt::Key_Escape, "\x1b", false, sim::kKeyEsc, 1},
        {Qt::Key_Tab, "\t", false, sim::kKeyAlpha, 1},
        {Qt::Key_F2, "", false, sim::kKeyFn, 1},
        {Qt::Key_F10, "", false, sim::kKeyPower, 1},
        {Qt::Key_Menu, "", false, sim::kKeyPower, 1},
        {Qt::Key_B, "b", false, 0, 0},  // letters only with Alpha on
        {Qt::Key_A, "a", true, sim::kKey7, 1},
        {Qt::Key_B, "B", true, sim::kKey7, 2},
        {Qt::Key_R, "r", true, sim::kKey6, 3},
        {Qt::Key_Asterisk, "*", true, sim::kKey3, 3},  // "3 YZ*"
        {Qt::Key_Dollar, "$", true, sim::kKey0, 2},
        {Qt::Key_Colon, ":", true, sim::kKeyPoint, 3},
        {Qt::Key_Left, "", true, 0, 0},
        {Qt::Key_Exclam, "!", true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const shell::FaceKeyPress p =
            shell::faceKeyPress(c.qtKey, QString::fromLatin1(c.text), c.alpha);
        EXPECT_EQ(p.key, c.key);
        EXPECT_EQ(p.presses, c.presses);
    }
}

TEST_F(ShellTest, KeyboardPressesTheKeyDrawnDownUntilItIsReleased) {
    window.show();
    EXPECT_EQ(face().focusPolicy(), Qt::StrongFocus);
    const auto& key3 = sim::keyInfo(sim::kKey3);
    const QRect r(key3.x, key3.y, key3.width, key3.height);
    // Taken before the key goes down; the picture after the release must match it exactly.
    const QImage released = face().grab().toImage().copy(r);

    sendKey(&face(), QEvent::KeyPress, Qt::Key_3, QStringLiteral("3"));
    EXPECT_TRUE(face().keyDown());
    EXPECT_EQ(simulator().state(), SimState::UtilityMenu);  // as a click on 3 does
    const QImage down = face().grab().toImage();
    const QPoint mid(key3.width / 2, key3.height - 4);
    EXPECT_EQ(down.pixelColor(r.topLeft() + mid),
              face().art().picture(key3.pressedPicture).pixelColor(mid));
    // Held down, the key repeats nothing.
    sendKey(&face(), QEvent::KeyPress, Qt::Key_3, QStringLiteral("3"), Qt::NoModifier, true);
    sendKey(&face(), QEvent::KeyRelease, Qt::Key_3, QStringLiteral("3"));
    EXPECT_FALSE(face().keyDown());
    EXPECT_EQ(face().grab().toImage().copy(r), released);

    typeKey(&face(), Qt::Key_Escape);
    EXPECT_EQ(simulator().state(), SimState::MainMenu);
    // Leaving the utility menu puts the highlight on row 3, the entry it was opened from, so the
    // Up key below is expected to move it to 2.
    EXPECT_EQ(simulator().highlightRow(), 3);
    typeKey(&face(), Qt::Key_Up);
    EXPECT_EQ(simulator().highlightRow(), 2);
}

TEST_F(ShellTest, KeyboardShortcutsAndOtherKeysPressNothing) {
    window.show();
    // The same key without Ctrl opens the utility menu, so the unchanged state shows that the
    // modifier holds it back. The letter is ignored because Alpha is off.
    typeKey(&face(), Qt::Key_3, QStringLiteral("3"), Qt::ControlModifier);
    typeKey(&face(), Qt::Key_X, QStringLiteral("x"));
    typeKey(&face(), Qt::Key_F5);
    EXPECT_EQ(simulator().lastKey(), sim::kNoKey);
    EXPECT_EQ(simulator().state(), SimState::MainMenu);
}

TEST_F(ShellTest, LettersTypedWithAlphaGoThroughTheMultiTapEntry) {
    makeRunnableForm(store.data);
    window.show();
    typeKey(&face(), Qt::Key_1, QStringLiteral("1"));
    ASSERT_EQ(simulator().state(), SimState::FormEntry);
    typeKey(&face(), Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(simulator().alpha());
    EXPECT_TRUE(alphaIndicatorOn(face()));
    // B and A share the key "7 ABC": the second letter starts after the first is entered.
    for (const char* letter : {"b", "a", "d", "2"}) {
        const QString text = QString::fromLatin1(letter);
        // The key code is taken from the upper case letter, while the text stays in lower case as
        // a keyboard without Shift would send it.
        typeKey(&face(), QKeySequence(text.toUpper())[0].key(), text);
    }
    // Ticks the simulator by hand instead of waiting for the face's timer; seven ticks enter a
    // letter that is still waiting.
    for (int i = 0; i < 7; ++i) simulator().tick();  // the last letter is left alone
    // "b" is two taps on key 7, "a" one tap on it and "d" one on key 8. The "2" stays a digit key
    // although Alpha is on, and its first letter is V, which makes BADV.
    EXPECT_EQ(std::string(simulator().lineEntry(0).lineData), "BADV");
}

TEST_F(MenuRequests, F10IsThePowerKeyAndOpensTheMenuOnRelease) {
    window.show();
    sendKey(&face(), QEvent::KeyPress, Qt::Key_F10);
    EXPECT_EQ(simulator().lastKey(), sim::kKeyPower);
    EXPECT_TRUE(requests.empty());
    sendKey(&face(), QEvent::KeyRelease, Qt::Key_F10);
    ASSERT_EQ(requests.size(), 1u);
    // The same corner as with a mouse click on the power key.
    EXPECT_EQ(requests[0], face().mapToGlobal(QPoint(126, 370)));
}

TEST_F(ShellTest, TheTooltipNamesTheKeysForAlphaFnAndPwr) {
    const QString tip = face().toolTip();
    for (const char* part : {"Tab for Alpha", "F2 for FN", "F10 or the Menu key for PWR"})
        EXPECT_TRUE(tip.contains(QLatin1String(part))) << part;
}

TEST_F(ShellTest, MenuOpensWhereTheFaceAsks) {
    window.show();
    const QPoint at = face().mapToGlobal(QPoint(126, 370));
    // Emits the signal directly, so this tests the window's side alone, apart from the keys that
    // normally raise it.
    emit face().contextMenuRequested(at);
    EXPECT_TRUE(window.contextMenu().isVisible());
    EXPECT_EQ(window.contextMenu().pos(), at);
    // An open popup would keep taking the mouse and keyboard input, so it is closed before the
    // test ends.
    window.contextMenu().hide();
}

TEST_F(ShellTest, DragByTheBodyMovesTheWindowByThePointersWay) {
    window.show();
    const QPoint start = window.pos();
    // Kept in global coordinates, because the distances below are measured on the screen and not
    // inside the face.
    const QPoint press = face().mapToGlobal(QPoint(90, 200));
    sendMouseGlobal(&face(), QEvent::MouseButtonPress, press);
    ASSERT_TRUE(face().dragging());
    EXPECT_EQ(face().dragFrame(), QRect(start, QSize(180, 400)));

    // The outline follows the pointer also left of and above the window.
    sendMouseGlobal(&face(), QEvent::MouseMove, press + QPoint(-120, -220));
    // From a window at 300,50 the outline would stand at 180,-170, so negative coordinates must
    // come through unclipped.
    EXPECT_EQ(face().dragFrame().topLeft(), start + QPoint(-120, -220));
    EXPECT_EQ(window.pos(), start);  // only the outline moves until the release

    sendMouseGlobal(&face(), QEvent::MouseMove, press + QPoint(-40, 10));
    sendMouseGlobal(&face(), QEvent::MouseButtonRelease, press + QPoint(-40, 10));
    EXPECT_FALSE(face().dragging());
    // The window goes by the distance between press and release, not by the sum of the moves,
    // which would be -160,-210.
    EXPECT_EQ(window.pos(), start + QPoint(-40, 10));
}

TEST_F(ShellTest, ReleaseWithoutMovingLeavesTheWindowInPlace) {
    window.show();
    const QPoint start = window.pos();
    // Both events fall on one point, so the distance to move is zero.
    sendMouse(&face(), QEvent::MouseButtonPress, {10, 10});
    sendMouse(&face(), QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(window.pos(), start);
}

TEST_F(ShellTest, MovingTheMouseWithAKeyDownDoesNothing) {
    window.show();
    const QPoint start = window.pos();
    // The point 40,240 lies on key 1, so this press belongs to the key and the move that follows
    // must not become a drag.
    sendMouse(&face(), QEvent::MouseButtonPress, {40, 240});
    sendMouseGlobal(&face(), QEvent::MouseMove, face().mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(face().dragging());
    sendMouse(&face(), QEvent::MouseButtonRelease, {40, 240});
    EXPECT_EQ(window.pos(), start);
}

TEST_F(ShellTest, ClickingKeysNavigatesTheBuiltInScreens) {
    pressKey(sim::kKey3);
    EXPECT_EQ(simulator().state(), SimState::UtilityMenu);
    pressKey(sim::kKeyEsc);
    EXPECT_EQ(simulator().state(), SimState::MainMenu);
    // Back on the main menu, the highlight stands on the entry that was left, not on row 1.
    EXPECT_EQ(simulator().highlightRow(), 3);
}

// Waits (bounded, not timed) through the event loop until `done` holds.
bool processEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    // The 5 seconds are only a limit against hanging; the loop ends as soon as the condition
    // holds, so a slow machine does not fail by a few milliseconds.
    while (!done() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more after the loop, so the result is false only if the condition still does not
    // hold when the time is up.
    return done();
}

TEST_F(ShellTest, TheColonBlinksOnItsOwnTimerEveryHalfSecondWhileTheMainMenuShows) {
    EXPECT_TRUE(face().ticking());
    EXPECT_TRUE(face().colonBlinking());
    EXPECT_FALSE(face().multiTapTicking()) << "no 100 ms tick with no letter waiting";
    auto colonShown = [&] { return simulator().clockLine().find(':') != std::string::npos; };
    // The starting phase is read and not assumed, as a blink may already have happened.
    const int before = simulator().blinkPhase();
    ASSERT_TRUE(processEventsUntil([&] { return simulator().blinkPhase() != before; }));
    // The phase moves between 0 and 5, and the colon is visible at 0.
    EXPECT_EQ(simulator().blinkPhase(), before == 0 ? 5 : 0);
    EXPECT_EQ(colonShown(), simulator().blinkPhase() == 0) << simulator().clockLine();
    pressKey(sim::kKey3);
    ASSERT_EQ(simulator().state(), SimState::UtilityMenu);
    EXPECT_FALSE(face().ticking()) << "no clock line: nothing to wake for";
    pressKey(sim::kKeyEsc);
    EXPECT_TRUE(face().colonBlinking());
    // Stopping holds even though the main menu is still showing; startTicking() then picks the
    // colon's timer again from what is on the screen.
    face().stopTicking();
    EXPECT_FALSE(face().ticking());
    face().startTicking();
    EXPECT_TRUE(face().colonBlinking());
}

TEST_F(ShellTest, TheTickRunsOnlyWhileALetterWaits) {
    makeRunnableForm(store.data);
    pressKey(sim::kKey1);
    ASSERT_EQ(simulator().state(), SimState::FormEntry);
    EXPECT_FALSE(face().ticking()) << "a form that waits for a key sleeps";
    // Alpha has to be on first, since otherwise key 8 enters its digit at once and no letter
    // waits.
    pressKey(sim::kKeyAlpha);
    pressKey(sim::kKey8);  // "8 DEF": D waits
    ASSERT_TRUE(simulator().multiTapPending());
    EXPECT_TRUE(face().multiTapTicking());
    // The face's own 100 ms timer enters it on its seventh tick.
    ASSERT_TRUE(processEventsUntil([&] { return !simulator().multiTapPending(); }));
    // The letter entered is the one that waited, and with none left waiting the timer is off
    // again.
    EXPECT_EQ(simulator().lcd().row(1), "D");
    EXPECT_FALSE(face().ticking());
}

}  // namespace
}  // namespace kesta::test
