/*
 * Dispatches keys to the screen in state_ and drives the two timed parts, the clock line and a
 * waiting multi-tap letter. handleKey settles a waiting letter first and only then picks the
 * screen's handler, so the letter lands before the new key acts. tick and showClockColon share
 * blinkPhase_ and, in the main menu, rebuild the clock line and pass old and new text to
 * repaintChangedCells. Repaints go through listener_, which may be null, in which case only the
 * state changes.
 */
#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstring>

namespace kesta::sim {

std::string_view simStateName(SimState s) {
    switch (s) {
        case SimState::MainMenu: return "MainMenu";
        case SimState::MenuShown: return "MenuShown";
        case SimState::FormEntry: return "FormEntry";
        case SimState::UtilityMenu: return "UtilityMenu";
        case SimState::SystemSettingsScreen: return "SystemSettingsScreen";
        case SimState::ConnectingScreen: return "ConnectingScreen";
        case SimState::InputError: return "InputError";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

std::string_view LcdBuffer::row(int r) const {
    const char* text = rows[r - 1];
    return {text, std::strlen(text)};
}

void LcdBuffer::setRow(int r, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kLcdColumns);
    // Clearing all 21 bytes and copying at most 20 keeps the last one NUL, which the strlen in
    // row() relies on; it also removes the tail of a longer old text.
    std::memset(rows[r - 1], 0, sizeof rows[r - 1]);
    text.copy(rows[r - 1], n);
}

TerminalSimulator::TerminalSimulator(ApplicationTemplate& t, link::Clock& clock)
    : tpl_(t), clock_(clock) {}

std::string_view TerminalSimulator::displayRow(int row) const {
    if (row == kLcdRows && state_ == SimState::MainMenu) return clockLine_;
    return lcd_.row(row);
}

void TerminalSimulator::repaintLcd() {
    if (listener_) listener_->repaintLcd();
}

void TerminalSimulator::repaintRows(int first, int last) {
    if (listener_) listener_->repaintRows(first, last);
}

// Trims the equal characters from both ends: "12:30" to "12 30" leaves first = 2 and last = 3, so
// only column 2 is redrawn. Changes far apart give one span that includes the equal cells between
// them.
void TerminalSimulator::repaintChangedCells(int row, std::string_view before,
                                            std::string_view after) {
    const std::size_t n = std::max(before.size(), after.size());
    // Past its end a text reads as NUL, so the cells a shorter text no longer covers count as
    // changed.
    auto at = [](std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; };
    std::size_t first = 0, last = n;
    while (first < n && at(before, first) == at(after, first)) ++first;
    if (first == n) return;
    while (last > first && at(before, last - 1) == at(after, last - 1)) --last;
    if (listener_)
        listener_->repaintCells(row, static_cast<int>(first), static_cast<int>(last - 1));
}

// ---- Keys and the tick -------------------------------------------------------------------

void TerminalSimulator::handleKey(KeyCode code) {
    // The Alpha key switches field input only where fields take input, decided on the
    // screen the key was pressed on.
    if (code == kKeyAlpha && state_ == SimState::FormEntry) {
        alpha_ = !alpha_;
        if (listener_) listener_->alphaChanged();
    }
    // A letter still waiting belongs to the screen where it was typed: enter it before the
    // new key acts, even when that key leaves the screen.
    if (multiTapPending_ && code != lastKey_) enterWaitingLetter();
    lastKey_ = code;
    if (code == kRestartCode) {
        highlightRow_ = 1;
        showMainMenu(true);
        return;
    }
    // Entering the waiting letter may have set InputError just above; this key then only closes
    // the error.
    switch (state_) {
        case SimState::MainMenu: mainMenuKey(code); break;
        case SimState::UtilityMenu: utilityMenuKey(code); break;
        case SimState::SystemSettingsScreen: systemSettingsKey(code); break;
        case SimState::ConnectingScreen:
            if (code == kKeyEsc) {
                highlightRow_ = 1;
                showMainMenu(true);
            }
            break;
        case SimState::MenuShown: menuKey(code); break;
        case SimState::FormEntry: formKey(code); break;
        case SimState::InputError: showForm(currentTarget_); break;
    }
}

void TerminalSimulator::tick() {
    blinkPhase_ = (blinkPhase_ + 1) % 10;
    if (state_ == SimState::MainMenu) {
        // The line changes twice a second (the colon, the minute): only then, and only the
        // characters that changed, are drawn.
        const std::string shown = clockLine_;
        buildClockLine();
        if (clockLine_ != shown) repaintChangedCells(kLcdRows, shown, clockLine_);
    }
    if (multiTapPending_) {
        // The count before the increment is tested, so ticks with t = 0 to 5 pass and the seventh
        // after the last press enters the letter.
        const int t = multiTapTicks_++;
        if (t > 5) enterWaitingLetter();
    }
}

void TerminalSimulator::showClockColon(bool shown) {
    blinkPhase_ = shown ? 0 : 5;
    if (state_ != SimState::MainMenu) return;
    const std::string before = clockLine_;
    buildClockLine();
    if (clockLine_ != before) repaintChangedCells(kLcdRows, before, clockLine_);
}

}  // namespace kesta::sim
