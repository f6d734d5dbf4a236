#pragma once
// Texts the simulator's screens share: page rows as the terminal shows them and the
// five-digit record counter.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "template/ApplicationTemplate.h"
#include "template/TextSlot.h"

namespace kesta::sim {

// A page row as the terminal shows it: at most width - 1 characters.
template <int Rows, int Width>
std::string_view pageText(const MessagePage<Rows, Width>& page, int row) {
    return slotText(page.row[row - 1], Width - 1);
}

inline std::string fiveDigits(std::uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05u", static_cast<unsigned>(n));
    return buf;
}

}  // namespace kesta::sim
