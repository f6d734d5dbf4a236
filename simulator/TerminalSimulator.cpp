#include "simulator/TerminalSimulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::sim {

std::string_view simStateName(SimState s) {
    switch (s) {
        case SimState::MainMenu:
            return "MainMenu";
        case SimState::MenuShown:
            return "MenuShown";
        case SimState::FormEntry:
            return "FormEntry";
        case SimState::UtilityMenu:
            return "UtilityMenu";
        case SimState::SystemSettingsScreen:
            return "SystemSettingsScreen";
        case SimState::ConnectingScreen:
            return "ConnectingScreen";
        case SimState::InputError:
            return "InputError";
    }
    return "?";
}

std::string_view LcdBuffer::row(int r) const {
    const char* text = rows[r - 1];
    return {text, std::strlen(text)};
}

void LcdBuffer::setRow(int r, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kLcdColumns);
    std::memset(rows[r - 1], 0, sizeof rows[r - 1]);
    text.copy(rows[r - 1], n);
}

int utilityRowsFor(const ApplicationTemplate& t) {
    return isLookupDefined(t.lookups[0]) ? 8 : 7;
}

namespace {

// Lines that take characters from the keypad: text, integer, real, letter, boolean.
bool isInputKind(std::uint8_t type) {
    return (type >= kTypeText && type <= kTypeLetter) || type == kTypeBoolean;
}

// What nextInputLine treats as a possible continuation: any type but nil and the input kinds.
bool isContinuationKind(std::uint8_t type) {
    return type != kTypeNil && !isInputKind(type);
}

// The digit (0-9) a keypad key types, or -1 for the point and keys 12-20.
int digitOf(int code) {
    if (code < kKey7 || code > kKey0) return -1;
    return keyInfo(static_cast<KeyCode>(code)).digit - '0';
}

// A page row as the terminal shows it: at most width - 1 characters.
template <int Rows, int Width>
std::string_view pageText(const MessagePage<Rows, Width>& page, int row) {
    return slotText(page.row[row - 1], Width - 1);
}

std::string fiveDigits(std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05u", static_cast<unsigned>(n));
    return buf;
}

constexpr std::string_view kStars = "********************";

}  // namespace

TerminalSimulator::TerminalSimulator(ApplicationTemplate& t, link::Clock& clock)
    : tpl_(t), clock_(clock) {}

void TerminalSimulator::setUtilityRows(int rows) {
    utilityRows_ = rows >= 8 ? 8 : 7;
}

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
    switch (state_) {
        case SimState::MainMenu:
            mainMenuKey(code);
            break;
        case SimState::UtilityMenu:
            utilityMenuKey(code);
            break;
        case SimState::SystemSettingsScreen:
            systemSettingsKey(code);
            break;
        case SimState::ConnectingScreen:
            if (code == kKeyEsc) {
                highlightRow_ = 1;
                showMainMenu(true);
            }
            break;
        case SimState::MenuShown:
            menuKey(code);
            break;
        case SimState::FormEntry:
            formKey(code);
            break;
        case SimState::InputError:
            showForm(currentTarget_);
            break;
    }
}

void TerminalSimulator::tick() {
    blinkPhase_ = (blinkPhase_ + 1) % 10;
    if (state_ == SimState::MainMenu) {
        buildClockLine();
        repaintRows(kLcdRows, kLcdRows);
    }
    if (multiTapPending_) {
        const int t = multiTapTicks_++;
        if (t > 5) enterWaitingLetter();
    }
}

void TerminalSimulator::enterWaitingLetter() {
    multiTapPending_ = false;
    enterChar(multiTapChar_);
}

// ---- Built-in screens --------------------------------------------------------------------

void TerminalSimulator::buildClockLine() {
    static constexpr const char* kMonths[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                                "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
    const link::LocalTime now = clock_.localTime();
    const int month = std::clamp(now.month, 1, 12);
    // The colon blinks once a second; the minute is left-aligned and not zero-padded.
    const char* format = blinkPhase_ < 5 ? "%s%2d, %2d:%-2d  %s" : "%s%2d, %2d %-2d  %s";
    char buf[64];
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
        case kKey1:
            runDesign();
            break;
        case kKey2:
            highlightRow_ = 0;
            showConnecting();
            break;
        case kKey3:
            highlightRow_ = 1;
            showUtilityMenu();
            break;
        case kKeyEnter:
            if (highlightRow_ == 1)
                mainMenuKey(kKey1);
            else if (highlightRow_ == 2)
                mainMenuKey(kKey2);
            else if (highlightRow_ == 3)
                mainMenuKey(kKey3);
            break;
        case kKeyUp:
            highlightRow_ = highlightRow_ <= 1 ? 3 : highlightRow_ - 1;
            showMainMenu(false);
            break;
        case kKeyDown:
            highlightRow_ = highlightRow_ >= 3 ? 1 : highlightRow_ + 1;
            showMainMenu(false);
            break;
        default:
            break;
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
            highlightRow_ = highlightRow_ <= 1 ? utilityRows_ : highlightRow_ - 1;
            showUtilityMenu();
            break;
        case kKeyDown:
            highlightRow_ = highlightRow_ >= utilityRows_ ? 1 : highlightRow_ + 1;
            showUtilityMenu();
            break;
        case kKeyEsc:
            highlightRow_ = 3;
            showMainMenu(true);
            break;
        default:
            break;
    }
}

void TerminalSimulator::systemSettingsKey(KeyCode code) {
    const int digit = digitOf(code);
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
        case kKeyEnter:
            goTarget(m.itemNext[m.selectedItem], false);
            break;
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
        case kKeyEsc:
            goTarget(m.escTarget, true);
            break;
        default:
            break;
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
    f.currentLine = isInputKind(f.dataType[0]) ? 0 : static_cast<std::uint8_t>(nextInputLine(0));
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
        case kKeySp:
            enterChar(' ');
            break;
        case kKeyBs:
            backspace();
            break;
        case kKeyEnter:
            formEnter();
            break;
        case kKeyUp:
            if (f.currentLine >= 1) {
                const int next = previousInputLine(f.currentLine);
                if (next != f.currentLine) {
                    f.currentLine = static_cast<std::uint8_t>(next);
                    showForm(currentTarget_);
                }
            }
            break;
        case kKeyEsc:
            goTarget(f.escTarget, true);
            break;
        default:
            break;  // cursor down, Alpha, FN and power do nothing on a form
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
        if (!isInputKind(f.dataType[i])) continue;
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
        if (isInputKind(f.dataType[i])) return i;
        if (f.dataType[i] == kTypeExtension && lines_[i].lineData[0] != '\0') return i;
    }
    return line;
}

int TerminalSimulator::nextInputLine(int line) const {
    const FormRecord& f = form();
    const int last = std::min<int>(f.lastInputLine, kLineCount);
    if (line >= last - 1) return line;
    int i = line + 1;
    while (i < last && !isInputKind(f.dataType[i])) ++i;
    if (i >= last) return line;
    // Land on the end of the field's filled continuation, at most two lines further.
    auto filledContinuation = [&](int k) {
        return k <= kLineCount - 1 && isContinuationKind(f.dataType[k]) &&
               lines_[k].lineData[0] != '\0';
    };
    if (filledContinuation(i + 1)) return filledContinuation(i + 2) ? i + 2 : i + 1;
    return i;
}

// ---- Field entry -------------------------------------------------------------------------

bool TerminalSimulator::acceptsChar(char c, std::uint8_t dataType) {
    const bool digit = c >= '0' && c <= '9';
    switch (dataType) {
        case kTypeText:
        case kTypeExtension:
            return true;
        case kTypeInteger:
            return digit;
        case kTypeReal:
            return digit || c == '.';
        case kTypeLetter:
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        case kTypeBoolean:
            return c == '0' || c == '1' || c == 'Y' || c == 'N' || c == 'y' || c == 'n';
        default:
            return false;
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
