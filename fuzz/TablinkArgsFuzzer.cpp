// tablink's command line as a calling program passes it: the input is the arguments,
// separated by NUL bytes as in the argument vector. The same bytes are also read as the
// content of tablink.ini, the other thing from outside that tablink reads.
//
// What is checked, from the documented form "PATH,P,S,I": the path is everything before the
// first comma, an empty path means the dialogs, each digit is read at its place only when it
// is in range and otherwise leaves the start value, and the settings stay in their ranges.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tablink/CommandLine.h"
#include "tablink/TablinkIni.h"

using namespace kesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::size_t at = 0;
    for (;;) {
        const std::size_t nul = input.find('\0', at);
        args.push_back(input.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
        if (nul == std::string::npos) break;
        at = nul + 1;
    }
    const std::string line = tablink::joinArguments(args);
    const tablink::CommandLine c = tablink::parseCommandLine(line);

    const std::size_t comma = line.find(',');
    KESTA_FUZZ_CHECK(c.path == line.substr(0, comma));
    KESTA_FUZZ_CHECK(c.interactive() == c.path.empty());
    KESTA_FUZZ_CHECK(c.settings.com.portIndex <= 5 && c.settings.com.speedIndex <= 4);
    auto digit = [&](std::size_t offset, char first, char last) {
        if (comma == std::string::npos || comma + offset >= line.size()) return -1;
        const char d = line[comma + offset];
        return d >= first && d <= last ? d - first : -1;
    };
    const int port = digit(1, '1', '6'), speed = digit(3, '1', '5'), ir = digit(5, '0', '1');
    KESTA_FUZZ_CHECK(c.settings.com.portIndex == (port < 0 ? 0 : port));
    KESTA_FUZZ_CHECK(c.settings.com.speedIndex == (speed < 0 ? 0 : speed));
    KESTA_FUZZ_CHECK(c.settings.viaIr == (ir == 1));

    fuzz::MemoryFile ini(data, size);
    const auto folder = tablink::TablinkIni(ini.path()).read();
    if (folder) {
        KESTA_FUZZ_CHECK(!folder->empty() && folder->size() <= size);
        KESTA_FUZZ_CHECK(input.compare(0, folder->size(), *folder) == 0);
        KESTA_FUZZ_CHECK(tablink::dialogStartFolder(tablink::TablinkIni(ini.path()), "/x/") ==
                         *folder);
    }
    return 0;
}
