/*
 * Fills the LCD rows and handles the keys of the simulator's built-in screens. A key handler picks
 * the row to highlight, then calls a show method, which writes the rows, records the screen in
 * state_ and asks for a repaint. The show methods leave highlightRow_ as they find it, so a caller
 * moving to another screen sets it too.
 */
#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "simulator/ScreenText.h"

namespace kesta::sim {

// The main menu with its clock line, the utility menu, system settings and connecting.

void TerminalSimulator::setUtilityRows(int rows) {
    // Any value below 8 gives 7 and anything larger gives 8, so the count always fits the LCD. A
    // screen already showing keeps its rows until showUtilityMenu runs again.
    utilityRows_ = rows >= 8 ? 8 : 7;
}

void TerminalSimulator::buildClockLine() {
    static constexpr const char* kMonths[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                                "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
    const link::LocalTime now = clock_.localTime();
    // The month indexes kMonths below, so a value outside 1 to 12 is pulled to the nearest end
    // instead of reading past the table.
    const int month = std::clamp(now.month, 1, 12);
    // The colon blinks once a second; the minute has two digits ("14:05"), since a
    // left-aligned one reads as another time.
    const char* format = blinkPhase_ < 5 ? "%s%2d, %2d:%02d  %s" : "%s%2d, %2d %02d  %s";
    char buf[64];
    // Both formats have the same width, so the counter stays put while the colon blinks: 4 for the
    // month, 2 for the day, 2 for the comma and space, 5 for the time and 2 spaces put it after 15
    // characters.
    std::snprintf(buf, sizeof buf, format, kMonths[month - 1], now.day, now.hour, now.minute,
                  fiveDigits(recordCounter_).c_str());
    clockLine_.assign(buf, std::min<std::size_t>(std::strlen(buf), kLcdColumns));
}

void TerminalSimulator::showMainMenu(bool repaintAll) {
    for (int r = 1; r <= 4; ++r) lcd_.setRow(r, pageText(tpl_.mainMenuPage, r));
    for (int r = 5; r <= 7; ++r) lcd_.clearRow(r);
    state_ = SimState::MainMenu;
    currentTarget_ = kTargetMain;
    // Row 8 shows the clock line here; build it now so the screen never waits for a tick.
    buildClockLine();
    // A full repaint is needed when another screen was showing, since its lower rows would stay
    // visible. Moving the highlight among rows 1 to 3 changes nothing further down.
    if (repaintAll)
        repaintLcd();
    else
        repaintRows(1, 5);
}

void TerminalSimulator::showUtilityMenu() {
    for (int r = 1; r <= kLcdRows; ++r) {
        if (r <= utilityRows_)
            lcd_.setRow(r, pageText(tpl_.utilityMenuPage, r));
        else
            lcd_.clearRow(r);
    }
    state_ = SimState::UtilityMenu;
    repaintLcd();
}

void TerminalSimulator::showSystemSettings() {
    for (int r = 1; r <= kLcdRows; ++r) lcd_.setRow(r, pageText(tpl_.systemSettingsPage, r));
    state_ = SimState::SystemSettingsScreen;
    repaintLcd();
}

void TerminalSimulator::showConnecting() {
    for (int r = 1; r <= 4; ++r) lcd_.setRow(r, pageText(tpl_.connectingMessages, r));
    for (int r = 5; r <= kLcdRows; ++r) lcd_.clearRow(r);
    state_ = SimState::ConnectingScreen;
    repaintLcd();
}

void TerminalSimulator::mainMenuKey(KeyCode code) {
    switch (code) {
        case kKey1: runDesign(); break;
        case kKey2:
            highlightRow_ = 0;
            showConnecting();
            break;
        case kKey3:
            highlightRow_ = 1;
            showUtilityMenu();
            break;
        case kKeyEnter:
            // ENTER acts as the digit of the highlighted row; with no row highlighted (0) it does
            // nothing.
            if (highlightRow_ == 1)
                mainMenuKey(kKey1);
            else if (highlightRow_ == 2)
                mainMenuKey(kKey2);
            else if (highlightRow_ == 3)
                mainMenuKey(kKey3);
            break;
        case kKeyUp:
            // Wraps from row 1 to row 3; 0, no highlight, also goes to 3.
            highlightRow_ = highlightRow_ <= 1 ? 3 : highlightRow_ - 1;
            showMainMenu(false);
            break;
        case kKeyDown:
            highlightRow_ = highlightRow_ >= 3 ? 1 : highlightRow_ + 1;
            showMainMenu(false);
            break;
        default: break;
    }
}

void TerminalSimulator::utilityMenuKey(KeyCode code) {
    switch (code) {
        case kKey1:
            highlightRow_ = 8;
            showSystemSettings();
            break;
        case kKeyEnter:
            // Acts as the digit of the highlighted row; only row 1 leads anywhere.
            if (highlightRow_ == 1) utilityMenuKey(kKey1);
            break;
        case kKeyUp:
            // The wrap follows utilityRows_: with 7 rows, up from row 1 lands on 7 and down from 7
            // on 1.
            highlightRow_ = highlightRow_ <= 1 ? utilityRows_ : highlightRow_ - 1;
            showUtilityMenu();
            break;
        case kKeyDown:
            highlightRow_ = highlightRow_ >= utilityRows_ ? 1 : highlightRow_ + 1;
            showUtilityMenu();
            break;
        case kKeyEsc:
            // Returns to the main menu row that opens this screen.
            highlightRow_ = 3;
            showMainMenu(true);
            break;
        default: break;
    }
}

void TerminalSimulator::systemSettingsKey(KeyCode code) {
    const int digit = digitOf(code);
    // Digits 1 to 7 change no setting: like ENTER and ESC, they go back to the utility menu.
    // Digits 8 and 9 are ignored.
    if ((digit >= 1 && digit <= 7) || code == kKeyEnter || code == kKeyEsc) {
        highlightRow_ = 1;
        showUtilityMenu();
    } else if (code == kKeyUp) {
        // Row 1 is the page's title and is never highlighted.
        highlightRow_ = highlightRow_ <= 2 ? 8 : highlightRow_ - 1;
        showSystemSettings();
    } else if (code == kKeyDown) {
        highlightRow_ = highlightRow_ >= 8 ? 2 : highlightRow_ + 1;
        showSystemSettings();
    }
}

}  // namespace kesta::sim
