#pragma once
// The rules of the lookup page that need no widget: what a number edit stores, which row
// controls are enabled, the delimiter chosen with "Delimiter " and what apply writes.

#include <cstdint>
#include <optional>
#include <string_view>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

inline constexpr unsigned kLookupNumberLimit = 250;    // member length, offsets, lengths
inline constexpr unsigned kDelimiterLimit = 255;       // the "(ASCII)" edit
inline constexpr std::uint8_t kDefaultDelimiter = 44;  // the comma
inline constexpr int kLookupFieldCount = 8;

// The page's copies: the three definitions and bytes 2 to 10 of the extra block.
struct LookupCopy {
    LookupDefinition defs[kLookupCount];
    std::uint8_t delimiter[kLookupCount];
    std::uint8_t lookupUpload[kLookupCount];
    std::uint8_t noMatchAction[kLookupCount];
};

LookupCopy copyLookups(const ApplicationTemplate& t);
// Lays out every delimited file of the copy, then writes the 57 bytes and bytes 2 to 10 of
// the extra block; the marker, the wedge byte and the menus' byte 11 stay as they are.
void applyLookupPage(ApplicationTemplate& t, LookupCopy& copy);

// One change of a number edit's text: the value to store (none when the number is above the
// limit), and whether the text must be rewritten to "0" first.
struct NumberEditStep {
    std::optional<std::uint8_t> store;
    bool replaceWithZero = false;
};
NumberEditStep lookupNumberEdit(std::string_view text, unsigned limit);

// Which controls of field row `field` (0-based) are enabled. Offsets are worked out for a
// delimited file, so they stay locked while the page shows delimiter mode or the file has a
// delimiter.
struct LookupRowEnable {
    bool offset;
    bool length;
    bool key;
};
LookupRowEnable lookupRowEnable(int field, int fieldCount, bool offsetsLocked);

// "   Length" in fixed-length mode, "Max Length" in delimiter mode.
std::string_view lengthColumnTitle(bool delimiterMode);

// The delimiter stored when "Delimiter " is chosen: the code the "(ASCII)" edit shows when
// it is a usable one, else the comma. It must not be 0, which means fixed length.
std::uint8_t delimiterOnChoice(std::string_view asciiEditText);

}  // namespace kesta::editor
