#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstring>

#include "simulator/ScreenText.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::sim {
namespace {

// What nextInputLine treats as a possible continuation: any type but nil and those that
// take input.
bool isContinuationKind(std::uint8_t type) {
    return type != kTypeNil && !takesInput(type);
}

}  // namespace

void TerminalSimulator::runDesign() {
    deriveItemCount(tpl_);
    deriveLastInputLine(tpl_);
    if (tpl_.startFrom == 0 && tpl_.forms[0].lastInputLine != 0) {
        startForm(1);
        return;
    }
    if (tpl_.startFrom == 1 && tpl_.menus[0].itemCount != 0) {
        startMenu(targetMenu(1));
        return;
    }
    if (listener_) {
        listener_->warning(kNoProgramText, kNoProgramTitle);
        listener_->requestNewCommand();
    }
}

// ---- Designed menus ----------------------------------------------------------------------

void TerminalSimulator::goTarget(int code, bool keepMenu) {
    if (code == kTargetMain) {
        highlightRow_ = 1;
        showMainMenu(true);
    } else if (code >= 1 && code <= kFormCount) {
        startForm(code);
    } else if (code >= 11 && code <= 10 + kMenuCount) {
        if (keepMenu)
            showMenu(code);
        else
            startMenu(code);
    }
    // Any other code (only a damaged file holds one) leads nowhere: the screen stays.
}

void TerminalSimulator::startMenu(int code) {
    MenuRecord& m = tpl_.menus[code - 11];
    m.selectedItem = 0;
    m.reserved = 0;
    showMenu(code);
}

void TerminalSimulator::showMenu(int code) {
    MenuRecord& m = tpl_.menus[code - 11];
    const bool sameMenu = state_ == SimState::MenuShown && currentTarget_ == code;
    currentTarget_ = static_cast<TargetCode>(code);
    state_ = SimState::MenuShown;

    const int count = std::min<int>(m.itemCount, kItemCount);
    // A selection brought by a file may lie beyond the items offered; keep it on an item.
    if (m.selectedItem >= std::max(count, 1))
        m.selectedItem = static_cast<std::uint8_t>(std::max(count - 1, 0));
    const int selected = m.selectedItem;

    // A caption stays on row 1; items that do not fit below it scroll with the selection.
    const int captionRows = m.captionOn ? 1 : 0;
    const int room = kLcdRows - captionRows;
    if (!sameMenu) menuTop_ = 0;
    if (selected < menuTop_) menuTop_ = selected;
    if (selected >= menuTop_ + room) menuTop_ = selected - room + 1;

    int row = 1;
    if (captionRows) lcd_.setRow(row++, slotText(m.caption));
    for (int i = menuTop_; i < count && row <= kLcdRows; ++i)
        lcd_.setRow(row++, slotText(m.itemName[i]));
    while (row <= kLcdRows) lcd_.clearRow(row++);
    highlightRow_ = captionRows + (selected - menuTop_) + 1;
    repaintLcd();
}

void TerminalSimulator::menuKey(KeyCode code) {
    MenuRecord& m = tpl_.menus[currentTarget_ - 11];
    const int digit = digitOf(code);
    if (digit >= 1) {
        // Digit 0 selects nothing: item 10 is reached with the cursor keys only.
        if (digit > m.itemCount) return;
        m.selectedItem = static_cast<std::uint8_t>(digit - 1);
        code = kKeyEnter;
    }
    switch (code) {
        case kKeyEnter: goTarget(m.itemNext[m.selectedItem], false); break;
        case kKeyUp:
            if (m.selectedItem >= 1) {
                --m.selectedItem;
                showMenu(currentTarget_);
            }
            break;
        case kKeyDown:
            if (m.selectedItem + 1 < m.itemCount) {
                ++m.selectedItem;
                showMenu(currentTarget_);
            }
            break;
        case kKeyEsc: goTarget(m.escTarget, true); break;
        default: break;
    }
}

// ---- Designed forms ----------------------------------------------------------------------

void TerminalSimulator::startForm(int n) {
    currentTarget_ = static_cast<TargetCode>(n);
    FormRecord& f = form();
    for (int i = 0; i < kLineCount; ++i) {
        LineEntry& e = lines_[i];
        e = LineEntry{};
        e.promptLength = static_cast<int>(slotText(f.prompt[i], kLcdColumns).size());
        e.entryEnd = e.promptLength;
        if (f.initialFlag[i]) {
            const std::string_view text = slotText(f.initialText[i]);
            std::memcpy(e.lineData, text.data(), text.size());
            // The text stands as a default: ENTER takes it, typing or BS starts afresh.
            e.initialText = !text.empty();
        }
    }
    f.currentLine = takesInput(f.dataType[0]) ? 0 : static_cast<std::uint8_t>(nextInputLine(0));
    highlightRow_ = 0;
    showForm(n);
}

std::string TerminalSimulator::composeFormRow(int line) const {
    const FormRecord& f = form();
    const LineEntry& e = lines_[line];
    std::string row(slotText(f.prompt[line], static_cast<std::size_t>(e.promptLength)));
    if (f.dataType[line] == kTypeCounter) row += fiveDigits(recordCounter_);
    // An extension line shows what was typed on it even below the last input line (it does
    // not count as one), or the overflow of a long field would vanish from the screen.
    if (line < std::min<int>(f.lastInputLine, kLineCount) || f.dataType[line] == kTypeExtension) {
        const std::string_view data(e.lineData);
        if (static_cast<std::size_t>(e.scrollOffset) < data.size())
            row += data.substr(e.scrollOffset);
    }
    return row;
}

void TerminalSimulator::showForm(int n) {
    currentTarget_ = static_cast<TargetCode>(n);
    state_ = SimState::FormEntry;
    const FormRecord& f = form();
    for (int i = 0; i < kLineCount; ++i) {
        const bool shown = i < f.lastInputLine || f.dataType[i] != kTypeNil;
        lcd_.setRow(i + 1, shown ? composeFormRow(i) : std::string());
    }
    cursorRow_ = f.currentLine;
    cursorColumn_ = cursorColumnOf(f.currentLine);
    repaintLcd();
}

void TerminalSimulator::formKey(KeyCode code) {
    FormRecord& f = form();
    if (code >= kKey7 && code <= kKeyPoint) {
        const KeyInfo& key = keyInfo(code);
        if (alpha_)
            multiTap(key);
        else
            enterChar(key.digit);
        return;
    }
    switch (code) {
        case kKeySp: enterChar(' '); break;
        case kKeyBs: backspace(); break;
        case kKeyEnter: formEnter(); break;
        case kKeyUp:
            if (f.currentLine >= 1) {
                const int next = previousInputLine(f.currentLine);
                if (next != f.currentLine) {
                    f.currentLine = static_cast<std::uint8_t>(next);
                    showForm(currentTarget_);
                }
            }
            break;
        case kKeyEsc: goTarget(f.escTarget, true); break;
        default: break;  // cursor down, Alpha, FN and power do nothing on a form
    }
}

void TerminalSimulator::formEnter() {
    FormRecord& f = form();
    const int line = f.currentLine;
    if (std::strlen(lines_[line].lineData) < f.minLength[line]) {
        showInputError(2);
        return;
    }
    const int last = std::min<int>(f.lastInputLine, kLineCount);
    for (int i = line + 1; i < last; ++i) {
        if (!takesInput(f.dataType[i])) continue;
        const int next = nextInputLine(line);
        if (next != line) {
            f.currentLine = static_cast<std::uint8_t>(next);
            showForm(currentTarget_);
        }
        return;
    }
    // The record is complete; the simulator keeps none of its data.
    ++recordCounter_;
    goTarget(f.nextTarget, false);
}

int TerminalSimulator::previousInputLine(int line) const {
    const FormRecord& f = form();
    int s = line;
    while (s >= 0 && f.dataType[s] == kTypeExtension) --s;  // the line the chain continues
    if (s < 1) return line;
    for (int i = s - 1; i >= 0; --i) {
        if (takesInput(f.dataType[i])) return i;
        if (f.dataType[i] == kTypeExtension && lines_[i].lineData[0] != '\0') return i;
    }
    return line;
}

int TerminalSimulator::nextInputLine(int line) const {
    const FormRecord& f = form();
    const int last = std::min<int>(f.lastInputLine, kLineCount);
    if (line >= last - 1) return line;
    int i = line + 1;
    while (i < last && !takesInput(f.dataType[i])) ++i;
    if (i >= last) return line;
    // Land on the end of the field's filled continuation, at most two lines further.
    auto filledContinuation = [&](int k) {
        return k <= kLineCount - 1 && isContinuationKind(f.dataType[k]) &&
               lines_[k].lineData[0] != '\0';
    };
    if (filledContinuation(i + 1)) return filledContinuation(i + 2) ? i + 2 : i + 1;
    return i;
}

}  // namespace kesta::sim
