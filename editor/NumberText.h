#pragma once
// How the menu, lookup, settings and barcode pages read their number edits and flip their
// flags. The pages show no messages: a number edit holding something that is not a number
// is rewritten rather than refused. Numbers are read by readUnsigned, as on every page.

#include <cstdint>
#include <string_view>

#include "editor/EditRules.h"

namespace kesta::editor {

// True when an edit must be rewritten to "0": it holds text that is not a number.
inline bool needsZero(std::string_view text) {
    return !text.empty() && !readUnsigned(text);
}

// The byte an edit gives when its dialog stores it: above 255 is 255, an empty or
// unreadable text 0.
inline std::uint8_t byteFromText(std::string_view text) {
    auto n = readUnsigned(text);
    if (!n) return 0;
    return static_cast<std::uint8_t>(*n > 255 ? 255 : *n);
}

// Flips a flag byte the way a check box click does: off becomes 1, any other value 0.
inline void flipFlag(std::uint8_t& flag) {
    flag = flag ? 0 : 1;
}

}  // namespace kesta::editor
