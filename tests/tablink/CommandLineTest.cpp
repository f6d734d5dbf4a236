// tablink's command line: the path before the first comma, the three digits at their fixed
// places, anything missing or wrong keeping the start values.

#include <gtest/gtest.h>

#include "tablink/CommandLine.h"
#include "tests/support/RunProgram.h"

namespace kesta::tablink {
namespace {

// One row of the table: the arguments as the program gets them, without its own name, and what
// parsing their joined text must give.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string path;
    int port;   // index: 0 for COM1
    int speed;  // index: 0 for 115200 ... 4 for 9600
    bool viaIr;
};

// After the first comma the fields sit at offsets 0, 2 and 4, and port and speed digits count from
// 1. So ",2,4,1" gives port index 1, speed index 3 and IR on. Each field is judged alone: in
// ",0,6,1" port and speed keep 0, yet IR is still set. In ", 2,4,1" those offsets hold a blank and
// two commas, so nothing is taken.
const Case kCases[] = {
    {"nothing: interactive", {}, "", 0, 0, false},
    {"path only", {"/data/plan.txt"}, "/data/plan.txt", 0, 0, false},
    {"COM2, 19200, IR", {"/data/plan.txt,2,4,1"}, "/data/plan.txt", 1, 3, true},
    {"nine and a letter keep the start", {"plan.txt,9,x,2"}, "plan.txt", 0, 0, false},
    {"a leading comma: interactive with its values", {",3,5,1"}, "", 2, 4, true},
    {"quotes kept", {"\"my plan.txt\",6,2,0"}, "\"my plan.txt\"", 5, 1, false},
    {"the separators are not looked at", {"plan.txt,2;4/1"}, "plan.txt", 1, 3, true},
    {"fields cut short", {"plan.txt,4"}, "plan.txt", 3, 0, false},
    {"port zero, speed six", {"plan.txt,0,6,1"}, "plan.txt", 0, 0, true},
    {"split by a shell at a blank", {"my", "plan.txt,1,5,1"}, "my plan.txt", 0, 4, true},
    // The blank the join puts after the comma moves every field off its place.
    {"split after the comma", {"plan.txt,", "2,4,1"}, "plan.txt", 0, 0, false},
    {"only the first comma ends the path", {"a,2,4,1,b.txt"}, "a", 1, 3, true},
};

TEST(CommandLine, PathAndDigitsAtTheirPlaces) {
    for (const Case& c : kCases) {
        const CommandLine line = parseCommandLine(joinArguments(c.arguments));
        EXPECT_EQ(line.path, c.path) << c.name;
        // Only an empty path makes the run interactive, even when values follow the comma.
        EXPECT_EQ(line.interactive(), c.path.empty()) << c.name;
        EXPECT_EQ(line.settings.com.portIndex, c.port) << c.name;
        EXPECT_EQ(line.settings.com.speedIndex, c.speed) << c.name;
        EXPECT_EQ(line.settings.viaIr, c.viaIr) << c.name;
    }
}

TEST(CommandLine, ArgumentsAreJoinedBySingleBlanks) {
    EXPECT_EQ(joinArguments({}), "");
    EXPECT_EQ(joinArguments({"a.txt,2,4,1"}), "a.txt,2,4,1");
    // The empty argument still gets its separator, so two blanks stay between the words; nothing
    // is collapsed.
    EXPECT_EQ(joinArguments({"my", "", "plan.txt"}), "my  plan.txt");
}

// The options come before the fixed form; anything that is not one is the form, as callers
// have always passed it.
TEST(CommandLine, OptionsBeforeTheForm) {
    using R = OptionRequest;
    // Options count only at the front: "--help" after "my" is part of the form, and "--" is
    // removed and ends the options. A leading dash alone does not decide: "-plan.txt,2" is
    // accepted as a form, while "-x" is a usage error.
    const struct {
        std::vector<std::string> arguments;
        R::Kind kind;
        std::vector<std::string> form;
        std::string error;
    } cases[] = {
        {{}, R::Transfer, {}, ""},
        {{"plan.txt,2,4,1"}, R::Transfer, {"plan.txt,2,4,1"}, ""},
        {{"--help"}, R::Help, {}, ""},
        {{"-h"}, R::Help, {}, ""},
        {{"--version"}, R::Version, {}, ""},
        {{"--help", "plan.txt"}, R::Help, {}, ""},
        {{"--", "-plan.txt,2"}, R::Transfer, {"-plan.txt,2"}, ""},
        {{"--"}, R::Transfer, {}, ""},
        {{"-plan.txt,2"}, R::Transfer, {"-plan.txt,2"}, ""},
        {{"my", "--help"}, R::Transfer, {"my", "--help"}, ""},
        {{"--port=2"}, R::UsageError, {}, "unknown option '--port=2'"},
        {{"-x"}, R::UsageError, {}, "unknown option '-x'"},
        {{"--trace", "t.txt", "plan.txt,2"}, R::Transfer, {"plan.txt,2"}, ""},
        {{"--trace", "t.txt", "--", "-p.txt"}, R::Transfer, {"-p.txt"}, ""},
        {{"--trace"}, R::UsageError, {}, "--trace needs a FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joinArguments(c.arguments));
        const R r = readOptions(c.arguments);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.form, c.form);
        EXPECT_EQ(r.error, c.error);
        // The expected trace path is derived from the row instead of stored in it: the argument
        // after a leading "--trace", or empty when there is none, as in the row where "--trace"
        // stands alone.
        EXPECT_EQ(r.tracePath, c.arguments.size() > 1 && c.arguments[0] == "--trace"
                                   ? c.arguments[1]
                                   : std::string());
    }
}

#ifdef KESTA_TABLINK
// The built program, as a script or help2man starts it, without any display.
TEST(CommandLine, ProgramAnswersHelpAndVersionAndRefusesBadUsage) {
    // The version row joins adjacent string literals, so KESTA_VERSION must be defined as a quoted
    // string. The help rows compare with helpText() itself, so a change of wording needs no edit
    // here.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, helpText(), ""},
        {{"-h"}, 0, helpText(), ""},
        {{"--version"}, 0, "tablink " KESTA_VERSION "\n", ""},
        {{"--speed", "2"},
         2,
         "",
         "tablink: unknown option '--speed'\nTry 'tablink --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        // env drops both display variables and the Qt platform choice, so an answer that needed a
        // display would fail here even when the test run has one. It then becomes the program,
        // whose exit status is the one seen. Its full path is given because runProgram does not
        // search PATH.
        std::vector<std::string> argv{"/usr/bin/env",    "-u", "DISPLAY",         "-u",
                                      "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", KESTA_TABLINK};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const test::ProgramRun run = test::runProgram(argv);
        // A program that hangs is killed after the default 60 seconds and shows up here as -1.
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}
#endif

TEST(CommandLine, HelpNamesTheFormAndEveryOption) {
    const std::string help = helpText();
    // The blanks belong to the searched text: they fix the indent of the option lines and require
    // a gap after each option before its description.
    for (const char* part :
         {"Usage: tablink [--trace FILE] [FILE[,PORT,SPEED,IR]]\n", "      --trace FILE ",
          "  -h, --help ", "      --version ", "KESTA_COM1"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace kesta::tablink
