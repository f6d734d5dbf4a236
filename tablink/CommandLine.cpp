#include "tablink/CommandLine.h"

namespace kesta::tablink {
namespace {

// The digit at `at` when it lies in first..last, as 0-based; -1 when missing or other.
int digitAt(std::string_view s, std::size_t at, char first, char last) {
    if (at >= s.size() || s[at] < first || s[at] > last) return -1;
    return s[at] - first;
}

}  // namespace

std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    return line;
}

CommandLine parseCommandLine(std::string_view line) {
    CommandLine c;
    const std::size_t comma = line.find(',');
    c.path = std::string(line.substr(0, comma));
    if (comma == std::string_view::npos) return c;
    if (int port = digitAt(line, comma + 1, '1', '6'); port >= 0)
        c.settings.com.portIndex = static_cast<std::uint8_t>(port);
    if (int speed = digitAt(line, comma + 3, '1', '5'); speed >= 0)
        c.settings.com.speedIndex = static_cast<std::uint8_t>(speed);
    if (int ir = digitAt(line, comma + 5, '0', '1'); ir >= 0) c.settings.viaIr = ir == 1;
    return c;
}

}  // namespace kesta::tablink
