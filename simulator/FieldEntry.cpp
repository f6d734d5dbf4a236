#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstring>

#include "simulator/ScreenText.h"

namespace kesta::sim {
namespace {

constexpr std::string_view kStars = "********************";

}  // namespace

// Characters typed on a form line: digits, multi-tap letters, BS, and the input errors.

void TerminalSimulator::enterWaitingLetter() {
    multiTapPending_ = false;
    enterChar(multiTapChar_);
}

bool TerminalSimulator::acceptsChar(char c, std::uint8_t dataType) {
    const bool digit = c >= '0' && c <= '9';
    switch (dataType) {
        case kTypeText:
        case kTypeExtension: return true;
        case kTypeInteger: return digit;
        case kTypeReal: return digit || c == '.';
        case kTypeLetter: return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        case kTypeBoolean:
            return c == '0' || c == '1' || c == 'Y' || c == 'N' || c == 'y' || c == 'n';
        default: return false;
    }
}

int TerminalSimulator::lineEdge() const {
    return form().font ? 14 : 19;
}

int TerminalSimulator::cursorColumnOf(int line) const {
    // A prompt that fills the row leaves entryEnd past the row's last column; the cursor
    // stays on that column rather than off the screen.
    const LineEntry& e = lines_[line];
    return std::min(e.entryEnd - e.scrollOffset, lineEdge());
}

int TerminalSimulator::limitEnd(int line) const {
    // lineData holds 50 characters; a larger maximum (a damaged file, or an extension length
    // computed below zero) must not write past it.
    const int maxLength = std::min<int>(form().maxLength[line], 50);
    return maxLength + lines_[line].promptLength - 1;
}

void TerminalSimulator::redrawLine(int line) {
    lcd_.setRow(line + 1, composeFormRow(line));
    cursorRow_ = line;
    cursorColumn_ = cursorColumnOf(line);
    repaintRows(line + 1, line + 1);
}

void TerminalSimulator::enterChar(char c) {
    FormRecord& f = form();
    const int line = f.currentLine;
    LineEntry& e = lines_[line];
    if (!acceptsChar(c, f.dataType[line])) {
        showInputError(1);
        return;
    }
    if (e.initialText) {
        std::memset(e.lineData, 0, sizeof e.lineData);
        e.initialText = false;
    }
    e.lineData[e.entryEnd - e.promptLength] = c;
    if (e.entryEnd >= limitEnd(line)) {
        // At the maximum length the character takes the place of the last one.
    } else if (e.entryEnd < lineEdge()) {
        ++e.entryEnd;
    } else if (line < kLineCount - 1 && f.dataType[line + 1] == kTypeExtension) {
        // The row is full: the character stays as its last one and entry goes on below.
        // entryEnd stays on that character, so BS from the extension comes back onto it.
        f.currentLine = static_cast<std::uint8_t>(line + 1);
        showForm(currentTarget_);
        return;
    } else {
        ++e.entryEnd;
        ++e.scrollOffset;
    }
    redrawLine(line);
}

void TerminalSimulator::multiTap(const KeyInfo& key) {
    multiTapTicks_ = 0;
    multiTapIndex_ = multiTapPending_ ? (multiTapIndex_ + 1) % 3 : 0;
    multiTapChar_ = key.letters[multiTapIndex_];
    multiTapPending_ = true;
    repaintRows(cursorRow_ + 1, cursorRow_ + 1);
}

void TerminalSimulator::backspace() {
    FormRecord& f = form();
    const int line = f.currentLine;
    LineEntry& e = lines_[line];
    if (e.initialText) {
        std::memset(e.lineData, 0, sizeof e.lineData);
        e.initialText = false;
        redrawLine(line);
        return;
    }
    const int at = e.entryEnd - e.promptLength;
    if (at >= 0 && e.lineData[at] != '\0') {
        // The cursor sits on a character (the line is at its maximum length, or the row was
        // handed over full to an extension line): delete just that one, the cursor stays.
        e.lineData[at] = '\0';
    } else if (e.scrollOffset > 0) {
        --e.scrollOffset;
        --e.entryEnd;
        e.lineData[e.entryEnd - e.promptLength] = '\0';
    } else if (e.entryEnd <= e.promptLength) {
        if (f.dataType[line] == kTypeExtension && line > 0) {
            f.currentLine = static_cast<std::uint8_t>(line - 1);
            showForm(currentTarget_);
        }
        return;
    } else {
        --e.entryEnd;
        e.lineData[e.entryEnd - e.promptLength] = '\0';
    }
    redrawLine(line);
}

void TerminalSimulator::showInputError(int kind) {
    lcd_.setRow(5, kStars);
    lcd_.setRow(6, pageText(tpl_.errorMessages, kind));
    lcd_.setRow(7, pageText(tpl_.errorMessages, 5));
    lcd_.setRow(8, kStars);
    state_ = SimState::InputError;
    repaintLcd();
}

}  // namespace kesta::sim
