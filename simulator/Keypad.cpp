#include "simulator/Keypad.h"

#include <cassert>

namespace kesta::sim {
namespace {

// Keypad (keys 1-12): 3 columns of 45 pixels and 4 rows of 28 from (30, 235).
constexpr int kPadX = 30, kPadY = 235, kPadPitchX = 45, kPadPitchY = 28;
constexpr int kPadHitW = 31, kPadHitH = 19;
// Function block (keys 13-20): 4 columns of 31 pixels and 2 rows of 23 from (33, 347).
constexpr int kFnX = 33, kFnY = 347, kFnPitchX = 31, kFnPitchY = 23;
constexpr int kFnHitW = 22, kFnHitH = 14;

struct KeyText {
    std::string_view label;
    char digit;
    std::string_view letters;
};
constexpr KeyText kTexts[kKeyCount] = {
    {"7 ABC", '7', "ABC"}, {"8 DEF", '8', "DEF"}, {"9 GHI", '9', "GHI"}, {"4 JKL", '4', "JKL"},
    {"5 MNO", '5', "MNO"}, {"6 PQR", '6', "PQR"}, {"1 STU", '1', "STU"}, {"2 VWX", '2', "VWX"},
    {"3 YZ*", '3', "YZ*"}, {"0 +$/", '0', "+$/"}, {". -%:", '.', "-%:"}, {"Enter", 0, ""},
    {"BS", 0, ""},         {"SP", 0, ""},         {"Up", 0, ""},         {"Down", 0, ""},
    {"Alpha", 0, ""},      {"FN", 0, ""},         {"ESC", 0, ""},        {"PWR", 0, ""},
};

std::array<KeyInfo, kKeyCount> buildTable() {
    std::array<KeyInfo, kKeyCount> table{};
    for (int k = 1; k <= kKeyCount; ++k) {
        KeyInfo& key = table[k - 1];
        key.code = static_cast<KeyCode>(k);
        if (k <= 12) {
            key.x = kPadX + kPadPitchX * ((k - 1) % 3);
            key.y = kPadY + kPadPitchY * ((k - 1) / 3);
            key.width = 32, key.height = 20;
            key.hitWidth = kPadHitW, key.hitHeight = kPadHitH;
        } else {
            key.x = kFnX + kFnPitchX * ((k - 13) % 4);
            key.y = kFnY + kFnPitchY * ((k - 13) / 4);
            key.width = 23, key.height = 15;
            key.hitWidth = kFnHitW, key.hitHeight = kFnHitH;
        }
        key.label = kTexts[k - 1].label;
        key.releasedPicture = 500 + k;
        key.pressedPicture = 520 + k;
        key.digit = kTexts[k - 1].digit;
        key.letters = kTexts[k - 1].letters;
    }
    return table;
}

}  // namespace

const std::array<KeyInfo, kKeyCount>& keyTable() {
    static const std::array<KeyInfo, kKeyCount> table = buildTable();
    return table;
}

const KeyInfo& keyInfo(KeyCode k) {
    assert(k >= 1 && k <= kKeyCount);
    return keyTable()[k - 1];
}

int digitOf(int code) {
    if (code < kKey7 || code > kKey0) return -1;
    return keyInfo(static_cast<KeyCode>(code)).digit - '0';
}

KeyHit hitTestKey(int x, int y) {
    // The face reports points as 16-bit values; read unsigned, a point off the face to the
    // left or above lands far beyond every key.
    const int ux = static_cast<std::uint16_t>(x);
    const int uy = static_cast<std::uint16_t>(y);
    for (const KeyInfo& key : keyTable()) {
        if (ux < key.x || ux >= key.x + key.hitWidth || uy < key.y || uy >= key.y + key.hitHeight)
            continue;
        // The edges of the key's block are body: its top row, the last row of its bottom
        // keys and, on the keypad, its left column.
        const bool pad = key.code <= kKeyEnter;
        const KeyInfo& first = keyInfo(pad ? kKey7 : kKeyBs);
        const KeyInfo& last = keyInfo(pad ? kKeyEnter : kKeyPower);
        if (uy == first.y || uy == last.y + last.hitHeight - 1 || (pad && ux == first.x)) return {};
        return {key.code, key.x, key.y};
    }
    return {};
}

}  // namespace kesta::sim
