// kesta-cli: the generator without its window, for scripts and headless use.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"

namespace kesta::cli {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

int usageError(const Command& c) {
    std::fprintf(stderr, "usage: kesta-cli %.*s\n", static_cast<int>(c.usage.size()),
                 c.usage.data());
    return kExitUsage;
}

}  // namespace kesta::cli

namespace {

void printHelp(std::FILE* out) {
    using kesta::cli::commands;
    std::fprintf(out,
                 "kesta-cli: design, check, simulate and transfer T20 terminal applications\n\n"
                 "usage: kesta-cli COMMAND [ARGS...]\n\ncommands:\n");
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& c : sorted) {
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
    const std::string name = argv[1];
    if (name == "help" || name == "--help" || name == "-h") {
        printHelp(stdout);
        return kExitOk;
    }
    for (const auto& c : commands()) {
        if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "kesta-cli: unknown command '%s'\n\n", name.c_str());
    printHelp(stderr);
    return kExitUsage;
}
