#pragma once
// The terminal's own program, run on the design so the user can try it on the face without
// a download: the built-in screens (main menu with its clock line, utility menu, system
// settings, connecting), the designed menus and forms, and field entry on form lines.
//
// The simulator draws nothing. It keeps display state (the LCD text, highlight, cursor,
// alpha flag, the waiting multi-tap letter and the clock line) and asks its listener to
// repaint; the face and kesta-cli paint from that state. It only shows and navigates:
// nothing is sent, no collected data is stored, a completed form only counts a record.

#include <cstdint>
#include <string>
#include <string_view>

#include "link/Clock.h"
#include "simulator/Keypad.h"
#include "template/ApplicationTemplate.h"
#include "ui/Translatable.h"

namespace kesta::sim {

enum class SimState : int {
    MainMenu = 10,
    MenuShown = 100,
    FormEntry = 110,
    UtilityMenu = 200,
    SystemSettingsScreen = 300,
    ConnectingScreen = 500,
    InputError = 999,
};
// "MainMenu", "MenuShown", ... as kesta-cli prints them.
std::string_view simStateName(SimState s);

inline constexpr int kLcdRows = 8;
inline constexpr int kLcdColumns = 20;

// 8 rows of 21 bytes, each a NUL-terminated text of at most 20 characters; row 1 on top.
struct LcdBuffer {
    char rows[kLcdRows][kLcdColumns + 1]{};
    // Row `row` (1-8).
    std::string_view row(int row) const;
    // Stores `text` cut to 20 characters.
    void setRow(int row, std::string_view text);
    void clearRow(int row) { setRow(row, {}); }
};

// Entry state of one form line, reset whenever a form starts.
struct LineEntry {
    char lineData[51]{};       // characters entered, NUL-terminated, at most 50
    int promptLength = 0;      // characters of the prompt shown before the data (0-20)
    int entryEnd = 0;          // promptLength + index in lineData where the next character goes
    int scrollOffset = 0;      // leading lineData characters scrolled out to the left
    bool initialText = false;  // lineData still holds the line's initial text as a default
};

// What the simulator asks of the face (and of the main window, through the face's owner).
class SimListener {
public:
    virtual ~SimListener() = default;
    // The whole 8-row LCD area, or rows first..last (1-based, inclusive), changed.
    virtual void repaintLcd() {}
    virtual void repaintRows(int /*firstRow*/, int /*lastRow*/) {}
    // Only columns first..last (0-based, inclusive) of row `row` changed.
    virtual void repaintCells(int row, int /*firstColumn*/, int /*lastColumn*/) {
        repaintRows(row, row);
    }
    // The alpha flag changed: repaint the indicator.
    virtual void alphaChanged() {}
    // A modal warning box; returns once it is closed. The face stops tracking the key that
    // is down, since the box took the button release.
    virtual void warning(std::string_view /*text*/, std::string_view /*title*/) {}
    // The main window's New command (save question, new template, editor).
    virtual void requestNewCommand() {}
};

// A message box on the PC, not a screen of the terminal: translated where it is shown.
inline constexpr std::string_view kNoProgramText =
    KESTA_TRANSLATE_NOOP("Messages", "Please define your program!");
inline constexpr std::string_view kNoProgramTitle =
    KESTA_TRANSLATE_NOOP("Messages", "No executable program");

class TerminalSimulator {
public:
    // The template is read directly and only its run-time bytes are written (a menu's
    // selectedItem and byte 249, a form's currentLine, and what the derivations write when a
    // design starts). Both references must outlive the simulator.
    TerminalSimulator(ApplicationTemplate& t, link::Clock& clock);

    void setListener(SimListener* listener) { listener_ = listener; }

    // The only input: a key 1-20 or kRestartCode (back to the main menu, row 1 highlighted).
    // Key 17 in FormEntry also toggles the alpha flag, before anything else happens.
    void handleKey(KeyCode code);
    // Every 100 ms: blinks the clock line's colon, enters a multi-tap letter left alone.
    void tick();
    // Whether tick() is needed: only while a multi-tap letter waits. Otherwise the face lets
    // its tick sleep and keeps the clock line with showClockColon() alone.
    bool needsTick() const { return multiTapPending_; }
    // The colon's own timer, at every half second of the local time: the colon shows in the
    // first half of a second and not in the second (blinkPhase 0 or 5), and in the main menu
    // the characters of the clock line that changed are drawn, a new minute's with it.
    void showClockColon(bool shown);
    // The main menu; the face calls it once at creation with repaintAll.
    void showMainMenu(bool repaintAll);
    // 7 or 8, as utilityRowsFor gives it (other values are taken as the nearer of the two).
    void setUtilityRows(int rows);

    // Display state.
    SimState state() const { return state_; }
    const LcdBuffer& lcd() const { return lcd_; }
    // What row `row` (1-8) shows: the LCD text, but the clock line on row 8 in MainMenu.
    std::string_view displayRow(int row) const;
    int highlightRow() const { return highlightRow_; }  // 0 none, 1-8
    int cursorRow() const { return cursorRow_; }        // 0-7
    int cursorColumn() const { return cursorColumn_; }  // 0-19
    bool cursorShown() const { return state_ == SimState::FormEntry; }
    const std::string& clockLine() const { return clockLine_; }
    bool alpha() const { return alpha_; }
    void setAlpha(bool on) { alpha_ = on; }
    // The letter chosen by repeated presses and not yet entered; drawn at the cursor over
    // the cursor block while multiTapPending().
    bool multiTapPending() const { return multiTapPending_; }
    char multiTapChar() const { return multiTapChar_; }
    int multiTapIndex() const { return multiTapIndex_; }
    int multiTapTicks() const { return multiTapTicks_; }
    // Enters the waiting letter now, as the tick does when it was left alone (a letter typed
    // on the PC keyboard ends the one before on the same key).
    void enterLetterNow() {
        if (multiTapPending_) enterWaitingLetter();
    }

    // Run state.
    TargetCode currentTarget() const { return currentTarget_; }
    std::uint32_t recordCounter() const { return recordCounter_; }
    int utilityRows() const { return utilityRows_; }
    int blinkPhase() const { return blinkPhase_; }
    int lastKey() const { return lastKey_; }
    const LineEntry& lineEntry(int line) const { return lines_[line]; }  // 0-7

    // Characters a line of `dataType` takes.
    static bool acceptsChar(char c, std::uint8_t dataType);

private:
    // Built-in screens (BuiltInScreens.cpp).
    void showUtilityMenu();
    void showSystemSettings();
    void showConnecting();
    void mainMenuKey(KeyCode code);
    void utilityMenuKey(KeyCode code);
    void systemSettingsKey(KeyCode code);
    void buildClockLine();
    void runDesign();

    // Designed menus and forms (DesignRun.cpp).
    void goTarget(int code, bool keepMenu);
    void startMenu(int code);
    void showMenu(int code);
    void menuKey(KeyCode code);
    void startForm(int n);
    void showForm(int n);
    void formKey(KeyCode code);
    void formEnter();
    int previousInputLine(int line) const;
    int nextInputLine(int line) const;

    // Field entry (FieldEntry.cpp).
    void enterChar(char c);
    void multiTap(const KeyInfo& key);
    void backspace();
    void showInputError(int kind);
    void enterWaitingLetter();

    FormRecord& form() { return tpl_.forms[currentTarget_ - 1]; }
    const FormRecord& form() const { return tpl_.forms[currentTarget_ - 1]; }
    std::string composeFormRow(int line) const;
    void redrawLine(int line);
    int lineEdge() const;
    int cursorColumnOf(int line) const;
    int limitEnd(int line) const;

    void repaintLcd();
    void repaintRows(int first, int last);
    // Asks for the cells of `row` where `before` and `after` differ.
    void repaintChangedCells(int row, std::string_view before, std::string_view after);

    ApplicationTemplate& tpl_;
    link::Clock& clock_;
    SimListener* listener_ = nullptr;

    SimState state_ = SimState::MainMenu;
    LcdBuffer lcd_;
    int highlightRow_ = 1;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    std::string clockLine_;
    bool alpha_ = false;

    TargetCode currentTarget_ = kTargetMain;
    std::uint32_t recordCounter_ = 0;
    int utilityRows_ = 7;
    int blinkPhase_ = 0;
    int lastKey_ = kNoKey;
    bool multiTapPending_ = false;
    char multiTapChar_ = 0;
    int multiTapIndex_ = 0;
    int multiTapTicks_ = 0;
    LineEntry lines_[kLineCount];
    int menuTop_ = 0;  // first item row shown of a menu taller than the LCD
};

}  // namespace kesta::sim
