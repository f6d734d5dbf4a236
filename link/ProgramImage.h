#pragma once
// The program image: the 10,500 bytes the terminal receives, compiled from a design.
// Layout and transformations: template/FORMAT.md ("Program image").

#include <array>
#include <cstddef>
#include <cstdint>

#include "template/ApplicationTemplate.h"

namespace kesta::link {

inline constexpr std::size_t kProgramImageSize = 10500;
using ProgramImage = std::array<std::uint8_t, kProgramImageSize>;

// Cleans the form records of `t` in place (normaliseFormRecords, deriveLastInputLine), as a
// download does, then builds the image from it. Nothing else of `t` changes.
ProgramImage buildProgramImage(ApplicationTemplate& t);

// Pads the text of a `slotWidth`-byte slot with blanks to `w` characters and writes its
// terminator at `w` (w < slotWidth), which also cuts a longer text. A slot without a
// terminator is read as full, never past its width.
void fitText(char* slot, std::size_t slotWidth, std::size_t w);

// Turns a prefix or suffix text made only of digits and blanks into the bytes it lists,
// in place ("13 10" becomes 13, 10, 0). Any other text is left as it is; a number above
// 255 stops the conversion where it stands.
void convertCodeList(char* slot, std::size_t slotWidth);
template <std::size_t W>
void convertCodeList(char (&slot)[W]) {
    convertCodeList(slot, W);
}

}  // namespace kesta::link
