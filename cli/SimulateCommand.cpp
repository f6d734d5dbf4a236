// kesta-cli simulate: runs a design in the simulator from a list of key names and prints
// the screen, so a design (or the simulator) can be tried from a script.

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "link/Clock.h"
#include "simulator/TerminalSimulator.h"
#include "template/TemplateRules.h"

namespace kesta::cli {
namespace {

using sim::KeyCode;

// A clock that moves only as the script waits; its local time moves along with it.
class ScriptClock : public link::Clock {
public:
    // The calendar fields are counted as if they were UTC, with no time zone involved, so the
    // script's time has no daylight-saving jumps and localTime gives the same fields back.
    explicit ScriptClock(const link::LocalTime& start) {
        using namespace std::chrono;
        const year_month_day date{year{start.year}, month{static_cast<unsigned>(start.month)},
                                  day{static_cast<unsigned>(start.day)}};
        start_ = sys_days{date} + hours{start.hour} + minutes{start.minute} + seconds{start.second};
    }
    std::uint64_t tickMs() override { return nowMs_; }
    // Returns at once: a script that waits a minute adds 60000 here and does not take a minute to
    // run.
    void sleepMs(std::uint32_t ms) override { nowMs_ += ms; }
    link::LocalTime localTime() override {
        using namespace std::chrono;
        // Splits the moment into a day and the rest of that day. A start at 23:59:59 on 31
        // December with nowMs_ at 1500 gives half a second past midnight, so the date rolls over
        // to 1 January and the time is cut to 00:00:00.
        const auto t = start_ + milliseconds{nowMs_};
        const auto dayStart = floor<days>(t);
        const year_month_day date{dayStart};
        const hh_mm_ss<seconds> time{floor<seconds>(t - dayStart)};
        return {static_cast<int>(date.year()),
                static_cast<int>(static_cast<unsigned>(date.month())),
                static_cast<int>(static_cast<unsigned>(date.day())),
                static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count())};
    }

private:
    std::chrono::sys_time<std::chrono::milliseconds> start_;
    std::uint64_t nowMs_ = 0;
};

// Records the messages the simulator shows; nothing is painted here.
class MessageLog : public sim::SimListener {
public:
    std::vector<std::string> messages;
    void warning(std::string_view text, std::string_view /*title*/) override {
        // Copies the text, because the messages are printed only after the whole script has run.
        messages.emplace_back(text);
    }
};

// Names must match exactly, including case: "12" is not two presses but an unknown name. An empty
// result lets the caller try the argument as a wait.
std::optional<KeyCode> keyNamed(const std::string& name) {
    static const std::map<std::string, KeyCode> names = {
        {"7", sim::kKey7},       {"8", sim::kKey8},         {"9", sim::kKey9},
        {"4", sim::kKey4},       {"5", sim::kKey5},         {"6", sim::kKey6},
        {"1", sim::kKey1},       {"2", sim::kKey2},         {"3", sim::kKey3},
        {"0", sim::kKey0},       {".", sim::kKeyPoint},     {"ENTER", sim::kKeyEnter},
        {"BS", sim::kKeyBs},     {"SP", sim::kKeySp},       {"UP", sim::kKeyUp},
        {"DOWN", sim::kKeyDown}, {"ALPHA", sim::kKeyAlpha}, {"FN", sim::kKeyFn},
        {"ESC", sim::kKeyEsc},   {"PWR", sim::kKeyPower},   {"RESTART", sim::kRestartCode},
    };
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// "YYYY-MM-DD HH:MM:SS", checked as a real date and time.
std::optional<link::LocalTime> parseTime(const std::string& text) {
    link::LocalTime t{};
    char tail = 0;
    // The last conversion catches trailing text: a good time fills six fields, while one more
    // character after the seconds makes the count seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second, &tail) != 6)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
    // The calendar check refuses days such as 30 February, which the field widths alone would let
    // through.
    if (!date.ok() || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
        t.second > 59)
        return std::nullopt;
    return t;
}

// "WAIT:MS" with MS a decimal number of milliseconds.
std::optional<unsigned long> parseWait(const std::string& arg) {
    const std::string prefix = "WAIT:";
    // A bare "WAIT:" is refused too, as it has no digits.
    if (arg.compare(0, prefix.size(), prefix) != 0 || arg.size() == prefix.size())
        return std::nullopt;
    unsigned long ms = 0;
    for (std::size_t i = prefix.size(); i < arg.size(); ++i) {
        // The limit is tested before the multiplication, so the largest result is 100000000 * 10 +
        // 9 = 1000000009, which fits even a 32-bit unsigned long.
        if (arg[i] < '0' || arg[i] > '9' || ms > 100000000UL) return std::nullopt;
        ms = ms * 10 + static_cast<unsigned long>(arg[i] - '0');
    }
    return ms;
}

void printScreen(const sim::TerminalSimulator& s, const std::vector<std::string>& messages) {
    for (int r = 1; r <= sim::kLcdRows; ++r) {
        const std::string_view text = s.displayRow(r);
        // Pads short rows to 20 columns to keep the right border straight. The precision is the
        // view's own length, since a string_view need not end in a null character.
        std::printf("|%-20.*s|\n", static_cast<int>(text.size()), text.data());
    }
    std::printf("state=%.*s\n", static_cast<int>(simStateName(s.state()).size()),
                simStateName(s.state()).data());
    std::printf("highlight=%d\n", s.highlightRow());
    std::printf("cursor=%d,%d\n", s.cursorRow(), s.cursorColumn());
    std::printf("alpha=%d\n", s.alpha() ? 1 : 0);
    // This line appears only while a multi-tap letter is undecided, so a script that reads the
    // output must not count on it.
    if (s.multiTapPending()) std::printf("pending=%c\n", s.multiTapChar());
    std::printf("records=%u\n", static_cast<unsigned>(s.recordCounter()));
    for (const auto& m : messages) std::printf("message=%s\n", m.c_str());
}

struct SimulateArgs {
    std::string path;
    std::optional<std::string> at;
    std::vector<std::string> keys;
};

// Declared early to break a circle: runSimulate needs kSimulate for its usage errors, and the
// definition below needs setup, which refers to runSimulate.
extern const Command kSimulate;

int runSimulate(const SimulateArgs& args) {
    const std::string& path = args.path;

    // Check the whole script before anything runs, so a typo never yields half a run.
    std::optional<link::LocalTime> at;
    // Assigns and tests in one step; without --at the value stays empty and the clock starts from
    // the system's time.
    if (args.at && !(at = parseTime(*args.at))) {
        std::fprintf(stderr, "kesta-cli: --at needs a time as \"YYYY-MM-DD HH:MM:SS\"\n");
        return usageError(kSimulate);
    }
    std::vector<std::string> script;
    for (const std::string& key : args.keys) {
        // Each argument that passes here is a key or a valid wait, which is what allows the run
        // loop to dereference parseWait without a test.
        if (!keyNamed(key) && !parseWait(key)) {
            std::fprintf(stderr, "kesta-cli: unknown key '%s'\n", key.c_str());
            return usageError(kSimulate);
        }
        script.push_back(key);
    }

    ApplicationTemplate t{};
    if (!loadTemplate(path, t)) return kExitFailure;

    // The system time is read once, for the start; from then on only waits move the clock. Give
    // --at when the output must not depend on the time of day.
    ScriptClock clock(at ? *at : link::systemClock().localTime());
    MessageLog log;
    sim::TerminalSimulator s(t, clock);
    s.setListener(&log);
    // As the generator starts it: the utility menu's length from lookup file 1, then the
    // main menu shown by the face.
    s.setUtilityRows(utilityRowsFor(t));
    s.showMainMenu(true);

    std::uint64_t sinceTick = 0;
    for (const auto& arg : script) {
        if (const auto key = keyNamed(arg)) {
            s.handleKey(*key);
            continue;
        }
        // The face's timer runs every 100 ms; part of a period carries over to the next wait.
        sinceTick += *parseWait(arg);
        // WAIT:250 runs two ticks and leaves 50; a later WAIT:50 brings that to 100 and runs a
        // third, even with keys pressed in between. The clock moves first, so each tick sees the
        // time at the end of its period.
        while (sinceTick >= 100) {
            clock.sleepMs(100);
            sinceTick -= 100;
            s.tick();
        }
    }
    printScreen(s, log.messages);
    return kExitOk;
}

Runner setup(CLI::App& app) {
    auto args = std::make_shared<SimulateArgs>();
    app.add_option("FILE", args->path, "the design (.ATX)")->required();
    // Not required: with no keys the main menu is printed as it first appears.
    app.add_option("KEY", args->keys, "the keys to press, in order, and waits (WAIT:MS)");
    app.add_option("--at", args->at, "the terminal's clock at the start")
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
    return [args] { return runSimulate(*args); };
}

const Command kSimulate{
    "simulate",
    "simulate FILE.ATX [--at \"YYYY-MM-DD HH:MM:SS\"] KEY...",
    "press keys (0-9 . ENTER BS SP UP DOWN ALPHA FN ESC PWR RESTART WAIT:MS) and print the screen",
    setup,
};
const Registration kRegistration{kSimulate};

}  // namespace
}  // namespace kesta::cli
