// kesta-cli: the generator without its window, for scripts and headless use.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/Version.h"

namespace kesta::cli {

// Built on the first call, so code that runs before main can already add to it. Callers get the
// one shared list by reference, and what they change stays changed.
std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

// The length is passed with the pointer because the text need not end in a NUL. The caller prints
// the reason first; this adds only the usage line and gives the exit status.
int usageError(const Command& c) {
    std::fprintf(stderr, "usage: kesta-cli %.*s\n", static_cast<int>(c.usage.size()),
                 c.usage.data());
    return kExitUsage;
}

}  // namespace kesta::cli

namespace {

using kesta::cli::Command;

// Sorts a copy, so the order in which commands were added neither shows in the help nor gets
// changed here.
std::vector<Command> sortedCommands() {
    auto sorted = kesta::cli::commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return sorted;
}

void printHelp(std::FILE* out) {
    std::fprintf(out,
                 "kesta-cli: design, check, simulate and transfer T20 terminal applications\n\n"
                 "usage: kesta-cli COMMAND [ARGS...]\n"
                 "       kesta-cli COMMAND --help   the options of one command\n"
                 "       kesta-cli --version\n\ncommands:\n");
    for (const auto& c : sortedCommands()) {
        std::fprintf(out, "  kesta-cli %.*s\n      %.*s\n", static_cast<int>(c.usage.size()),
                     c.usage.data(), static_cast<int>(c.summary.size()), c.summary.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kesta::cli;
    if (argc < 2) {
        printHelp(stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    // argv[2] is read only when argc is not 2, and at this point that means at least 3, so it
    // exists.
    if ((first == "help" && (argc == 2 || argv[2] == std::string("help"))) || first == "--help" ||
        first == "-h") {
        printHelp(stdout);
        return finishOutput(kExitOk);
    }
    // A word that names no command, as itself or after "help", is named in the message
    // (CLI11 would only say that a command is required, or print its own help for "help X").
    const bool asksHelp = first == "help";
    if (asksHelp && argc > 3) {
        std::fprintf(stderr, "kesta-cli: help takes one command\n\n");
        printHelp(stderr);
        return kExitUsage;
    }
    // "help" alone has returned above and more than one word after it was refused, so argv[2] is
    // there.
    const std::string word = asksHelp ? argv[2] : first;
    const auto& all = commands();
    // After "help" the word is always taken as a command: "help --version" is answered with
    // unknown command "--version".
    const bool option = !asksHelp && word.starts_with("-");
    const bool known = option ? word == "--version"
                              : std::any_of(all.begin(), all.end(),
                                            [&](const Command& c) { return c.name == word; });
    if (!known) {
        std::fprintf(stderr, "kesta-cli: unknown %s \"%s\"\n\n", option ? "option" : "command",
                     word.c_str());
        printHelp(stderr);
        return kExitUsage;
    }

    CLI::App app{"design, check, simulate and transfer T20 terminal applications", "kesta-cli"};
    app.set_version_flag("--version", std::string(kesta::kVersion));
    app.require_subcommand(1);
    // Keyed by the subcommand that CLI11 reports as chosen. Each entry holds its own Command
    // because the sorted list is gone when the loop ends, and the error path still needs the
    // usage.
    std::map<const CLI::App*, std::pair<Command, Runner>> runners;
    for (const Command& c : sortedCommands()) {
        CLI::App* sub = app.add_subcommand(std::string(c.name), std::string(c.summary));
        sub->footer("usage: kesta-cli " + std::string(c.usage));
        // setup declares the command's options on sub and gives back what will run it, so it has
        // to be called before the parse.
        runners.emplace(sub, std::pair{c, c.setup(*sub)});
    }
    // `kesta-cli help COMMAND` is `kesta-cli COMMAND --help`.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "help") args = {args[1], "--help"};
    std::reverse(args.begin(), args.end());  // CLI11 takes the arguments back to front

    try {
        // CLI11 derives its help and version exceptions from ParseError, so their handlers must
        // stay ahead of that one, or asking for help would be reported as an error.
        app.parse(args);
    } catch (const CLI::CallForHelp&) {
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        std::fputs((chosen.empty() ? app.help() : chosen.back()->help()).c_str(), stdout);
        return finishOutput(kExitOk);
    } catch (const CLI::CallForVersion&) {
        std::printf("kesta-cli %.*s\n", static_cast<int>(kesta::kVersion.size()),
                    kesta::kVersion.data());
        return finishOutput(kExitOk);
    } catch (const CLI::ParseError& e) {
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        std::fprintf(stderr, "kesta-cli: %s\n", e.what());
        // Without a chosen command there is no single usage line to show, so the whole list is
        // printed.
        if (chosen.empty() || !runners.count(chosen.back())) {
            std::fputc('\n', stderr);
            printHelp(stderr);
            return kExitUsage;
        }
        return usageError(runners.at(chosen.back()).first);
    }
    // require_subcommand(1) makes a parse without a command throw, so back() has an element here.
    // The runner is called outside the try, which keeps its exceptions apart from parse errors.
    const auto& [command, runner] = runners.at(app.get_subcommands().back());
    const int status = runner();
    // The receive's result is its data file, kept whatever becomes of what it prints.
    return command.name == "receive" ? status : finishOutput(status);
}
