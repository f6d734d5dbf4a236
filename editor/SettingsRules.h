#pragma once
// The rules of the settings page and the keyboard wedge dialog that need no widget: the
// password store and the five places of the wedge settings, byte 4 packed bit by bit.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

inline constexpr std::size_t kPasswordLimit = 10;

// Stores up to 10 characters; a shorter password is followed by a 0, a full one is not.
void storePassword(ApplicationTemplate& t, std::string_view text);

// The wedge settings as the dialog shows them. A choice of -1 means "no entry selected"
// (the stored value has no entry in its list); writing it keeps the stored bits.
struct WedgeValues {
    int keyboardType = 0;  // 0-27
    bool numericKeypad = false;
    int lockType = 0;      // 0 Normal, 1 Capital-lock keyboard, 2 Shift-lock keyboard
    int digitsLayout = 0;  // 0 Normal, 1 Lower position, 2 Upper position
    int capitalLock =
        0;  // 0 Auto-detection (bit 7), 1 Always locked (bit 6), 2 Ignore case (bit 5)
    bool addReturnLineFeed = false;
    std::uint8_t interCharDelay = 0;
    std::uint8_t transmissionTimeout = 0;
};

WedgeValues readWedge(const ApplicationTemplate& t);
// Writes barcode bytes 3, 4, 8, 23 and extra byte 1; capital lock as exactly one bit.
void writeWedge(ApplicationTemplate& t, const WedgeValues& v);

// The capital-lock choice a byte 4 shows: bit 6 wins over bit 5, no bit is Auto-detection.
int capitalLockChoice(std::uint8_t byte4);

}  // namespace kesta::editor
