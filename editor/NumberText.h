#pragma once
// How the menu, lookup, settings and barcode pages read their edits and flip their flags.
// The pages show no messages: a text is cut to its limit, and a number edit holding
// something that is not a number is rewritten rather than refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesta::editor {

// The text as an unsigned decimal number: digits only, at least one. A number too long for
// `unsigned` reads as the largest value, so it stays "a number above the limit" and the
// user's digits are not replaced.
inline std::optional<unsigned> unsignedFromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    }
    return static_cast<unsigned>(v);
}

// True when an edit must be rewritten to "0": it holds text that is not a number.
inline bool needsZero(std::string_view text) {
    return !text.empty() && !unsignedFromText(text);
}

// The byte an edit gives when its dialog stores it: above 255 is 255, an empty or
// unreadable text 0.
inline std::uint8_t byteFromText(std::string_view text) {
    auto n = unsignedFromText(text);
    if (!n) return 0;
    return static_cast<std::uint8_t>(*n > 255 ? 255 : *n);
}

// The text an edit keeps after a change: cut to `limit` characters, or nothing when it fits.
inline std::optional<std::string> cutToLimit(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::nullopt;
    return std::string(text.substr(0, limit));
}

// Flips a flag byte the way a check box click does: off becomes 1, any other value 0.
inline void flipFlag(std::uint8_t& flag) { flag = flag ? 0 : 1; }

}  // namespace kesta::editor
