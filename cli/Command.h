#pragma once
// kesta-cli's subcommands. Each command lives in its own file and registers itself with a
// static Registration object, so adding a command touches no other file.

#include <string>
#include <string_view>
#include <vector>

namespace kesta::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    std::string_view name;
    std::string_view usage;    // e.g. "new FILE"
    std::string_view summary;  // one line for the help text
    int (*run)(const std::vector<std::string>& args);  // args after the command name
};

std::vector<Command>& commands();

struct Registration {
    explicit Registration(const Command& c) { commands().push_back(c); }
};

// Prints "usage: kesta-cli USAGE" to stderr and returns kExitUsage.
int usageError(const Command& c);

}  // namespace kesta::cli
