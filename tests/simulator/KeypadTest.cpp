#include <gtest/gtest.h>

#include "simulator/Keypad.h"

using namespace kesta::sim;

namespace {

struct HitCase {
    int x, y;
    KeyCode key;
    int cornerX, cornerY;
};

TEST(Keypad, HitTestAtTheFacePoints) {
    const HitCase cases[] = {
        {31, 236, kKey7, 30, 235},  // first pixel inside key 1
        {30, 236, kNoKey, 0, 0},    // first column of the keypad band is body
        {31, 235, kNoKey, 0, 0},    // first row of the keypad band is body
        {61, 236, kNoKey, 0, 0},    // gap between keys 1 and 2
        {60, 253, kKey7, 30, 235},  // last pixel of key 1
        {60, 254, kNoKey, 0, 0},    // gap below key 1
        {75, 236, kKey8, 75, 235},  // first pixel of key 2
        {151, 336, kNoKey, 0, 0},   // right of the last keypad column's hit area
        {121, 320, kKeyEnter, 120, 319},
        {150, 336, kKeyEnter, 120, 319},
        {33, 348, kKeyBs, 33, 347},  // the function band starts at x 33 inclusive
        {32, 348, kNoKey, 0, 0},
        {33, 347, kNoKey, 0, 0},  // first row of the function band is body
        {147, 382, kKeyPower, 126, 370},
        {148, 360, kNoKey, 0, 0},
        {64, 360, kKeySp, 64, 347},
        {55, 360, kNoKey, 0, 0},            // gap between BS and SP
        {90, 340, kNoKey, 0, 0},            // between the bands
        {-5, 240, kNoKey, 0, 0},            // left of the face while the mouse is captured
        {65536 + 31, 236, kKey7, 30, 235},  // read as 16 bits
        {31, -65536 + 236, kKey7, 30, 235},
    };
    for (const HitCase& c : cases) {
        const KeyHit hit = hitTestKey(c.x, c.y);
        EXPECT_EQ(hit.code, c.key) << "at (" << c.x << ", " << c.y << ")";
        if (c.key != kNoKey) {
            EXPECT_EQ(hit.x, c.cornerX) << "at (" << c.x << ", " << c.y << ")";
            EXPECT_EQ(hit.y, c.cornerY) << "at (" << c.x << ", " << c.y << ")";
        }
    }
}

TEST(Keypad, EveryKeyIsHitInsideItsOwnAreaOnly) {
    for (const KeyInfo& k : keyTable()) {
        // The hit area's last pixel hits the key; one beyond it (right or below) does not.
        // Keys in the first column or row of their block start one pixel in, as the block
        // edges are body; the bottom keys lose their last pixel row.
        const bool pad = k.code <= kKeyEnter;
        const KeyInfo& first = keyInfo(pad ? kKey7 : kKeyBs);
        const KeyInfo& last = keyInfo(pad ? kKeyEnter : kKeyPower);
        const int left = k.x + (k.x == first.x ? 1 : 0);
        const int top = k.y + (k.y == first.y ? 1 : 0);
        const int bottom = k.y + k.hitHeight - (k.y == last.y ? 2 : 1);
        EXPECT_EQ(hitTestKey(left, top).code, k.code) << k.label;
        EXPECT_EQ(hitTestKey(k.x + k.hitWidth - 1, bottom).code, k.code) << k.label;
        EXPECT_EQ(hitTestKey(k.x + 5, bottom + 1).code, kNoKey) << k.label;
        EXPECT_NE(hitTestKey(k.x + k.hitWidth, k.y + 5).code, k.code) << k.label;
    }
}

TEST(Keypad, TableHoldsCornersPicturesAndCharacters) {
    EXPECT_EQ(keyInfo(kKey7).label, "7 ABC");
    EXPECT_EQ(keyInfo(kKeyPoint).letters, "-%:");
    EXPECT_EQ(keyInfo(kKey0).digit, '0');
    EXPECT_EQ(keyInfo(kKey0).letters, "+$/");
    EXPECT_EQ(keyInfo(kKey1).digit, '1');
    EXPECT_EQ(keyInfo(kKey1).letters, "STU");
    EXPECT_EQ(keyInfo(kKeyEnter).x, 120);
    EXPECT_EQ(keyInfo(kKeyEnter).y, 319);
    EXPECT_EQ(keyInfo(kKeyEnter).releasedPicture, 512);
    EXPECT_EQ(keyInfo(kKeyEnter).pressedPicture, 532);
    EXPECT_EQ(keyInfo(kKeyEnter).width, 32);
    EXPECT_EQ(keyInfo(kKeyPower).x, 126);
    EXPECT_EQ(keyInfo(kKeyPower).y, 370);
    EXPECT_EQ(keyInfo(kKeyPower).width, 23);
    EXPECT_EQ(keyInfo(kKeyPower).height, 15);
    EXPECT_EQ(keyInfo(kKeyPower).releasedPicture, 520);
    EXPECT_EQ(keyInfo(kKeyPower).pressedPicture, 540);
    EXPECT_EQ(keyInfo(kKeyAlpha).x, 33);
    EXPECT_EQ(keyInfo(kKeyAlpha).y, 370);
}

}  // namespace
