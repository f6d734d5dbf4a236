#pragma once
// Reading and writing NUL-terminated texts in fixed slots.
//
// A slot is never read past its own width, whatever bytes a file brought: a slot without a
// terminator is taken as full. Writing stores the text "as typed": only the characters and
// the terminator; the bytes behind the terminator keep what they held.

#include <cstddef>
#include <string>
#include <string_view>

namespace kesta {

// The text of a slot: up to the first NUL, at most `width` characters.
inline std::string_view slotText(const char* slot, std::size_t width) {
    std::size_t n = 0;
    while (n < width && slot[n] != '\0') ++n;
    return {slot, n};
}
template <std::size_t W>
std::string_view slotText(const char (&slot)[W]) {
    return slotText(slot, W);
}

// Stores `text` cut to `width - 1` characters with its terminator. When `fullAllowed`, a
// text of exactly `width` characters fills the slot with no terminator (leading codes,
// the password); writing never touches a byte outside the slot.
inline void setSlotText(char* slot, std::size_t width, std::string_view text,
                        bool fullAllowed = false) {
    std::size_t room = fullAllowed ? width : width - 1;
    std::size_t n = text.size() < room ? text.size() : room;
    for (std::size_t i = 0; i < n; ++i) slot[i] = text[i];
    if (n < width) slot[n] = '\0';
}
template <std::size_t W>
void setSlotText(char (&slot)[W], std::string_view text, bool fullAllowed = false) {
    setSlotText(slot, W, text, fullAllowed);
}

// Makes a slot's text empty (first byte 0) and leaves the rest of the slot as it was.
inline void emptySlot(char* slot) {
    slot[0] = '\0';
}

}  // namespace kesta
