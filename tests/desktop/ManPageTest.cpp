// The man pages as built: the sections a reader looks for, and for the programs with
// commands one part per command holding every option that command's --help lists, so a
// command or option added to a program shows up in its page without anyone writing it.
// The pages are also rendered as lintian renders them, without a warning.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"

namespace kesta::test {
namespace {

constexpr const char* kManDir = KESTA_MAN_DIR;

std::string page(const std::string& program) {
    const ProgramRun run =
        runProgram({"/bin/zcat", std::string(kManDir) + "/" + program + ".1.gz"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// A word as roff has it in the page: every "-" escaped.
std::string roff(std::string text) {
    for (std::size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 2))
        text.insert(at, "\\");
    return text;
}

// The part of a page from the line `heading` to the next heading of the same or a higher level.
std::string part(const std::string& text, const std::string& heading) {
    const std::size_t begin = text.find("\n" + heading + "\n");
    if (begin == std::string::npos) return {};
    std::size_t end = text.find("\n.SH ", begin + 1);
    if (heading.starts_with(".SS ")) end = std::min(end, text.find("\n.SS ", begin + 1));
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The options a help lists: the words that start its lines "  -x,--long VALUE  text".
std::set<std::string> optionsOf(const std::string& help) {
    std::set<std::string> options;
    const std::regex line(R"(\n {2,6}(-[^ \n]+))");
    for (std::sregex_iterator m(help.begin(), help.end(), line), end; m != end; ++m) {
        std::string names = (*m)[1];
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t comma = names.find(',', at);
            const std::string name =
                names.substr(at, comma == std::string::npos ? comma : comma - at);
            if (name != "-h" && name != "--help") options.insert(name);
            at = comma == std::string::npos ? comma : comma + 1;
        }
    }
    return options;
}

std::vector<std::string> matches(const std::string& text, const char* pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        found.push_back((*m)[1]);
    return found;
}

void expectSectionsInOrder(const std::string& text, const std::vector<std::string>& sections) {
    std::size_t last = 0;
    for (const std::string& s : sections) {
        const std::size_t at = text.find("\n.SH " + s + "\n");
        ASSERT_NE(at, std::string::npos) << s;
        EXPECT_GT(at, last) << s << " out of order";
        last = at;
    }
}

// Every command the program's help names has its part in COMMANDS and its line in the
// SYNOPSIS, and the part holds each option of the command's own help, in bold.
void expectEveryCommandWithItsOptions(const std::string& program, const char* path,
                                      const std::string& text,
                                      const std::vector<std::string>& commands) {
    ASSERT_GE(commands.size(), 4u);
    const std::string synopsis = part(text, ".SH SYNOPSIS");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string heading = roff(program + " " + command);
        EXPECT_NE(synopsis.find(".B " + heading + "\n"), std::string::npos);
        const std::string section = part(text, ".SS \"" + heading + "\"");
        ASSERT_NE(section, "");
        const ProgramRun help = runProgram({path, command, "--help"});
        for (const std::string& option : optionsOf(help.out))
            EXPECT_NE(section.find("\\fB" + roff(option) + "\\fR"), std::string::npos) << option;
    }
}

TEST(ManPage, KestaCliHasEveryCommandWithItsOptionsAndItsExitStatus) {
    const std::string text = page("kesta-cli");
    expectSectionsInOrder(text, {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "\"EXIT STATUS\"",
                                 "ENVIRONMENT", "FILES", "\"SEE ALSO\""});
    const ProgramRun help = runProgram({KESTA_CLI, "--help"});
    expectEveryCommandWithItsOptions("kesta-cli", KESTA_CLI, text,
                                     matches(help.out, R"(\n  kesta-cli ([a-z][a-z0-9-]*))"));

    // A few options by name, in the part of their own command and not elsewhere.
    const struct {
        const char* command;
        const char* option;
        const char* notIn;
    } cases[] = {
        {"download", "--retries", "receive"},     {"export", "--numeric", "lookup-build"},
        {"receive", "--archive", "download"},     {"check", "--lookup", "dump"},
        {"lookup-build", "--encoding", "export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.option);
        const std::string bold = "\\fB" + roff(c.option) + "\\fR";
        EXPECT_NE(
            part(text, ".SS \"" + roff(std::string("kesta-cli ") + c.command) + "\"").find(bold),
            std::string::npos);
        EXPECT_EQ(
            part(text, ".SS \"" + roff(std::string("kesta-cli ") + c.notIn) + "\"").find(bold),
            std::string::npos);
    }
    const std::string status = part(text, ".SH \"EXIT STATUS\"");
    for (const char* code : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n"})
        EXPECT_NE(status.find(code), std::string::npos) << code;
    EXPECT_NE(part(text, ".SH ENVIRONMENT").find("KESTA_COM1"), std::string::npos);
}

TEST(ManPage, TwentyPeerHasEveryRoleWithItsOptions) {
    const std::string text = page("t20-peer");
    expectSectionsInOrder(text, {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "\"EXIT STATUS\"",
                                 "ENVIRONMENT", "FILES"});
    const ProgramRun help = runProgram({KESTA_PEER, "--help"});
    const std::string roles = help.out.substr(help.out.find("Subcommands:"));
    expectEveryCommandWithItsOptions("t20-peer", KESTA_PEER, text,
                                     matches(roles, R"(\n  ([a-z][a-z-]*) )"));
    EXPECT_NE(part(text, ".SS \"t20\\-peer upload\"").find("\\fB\\-\\-records\\fR"),
              std::string::npos);
}

TEST(ManPage, EveryPageHasItsSectionsAndRendersWithoutWarnings) {
    const struct {
        const char* program;
        std::vector<std::string> sections;
    } cases[] = {
        {"kesta", {"NAME", "SYNOPSIS", "DESCRIPTION", "\"EXIT STATUS\"", "ENVIRONMENT", "FILES"}},
        {"tablink", {"NAME", "SYNOPSIS", "DESCRIPTION", "\"EXIT STATUS\"", "ENVIRONMENT", "FILES"}},
        {"kesta-cli", {"NAME", "SYNOPSIS", "\"EXIT STATUS\"", "ENVIRONMENT", "FILES"}},
        {"t20-peer", {"NAME", "SYNOPSIS", "\"EXIT STATUS\"", "ENVIRONMENT", "FILES"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        expectSectionsInOrder(page(c.program), c.sections);
        // As lintian renders a page (its manpage-has-errors-from-man check).
        const ProgramRun run =
            runProgram({"/usr/bin/env", "MANWIDTH=80", "/usr/bin/man", "--warnings", "-E", "UTF-8",
                        "-l", "-Tutf8", "-Z", std::string(kManDir) + "/" + c.program + ".1.gz"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out, "");
    }
}

}  // namespace
}  // namespace kesta::test
