#pragma once
// What the soak's lanes and its table share: the kinds of transfer and the scenarios, the
// settings, one job and its result, and the helpers that make and judge the data.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"

namespace kesta::soak {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Kind { Program, Lookup, Receive };
enum class Scenario { Faults, Full, Silent, Stall, Vanish, Pause, Interrupt };
inline constexpr Scenario kScenarios[] = {Scenario::Faults,   Scenario::Full,   Scenario::Silent,
                                          Scenario::Stall,    Scenario::Vanish, Scenario::Pause,
                                          Scenario::Interrupt};

const char* kindName(Kind k);
const char* scenarioName(Scenario s);

inline constexpr int kLookupLines = 100;

struct Settings {
    int lanes = 32;
    int programs = 1000;
    int lookups = 200;
    int records = 10000;
    int perReceive = 250;
    int extra = 20;  // transfers of each kind for each of full, silent, stall, pause; twice for
                     // vanish and for interrupt (receive only)
    double rate = 0.002;  // byte faults, half dropped and half corrupted
    double loseAck = 0.005;
    std::uint64_t seed = 1;
    int collectKills = 200;  // the lane of killed collects: SIGKILLs, 0 for none
    int collectPorts = 4;    // and the ports it collects from at once
    std::string keep;        // a folder to copy the lanes of unexplained endings into
    std::string replay;      // "kind/scenario:seed": that one transfer again
};

struct Job {
    Kind kind;
    Scenario scenario;
    std::uint64_t seed;
    int size;  // lookup lines or records
};

struct Result {
    Kind kind = Kind::Program;
    Scenario scenario = Scenario::Faults;
    bool identical = false;
    bool message = false;
    bool blind = false;
    bool ours = false;
    int records = 0;  // records sent by the terminal (receive)
    int lost = 0;
    int duplicated = 0;
    double failureSeconds = -1;
    int signal = 0;      // interrupt: the signal kesta-cli got, 0 when it ended before
    double seconds = 0;  // kesta-cli's run
    std::string note;    // why an ending counts as ours
};

bool contains(const std::string& s, std::string_view part);

// Damage on the line that the check bytes did not reveal (they were damaged in step, or a
// lost byte made other bytes pass for them): the same length with at most a few bytes
// changed, or one or two bytes lost. Anything else was sent wrong.
bool lineDamage(std::string_view a, std::string_view b);

unsigned sum16(std::string_view bytes);
std::vector<std::string> splitCrLf(const std::string& text);

// Random bytes for a text line: mostly printable, now and then above 0x7F; never CR or LF.
std::string randomLine(std::mt19937_64& rng, int minLength, int maxLength);

// A design with texts of its own, so that the images differ from run to run.
ApplicationTemplate randomDesign(std::mt19937_64& rng);

// Whether process `pid` has `device` open: the moment to pull the line away from it.
bool holdsDevice(pid_t pid, const std::string& device);

}  // namespace kesta::soak
