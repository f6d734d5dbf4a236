#pragma once
// How a lookup text file splits into the lines the terminal gets: CR, LF and CR LF each end a
// line (so files saved on Windows, on Linux and by old Macs send the same lines), an empty
// line stays an empty line, and a last line without a line end is a line too. Every sender
// and every check of a lookup file splits with this one rule.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kesta::link {

// The most data bytes one line may carry: the line, its two sum bytes and its CR fill the
// terminal's 256-byte line buffer.
inline constexpr std::size_t kLookupLineMax = 253;

struct LookupLine {
    std::string_view data;  // without its line end
    std::size_t end;        // offset of the byte that ends it; the content's size for a last
                            // line without a line end
};

// The lines of `content`, in order; views into it.
std::vector<LookupLine> splitLookupLines(std::string_view content);

}  // namespace kesta::link
