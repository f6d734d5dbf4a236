#pragma once
// The program image: the 10,500 bytes the terminal receives, compiled from a design.

#include <array>
#include <cstddef>
#include <cstdint>

#include "template/ApplicationTemplate.h"

namespace kesta::link {

inline constexpr std::size_t kProgramImageSize = 10500;
using ProgramImage = std::array<std::uint8_t, kProgramImageSize>;

// Cleans the form records of `t` in place (NormaliseFormRecords, DeriveLastInputLine), as a
// download does, then builds the image from it. Nothing else of `t` changes.
ProgramImage BuildProgramImage(ApplicationTemplate& t);

}  // namespace kesta::link
