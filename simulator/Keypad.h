#pragma once
// The terminal's keypad and face geometry as data. The face paints its keys, the LCD and
// the indicators from these tables and hit-tests with hitTestKey; the simulator reads the
// characters of a key from the same table, so no key fact lives in two places.

#include <array>
#include <cstdint>
#include <string_view>

namespace kesta::sim {

// Keys 1-12 are the keypad (7 8 9 / 4 5 6 / 1 2 3 / 0 . ENTER, row by row from the top
// left), 13-20 the function block (BS SP up down / Alpha FN ESC power). 0 is "no key".
// The restart code is not a key: the editor hands it over when its sheet is applied.
enum KeyCode : int {
    kNoKey = 0,
    kKey7 = 1,
    kKey8 = 2,
    kKey9 = 3,
    kKey4 = 4,
    kKey5 = 5,
    kKey6 = 6,
    kKey1 = 7,
    kKey2 = 8,
    kKey3 = 9,
    kKey0 = 10,
    kKeyPoint = 11,
    kKeyEnter = 12,
    kKeyBs = 13,
    kKeySp = 14,
    kKeyUp = 15,
    kKeyDown = 16,
    kKeyAlpha = 17,
    kKeyFn = 18,
    kKeyEsc = 19,
    kKeyPower = 20,
    kRestartCode = 51,
};
inline constexpr int kKeyCount = 20;

struct KeyInfo {
    KeyCode code;
    int x, y;                  // top-left corner on the face
    int width, height;         // picture size: 32 x 20 (keys 1-12) or 23 x 15 (13-20)
    int hitWidth, hitHeight;   // area that presses the key: 31 x 19 or 22 x 14
    std::string_view label;    // as printed on the key picture
    int releasedPicture;       // 500 + key
    int pressedPicture;        // 520 + key
    char digit;                // digit or '.' typed with the alpha flag off; 0 for keys 12-20
    std::string_view letters;  // multi-tap group with the alpha flag on; empty for 12-20
};

// Keys 1 to 20 in order: keyTable()[k - 1] is key k.
const std::array<KeyInfo, kKeyCount>& keyTable();
// The entry of key 1-20; any other code is a programming error (asserted).
const KeyInfo& keyInfo(KeyCode k);
// The digit (0-9) key `code` types, or -1 for the point, keys 12-20 and any other code.
int digitOf(int code);

struct KeyHit {
    KeyCode code = kNoKey;  // kNoKey: the point is on the body (a drag starts there)
    int x = 0, y = 0;       // corner of the key hit
};

// The key under face point (x, y). Both coordinates are read as unsigned 16-bit values, so a
// point left of or above the face (negative while the mouse is captured) hits no key. The
// gaps between keys, the top row and the last row of each block (keys 1-12, keys 13-20) and
// the keypad's left column are outside every key.
KeyHit hitTestKey(int x, int y);

// Face pictures by resource id, and where the fixed ones go.
namespace face {
inline constexpr int kWidth = 180;
inline constexpr int kHeight = 400;
inline constexpr int kPictureBody = 500;        // 180 x 400 at (0, 0)
inline constexpr int kPictureCursor = 541;      // 6 x 10 at the cursor
inline constexpr int kPictureHighlight = 542;   // 120 x 10 at (lcdX, row top + 1)
inline constexpr int kPictureAlphaOn = 543;     // 8 x 10 at the alpha indicator
inline constexpr int kPictureAlphaOff = 544;    // 8 x 10, LCD background
inline constexpr int kPictureClockStrip = 545;  // 127 x 10 behind the clock line
inline constexpr int kLcdX = 26;                // left of every LCD row
inline constexpr int kLcdY = 52;                // top of row 1
inline constexpr int kLcdRowPitch = 10;         // row i's top: kLcdY + 10 * (i - 1)
inline constexpr int kCharWidth = 6;            // 20 characters make a 120-pixel row
inline constexpr int kFontHeight = 15;
inline constexpr int kAlphaX = 146;
inline constexpr int kAlphaY = 114;
inline constexpr int kClockX = 26;  // the clock line and its strip (row 8)
inline constexpr int kClockY = 122;

// Top of LCD row `row` (1-8).
inline constexpr int lcdRowTop(int row) {
    return kLcdY + kLcdRowPitch * (row - 1);
}
// Top-left of the cursor block at 0-based (row, column).
inline constexpr int cursorX(int column) {
    return kLcdX + kCharWidth * column;
}
inline constexpr int cursorY(int row) {
    return kLcdY + kLcdRowPitch * row;
}
}  // namespace face

}  // namespace kesta::sim
