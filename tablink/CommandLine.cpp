/*
 * Reads the program's arguments in two stages. readOptions takes the options off the front and
 * leaves the other words in the request's form; the caller joins those with joinArguments and
 * hands the line to parseCommandLine, which picks out the path and the digits. Nothing here prints
 * or exits: a bad option comes back as UsageError with its text.
 */
#include "tablink/CommandLine.h"

namespace kesta::tablink {
namespace {

// The digit at `at` when it lies in first..last, as 0-based; -1 when missing or other.
int digitAt(std::string_view s, std::size_t at, char first, char last) {
    // The length test comes first, since reading s[at] past the end of a string_view is undefined.
    // With '1' as first, the character '2' gives 1, the index of COM2.
    if (at >= s.size() || s[at] < first || s[at] > last) return -1;
    return s[at] - first;
}

}  // namespace

// No arguments give an empty line, which parses to an empty path and so to interactive mode.
std::string joinArguments(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ' ';
        line += arguments[i];
    }
    return line;
}

OptionRequest readOptions(const std::vector<std::string>& arguments) {
    OptionRequest r;
    if (arguments.empty()) return r;
    const std::string& first = arguments.front();
    const bool longOption = first.size() > 2 && first.compare(0, 2, "--") == 0;
    // A lone "-" fits neither test and is taken as a path, and so is "-ab".
    const bool shortOption = first.size() == 2 && first[0] == '-' && first[1] != '-';
    if (first == "--trace") {
        if (arguments.size() < 2) {
            r.kind = OptionRequest::UsageError;
            r.error = "--trace needs a FILE";
            return r;
        }
        // The words after FILE are read afresh, so --help may still follow. The result replaces r
        // whole, so tracePath has to be set afterwards; with --trace given twice, the first FILE
        // wins.
        r = readOptions(std::vector<std::string>(arguments.begin() + 2, arguments.end()));
        r.tracePath = arguments[1];
    } else if (first == "--") {
        r.form.assign(arguments.begin() + 1, arguments.end());
    } else if (first == "--help" || first == "-h") {
        r.kind = OptionRequest::Help;
    } else if (first == "--version") {
        r.kind = OptionRequest::Version;
    } else if (longOption || shortOption) {
        r.kind = OptionRequest::UsageError;
        r.error = "unknown option '" + first + "'";
    } else {
        // Options count only at the front: in "a.txt --help" the second word stays in the form.
        r.form = arguments;
    }
    return r;
}

std::string helpText() {
    return "Usage: tablink [--trace FILE] [FILE[,PORT,SPEED,IR]]\n"
           "Send one lookup text file to the T20 terminal and end.\n"
           "\n"
           "Without FILE, tablink asks for the file (the dialog opens in the folder used\n"
           "last) and then for the port, the speed and the IR transceiver. With FILE it shows\n"
           "no dialog but the messages of the transfer: message boxes where a display is\n"
           "available, lines on stderr where none is. The digits follow the path's first\n"
           "comma at fixed places; a missing or other character keeps the default:\n"
           "\n"
           "  PORT   1-6 for COM1-COM6 (default 1)\n"
           "  SPEED  1-5 for 115200, 57600, 38400, 19200, 9600 bit/s (default 1)\n"
           "  IR     1 through the serial IR transceiver, 0 without it (default 0)\n"
           "\n"
           "The arguments are joined by single blanks, so a path with blanks may be\n"
           "passed unquoted.\n"
           "\n"
           "Options:\n"
           "      --trace FILE  write every byte of both directions, with its time, to FILE\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  --             end of the options: a FILE that starts with \"-\" follows it\n"
           "\n"
           "Examples:\n"
           "  tablink 'PARTS.TXT,2,4,1'   COM2, 19200 bit/s, through the IR transceiver\n"
           "  tablink PARTS.TXT           COM1, 115200 bit/s, no transceiver\n"
           "\n"
           "Exit status: 0 when the file went over completely or a dialog was cancelled,\n"
           "1 when it did not, 2 when the options could not be read.\n"
           "\n"
           "Environment: COM1 to COM6 open /dev/ttyS0 to /dev/ttyS5, or the device named in\n"
           "KESTA_COM1 to KESTA_COM6.\n";
}

CommandLine parseCommandLine(std::string_view line) {
    CommandLine c;
    const std::size_t comma = line.find(',');
    c.path = std::string(line.substr(0, comma));
    if (comma == std::string_view::npos) return c;
    // In "PARTS.TXT,2,4,1" the comma is at 9 and the digits at 10, 12 and 14, giving portIndex 1,
    // speedIndex 3 and viaIr true. A longer field shifts the rest: in "a.txt,12,4" the speed place
    // holds a comma, so the speed keeps its default.
    if (int port = digitAt(line, comma + 1, '1', '6'); port >= 0)
        c.settings.com.portIndex = static_cast<std::uint8_t>(port);
    if (int speed = digitAt(line, comma + 3, '1', '5'); speed >= 0)
        c.settings.com.speedIndex = static_cast<std::uint8_t>(speed);
    if (int ir = digitAt(line, comma + 5, '0', '1'); ir >= 0) c.settings.viaIr = ir == 1;
    return c;
}

}  // namespace kesta::tablink
