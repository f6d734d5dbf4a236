#pragma once
// A lookup file's definition as the building and checking of its files read it: the fields
// of one member and how they are laid out, from the design's Lookup page.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/Result.h"

namespace kesta::data {

struct LookupFieldLayout {
    int offset = 1;  // fixed length: first character in the member, from 1
    int length = 0;  // fixed length: its length; delimited: its longest value
};

struct LookupFormat {
    int number = 1;              // lookup file 1-3
    int memberLength = 0;        // fixed length only
    std::uint8_t delimiter = 0;  // 0: fixed length
    int keyField = 0;            // from 0
    std::vector<LookupFieldLayout> fields;

    bool delimited() const { return delimiter != 0; }
    // "lookup file 2"
    std::string name() const { return "lookup file " + std::to_string(number); }
};

// Lookup file `number` (1-3) of the design, as it is stored.
LookupFormat lookupFormat(const ApplicationTemplate& t, int number);

// Ok when files can be checked against the definition (and, with `building`, made from
// separate values: overlapping fields cannot); otherwise what stands in the way, in words for
// the user (fields that run past the member, do not fit a line, a key that is not a field).
Status usableFormat(const LookupFormat& format, bool building);

// A value of a lookup file or a CSV (UTF-8) in double quotes for a finding: control
// characters (U+0000-U+001F, U+007F-U+009F) are written as \xHH, so that a finding stays one
// line and a value cannot move the cursor or recolour the user's terminal. At most
// kQuotedCharacters characters are quoted, a longer value ends in '"...' after them, so that a
// finding about a cell of 100 MB stays one short line.
inline constexpr std::size_t kQuotedCharacters = 60;
std::string quotedValue(std::string_view utf8);

}  // namespace kesta::data
