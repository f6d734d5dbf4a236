#pragma once
// kesta-cli's subcommands. Each command lives in its own file and registers itself with a
// static Registration object, so adding a command touches no other file. A command declares
// its arguments and options on its own CLI11 subcommand (so it has its own --help) and hands
// back what runs once the command line was parsed.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace kesta::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

using Runner = std::function<int()>;

struct Command {
    std::string_view name;
    std::string_view usage;    // e.g. "new FILE"
    std::string_view summary;  // one line for the help text
    Runner (*setup)(CLI::App& app);
};

std::vector<Command>& commands();

struct Registration {
    explicit Registration(const Command& c) { commands().push_back(c); }
};

// Prints "usage: kesta-cli USAGE" to stderr and returns kExitUsage, for a command line that
// parsed but does not make sense.
int usageError(const Command& c);

}  // namespace kesta::cli
