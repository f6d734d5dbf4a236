#include "link/LookupLines.h"

namespace kesta::link {

std::vector<LookupLine> splitLookupLines(std::string_view content) {
    std::vector<LookupLine> lines;
    std::size_t start = 0;
    for (std::size_t k = 0; k < content.size(); ++k) {
        const char c = content[k];
        if (c != '\r' && c != '\n') continue;
        lines.push_back({content.substr(start, k - start), k});
        // The LF of a CR LF belongs to the same line end.
        if (c == '\r' && k + 1 < content.size() && content[k + 1] == '\n') ++k;
        start = k + 1;
    }
    if (start < content.size()) lines.push_back({content.substr(start), content.size()});
    return lines;
}

}  // namespace kesta::link
