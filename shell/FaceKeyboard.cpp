/*
 * Turns a PC key event into a terminal key and a number of presses. A fixed table of Qt key codes
 * is tried first, then the single character the event typed is looked up in the simulator's key
 * table. Nothing is kept between calls.
 */
#include "shell/FaceKeyboard.h"

#include <Qt>
#include <QCoreApplication>

namespace kesta::shell {
namespace {

using namespace sim;

struct Binding {
    int qtKey;
    KeyCode key;
};
constexpr Binding kBindings[] = {
    {Qt::Key_Return, kKeyEnter}, {Qt::Key_Enter, kKeyEnter}, {Qt::Key_Backspace, kKeyBs},
    {Qt::Key_Space, kKeySp},     {Qt::Key_Up, kKeyUp},       {Qt::Key_Down, kKeyDown},
    {Qt::Key_Escape, kKeyEsc},   {Qt::Key_Tab, kKeyAlpha},   {Qt::Key_F2, kKeyFn},
    {Qt::Key_F10, kKeyPower},    {Qt::Key_Menu, kKeyPower},
};

}  // namespace

FaceKeyPress faceKeyPress(int qtKey, const QString& text, bool alpha) {
    // These go first because Space, Tab and Enter also type a character.
    for (const Binding& b : kBindings)
        if (b.qtKey == qtKey) return {b.key, 1, false};
    if (text.size() != 1) return {};
    // A character outside Latin-1 becomes 0, which the tests below keep from matching a key
    // without a digit.
    const char c = text.front().toUpper().toLatin1();
    for (const KeyInfo& key : keyTable()) {
        if (key.digit != 0 && c == key.digit) return {key.code, 1, false};
        if (!alpha) continue;
        // A typed b becomes B, found at 1 in ABC, so its key is pressed twice.
        const auto at = key.letters.find(c);
        if (c != 0 && at != std::string_view::npos)
            return {key.code, static_cast<int>(at) + 1, true};
    }
    return {};
}

QString faceKeyboardHelp() {
    return QCoreApplication::translate(
        "FaceKeyboard",
        "Click the keys, or type them while the window has the focus:\n"
        "0-9 and . the keypad, Enter, Backspace (BS), Space (SP), Up, Down, Esc,\n"
        "Tab for Alpha, F2 for FN, F10 or the Menu key for PWR.\n"
        "With Alpha on, letters type through the keys (B is 7 twice).\n"
        "Drag the body to move the window; right-click for the menu.");
}

}  // namespace kesta::shell
