#pragma once
// tablink's command line: "PATH,P,S,I". Everything before the first comma is the lookup
// file's path, used as it stands (quotes included); the port digit is the character right
// after that comma, the speed digit two places further on and the IR transceiver digit two
// places after that. The characters between them are not looked at, and a field that is
// missing or holds any other character keeps its start value. An empty path selects the
// interactive mode with its two dialogs.
//
// Before that form come the options every program answers: --help (-h) and --version. A
// first argument that starts with "--", or is "-" and one letter, is read as an option; any
// other is the start of the form, as callers have always passed it. "--" ends the options,
// for a path that begins with "-".

#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"

namespace kesta::tablink {

// The port, speed and IR transceiver choice; at start COM1, 115200 bit/s, no transceiver.
struct TablinkSettings {
    ComSettings com{0, 0};
    bool viaIr = false;

    bool operator==(const TablinkSettings& other) const {
        return com.portIndex == other.com.portIndex && com.speedIndex == other.com.speedIndex &&
               viaIr == other.viaIr;
    }
};

struct CommandLine {
    std::string path;  // empty: interactive mode
    TablinkSettings settings;

    bool interactive() const { return path.empty(); }
};

// The program's arguments joined by single blanks, so that a caller may pass "a.txt,2,4,1"
// as one argument or let a shell split a path with blanks into several.
std::string joinArguments(const std::vector<std::string>& arguments);

CommandLine parseCommandLine(std::string_view line);

// What the arguments ask for before they are read as the form above.
struct OptionRequest {
    enum Kind { Transfer, Help, Version, UsageError };
    Kind kind = Transfer;
    std::vector<std::string> form;  // Transfer: the arguments of the form
    std::string error;              // UsageError: what is wrong
    std::string tracePath;          // --trace FILE ahead of the form: the byte trace
};

OptionRequest readOptions(const std::vector<std::string>& arguments);

// The help text (--help), in the shape help2man reads.
std::string helpText();

inline constexpr int kExitUsage = 2;  // the options could not be read

}  // namespace kesta::tablink
