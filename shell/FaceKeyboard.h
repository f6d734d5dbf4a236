#pragma once
// The PC keyboard on the terminal face: which PC key presses which terminal key. Digits and "."
// press the keypad (on the main block and the number pad alike), Enter, Backspace, Space, the
// arrows and Esc their namesakes, Tab is Alpha, F2 is FN, and F10 or the Menu key is PWR. With
// Alpha on, a typed letter (or one of * + $ / - % :) presses its key as often as the multi-tap
// entry needs.

#include <QString>

#include "simulator/Keypad.h"

namespace kesta::shell {

struct FaceKeyPress {
    sim::KeyCode key = sim::kNoKey;  // kNoKey: the PC key presses nothing
    int presses = 0;                 // how often: 1, or a letter's place in its group
    bool letter = false;             // chosen by the letter typed (multi-tap)
};

// The terminal key a PC key event presses. `text` is what the event types; `alpha` is the
// terminal's Alpha flag, under which letters go through the multi-tap entry.
FaceKeyPress faceKeyPress(int qtKey, const QString& text, bool alpha);

// The tooltip of the face: the mouse, then the keys above.
QString faceKeyboardHelp();

}  // namespace kesta::shell
