// The soak: many program downloads, lookup downloads and receives between kesta-cli and
// t20-peer over pseudo-terminals, with seeded faults on the line in both directions, and one
// table of how they ended. Lanes run in parallel, each its own pseudo-terminal pair; the line
// goes at 115200 bit/s with the peer not pacing, so the time a run takes is the protocol's
// own waits for damaged or missing answers.
//
// Scenarios, all of them on a line that drops and corrupts bytes and loses "ACK" answers:
//   faults   nothing else: every transfer must end identical or with a failure message
//   full     the terminal answers "FULL" (--full-at)
//   silent   the terminal stops answering after a while (--silent-after)
//   stall    the terminal process freezes (SIGSTOP) in the middle of the transfer
//   vanish   the terminal process dies (SIGKILL): the port goes away under kesta-cli
//
// What is counted, per scenario:
//   identical   kesta-cli reported success and the terminal holds exactly what was sent
//               (for a receive: the file holds exactly the terminal's records)
//   message     kesta-cli reported failure with the message the fault calls for
//   blind       data differ in a way the protocol's 16-bit sums cannot see: every damaged
//               packet, line or record keeps its sum, or passed its check by chance (at
//               most 4 bytes changed or 2 lost: damage on the line, not a wrong send);
//               this is the protocol's limit, not a fault of ours
//   ours        reported success with different data that a check of ours could have caught,
//               or any other ending: each is a fault to mend
//   lost, dup   records the terminal saw acknowledged that are missing from the file, and
//               records the file holds twice
//   longest     stall and vanish: seconds from the signal to kesta-cli's end; the others:
//               seconds from the start of a transfer that failed to its end
//   mean s      kesta-cli's mean run time
//
//   soak [--lanes N] [--programs N] [--lookups N] [--records N] [--per-receive N]
//        [--extra N] [--rate R] [--lose-ack R] [--seed S] [--keep DIR]
//        [--replay KIND/SCENARIO:SEED]   (one transfer again, by the seed printed for it)

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "link/ProgramImage.h"
#include "link/SerialLink.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/e2e/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;
using kesta::test::readFileBytes;
using kesta::test::writeFileBytes;
using Clock = std::chrono::steady_clock;

enum class Kind { Program, Lookup, Receive };
enum class Scenario { Faults, Full, Silent, Stall, Vanish };
constexpr Scenario kScenarios[] = {Scenario::Faults, Scenario::Full, Scenario::Silent,
                                   Scenario::Stall, Scenario::Vanish};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Program:
            return "program";
        case Kind::Lookup:
            return "lookup";
        case Kind::Receive:
            return "receive";
    }
    return "?";
}
const char* scenarioName(Scenario s) {
    switch (s) {
        case Scenario::Faults:
            return "faults";
        case Scenario::Full:
            return "full";
        case Scenario::Silent:
            return "silent";
        case Scenario::Stall:
            return "stall";
        case Scenario::Vanish:
            return "vanish";
    }
    return "?";
}

constexpr int kLookupLines = 100;

struct Settings {
    int lanes = 32;
    int programs = 1000;
    int lookups = 200;
    int records = 10000;
    int perReceive = 250;
    int extra = 20;  // transfers of each kind for each of full, silent, stall; twice for vanish
    double rate = 0.002;  // byte faults, half dropped and half corrupted
    double loseAck = 0.005;
    std::uint64_t seed = 1;
    std::string keep;    // a folder to copy the lanes of unexplained endings into
    std::string replay;  // "kind/scenario:seed": that one transfer again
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
    double seconds = 0;  // kesta-cli's run
    std::string note;    // why an ending counts as ours
};

bool contains(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

// Damage on the line that the check bytes did not reveal (they were damaged in step, or a
// lost byte made other bytes pass for them): the same length with at most a few bytes
// changed, or one or two bytes lost. Anything else was sent wrong.
bool lineDamage(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) {
        int changed = 0;
        for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
        return changed <= 4;
    }
    if (a.size() < b.size()) std::swap(a, b);
    if (a.size() - b.size() > 2) return false;
    std::size_t head = 0, tail = 0;
    while (head < b.size() && a[head] == b[head]) ++head;
    while (tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return head + tail >= b.size();
}

unsigned sum16(std::string_view bytes) {
    unsigned s = 0;
    for (char c : bytes) s += static_cast<std::uint8_t>(c);
    return s & 0xFFFF;
}

std::vector<std::string> splitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Random bytes for a text line: mostly printable, now and then above 0x7F; never CR or LF.
std::string randomLine(std::mt19937_64& rng, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::string s(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : s) {
        const unsigned r = rng() % 100;
        c = static_cast<char>(r < 95 ? 0x20 + rng() % 95 : 0x80 + rng() % 128);
    }
    return s;
}

// A design with texts of its own, so that the images differ from run to run.
kesta::ApplicationTemplate randomDesign(std::mt19937_64& rng) {
    kesta::ApplicationTemplate t{};
    kesta::newTemplate(t);
    t.startFrom = static_cast<std::uint8_t>(rng() % 2);
    for (auto& f : t.forms) {
        for (int i = 0; i < kesta::kLineCount; ++i) {
            f.dataType[i] = static_cast<std::uint8_t>(rng() % 11);
            kesta::setSlotText(f.prompt[i], randomLine(rng, 0, 12));
        }
    }
    for (auto& m : t.menus) {
        m.captionOn = static_cast<std::uint8_t>(rng() % 2);
        kesta::setSlotText(m.caption, randomLine(rng, 0, 20));
        for (int i = 0; i < kesta::kItemCount; ++i) {
            kesta::setSlotText(m.itemName[i], randomLine(rng, 0, 15));
            m.itemNext[i] = static_cast<kesta::TargetCode>(rng() % 21);
        }
    }
    return t;
}

// Whether process `pid` has `device` open: the moment to pull the line away from it.
bool holdsDevice(pid_t pid, const std::string& device) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
        char target[256];
        const std::string link = folder + "/" + e->d_name;
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == device) found = true;
    }
    ::closedir(d);
    return found;
}

class Lane {
public:
    Lane(const Settings& s, fs::path dir) : settings_(s), dir_(std::move(dir)) {
        fs::create_directories(dir_);
    }
    Result run(const Job& job);
    const fs::path& dir() const { return dir_; }

private:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> peerArgs(const Job& job, std::mt19937_64& rng);
    // Runs the transfer: kesta-cli with `cliArgs` (the device appended), the peer with
    // `peerArgs`, the signal of the scenario in between. False when a program would not start.
    bool transfer(const Job& job, std::mt19937_64& rng, std::vector<std::string> peerArgs,
                  std::vector<std::string> cliArgs, Result& r);
    void judgeProgram(const std::string& expected, Result& r);
    void judgeLookup(const std::string& sent, Result& r);
    void judgeReceive(const std::vector<std::string>& records, Result& r);
    bool rightMessage(const Job& job) const;

    const Settings& settings_;
    fs::path dir_;
    int cliStatus_ = -1;
    bool faultPlayed_ = false;
    std::string cliErr_;
    std::string peerErr_;
    std::string device_;
};

std::vector<std::string> Lane::peerArgs(const Job& job, std::mt19937_64& rng) {
    std::vector<std::string> a{KESTA_T20_PEER};
    switch (job.kind) {
        case Kind::Program:
            a.insert(a.end(), {"receive-program", "--out", path("got")});
            break;
        case Kind::Lookup:
            a.insert(a.end(), {"receive-lookup", "--out", path("got")});
            break;
        case Kind::Receive:
            a.insert(a.end(), {"upload", "--records", path("records")});
            break;
    }
    const int units = job.kind == Kind::Program ? 105 : job.size;
    a.insert(a.end(),
             {"--seed", std::to_string(job.seed), "--drop", std::to_string(settings_.rate / 2),
              "--corrupt", std::to_string(settings_.rate / 2), "--lose-ack",
              std::to_string(settings_.loseAck), "--timeout-ms", "20000"});
    if (job.scenario == Scenario::Full)
        a.insert(a.end(), {"--full-at", std::to_string(rng() % static_cast<unsigned>(units))});
    if (job.scenario == Scenario::Silent)
        a.insert(a.end(), {"--silent-after", std::to_string(rng() % static_cast<unsigned>(units))});
    return a;
}

bool Lane::transfer(const Job& job, std::mt19937_64& rng, std::vector<std::string> peerArgv,
                    std::vector<std::string> cliArgs, Result& r) {
    ChildProcess peer(ChildSetup{peerArgv, {}, "/dev/null", "", path("peer.err")});
    auto device = peer.readLine(10000);
    if (!device) {
        r.ours = true;
        r.note = "t20-peer gave no device: " + peer.error();
        return false;
    }
    device_ = *device;
    cliArgs.insert(cliArgs.begin(), KESTA_CLI);
    cliArgs.insert(cliArgs.end(), {"--port", device_, "--speed", "115200"});
    const auto start = Clock::now();
    ChildProcess cli(ChildSetup{cliArgs, {}, "/dev/null", path("cli.out"), path("cli.err")});
    if (!cli.running()) {
        r.ours = true;
        r.note = cli.error();
        return false;
    }
    std::optional<Clock::time_point> faultAt;
    if (job.scenario == Scenario::Stall || job.scenario == Scenario::Vanish) {
        // Once kesta-cli holds the port, somewhere inside the transfer.
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (!holdsDevice(cli.pid(), device_) && cli.running() && Clock::now() < giveUp) {
            if (cli.wait(5)) break;
        }
        const unsigned window = job.kind == Kind::Program ? 5000 : 1000;
        const int delayMs = 20 + static_cast<int>(rng() % window);
        if (!cli.wait(delayMs)) {
            faultAt = Clock::now();
            peer.signal(job.scenario == Scenario::Stall ? SIGSTOP : SIGKILL);
        }
    }
    auto status = cli.wait(900000);
    const auto end = Clock::now();
    if (!status) {
        cli.signal(SIGKILL);
        cli.wait(10000);
    }
    if (job.scenario == Scenario::Stall) peer.signal(SIGKILL);
    if (!peer.wait(25000)) {
        peer.signal(SIGKILL);
        peer.wait(10000);
    }
    cliStatus_ = status.value_or(-1);
    cliErr_ = readFileBytes(path("cli.err")).value_or("");
    peerErr_ = readFileBytes(path("peer.err")).value_or("");
    r.seconds = std::chrono::duration<double>(end - start).count();
    // A transfer that ended before its freeze or kill came met only the line's faults.
    faultPlayed_ = faultAt.has_value();
    if (cliStatus_ != 0) {
        const auto from = faultAt.value_or(start);
        r.failureSeconds = std::chrono::duration<double>(end - from).count();
    }
    if (!status) {
        r.ours = true;
        r.note = "kesta-cli did not end within 15 minutes";
        return false;
    }
    return true;
}

bool Lane::rightMessage(const Job& job) const {
    if (job.scenario == Scenario::Vanish && faultPlayed_)
        return contains(cliErr_, "port went away");
    if (job.kind == Kind::Receive) {
        // A receive ends with "Time out!" when the terminal falls silent; records taken are
        // kept. "Failed to establish connection!" when the request itself was garbled away.
        return contains(cliErr_, "Time out!") || contains(cliErr_, "Failed to establish");
    }
    if (job.scenario == Scenario::Full && contains(cliErr_, "Memory full for Terminal!"))
        return true;
    // Out of retries on a faulty or silent line.
    return contains(cliErr_, "Error on downloading!") ||
           contains(cliErr_, "Terminal is not ready!");
}

// Packets that differ: blind when each keeps its sum, else ours.
void Lane::judgeProgram(const std::string& expected, Result& r) {
    const auto got = readFileBytes(path("got"));
    if (got && *got == expected) {
        r.identical = true;
        return;
    }
    if (!got || got->size() != expected.size()) {
        r.ours = true;
        r.note = "reported done, the terminal has no whole image";
        return;
    }
    for (std::size_t p = 0; p < expected.size(); p += 100) {
        const std::string_view a(expected.data() + p, 100), b(got->data() + p, 100);
        if (a != b && sum16(a) != sum16(b) && !lineDamage(a, b)) {
            r.ours = true;
            r.note = "packet " + std::to_string(p / 100) + " differs with another sum";
            return;
        }
    }
    r.blind = true;
    r.note = "damaged packets passed the terminal's sum check";
}

void Lane::judgeLookup(const std::string& sent, Result& r) {
    const auto got = readFileBytes(path("got"));
    if (got && *got == sent) {
        r.identical = true;
        return;
    }
    const auto a = splitCrLf(sent);
    const auto b = splitCrLf(got.value_or(""));
    if (a.size() == b.size()) {
        bool sumsKept = true;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && sum16(a[i]) != sum16(b[i]) && !lineDamage(a[i], b[i]))
                sumsKept = false;
        if (sumsKept) {
            r.blind = true;
            r.note = "damaged lines kept their sums";
            return;
        }
    }
    // Lines carry no number: a "NAK" that the line turned into "ACK" loses a line, and the
    // peer knows when it did. Answers have no sum at all.
    if (contains(peerErr_, "a \"NAK\" arrived as \"ACK\"")) {
        r.blind = true;
        r.note = "a \"NAK\" arrived as \"ACK\"";
        return;
    }
    r.ours = true;
    r.note = "reported done, the terminal took other lines";
}

// The file against the terminal's records: every record once, in order, none missing from
// what the terminal saw acknowledged.
void Lane::judgeReceive(const std::vector<std::string>& records, Result& r) {
    std::string expected;
    for (const auto& rec : records) expected += rec + "\r\n";
    const std::string got = readFileBytes(path("received.TXT")).value_or("");
    if (cliStatus_ == 0 && got == expected) {
        r.identical = true;
        return;
    }
    const auto lines = splitCrLf(got);
    std::size_t next = 0;  // the terminal's record the file should hold next
    bool corrupted = false, blindOnly = true;
    for (const auto& line : lines) {
        if (next < records.size() && line == records[next]) {
            ++next;
            continue;
        }
        if (next > 0 && line == records[next - 1]) {
            ++r.duplicated;
            continue;
        }
        // A record missing in between: the file goes on with a later one.
        std::size_t skip = 1;
        while (skip <= 10 && next + skip < records.size() && line != records[next + skip]) ++skip;
        if (skip <= 10 && next + skip < records.size()) {
            r.lost += static_cast<int>(skip);
            next += skip + 1;
            continue;
        }
        corrupted = true;
        if (next >= records.size() ||
            (sum16(line) != sum16(records[next]) && !lineDamage(line, records[next])))
            blindOnly = false;
        ++next;
    }
    // The terminal's own count of the records it saw acknowledged, which it may now delete
    // (a killed or frozen terminal leaves no count).
    std::size_t taken = 0;
    std::smatch m;
    if (std::regex_search(peerErr_, m, std::regex(R"((\d+) of \d+ records taken)")))
        taken = std::stoul(m[1]);
    if (cliStatus_ == 0) taken = records.size();
    if (taken > next) r.lost += static_cast<int>(taken - next);
    if (corrupted && blindOnly && r.lost == 0 && r.duplicated == 0) {
        r.blind = true;
        r.note = "damaged records passed the sum check";
    } else if (cliStatus_ == 0 || r.lost || r.duplicated || corrupted) {
        r.ours = true;
        r.note = "file and records differ (" + std::to_string(lines.size()) + " lines, " +
                 std::to_string(r.lost) + " lost, " + std::to_string(r.duplicated) + " twice" +
                 (corrupted ? ", damaged" : "") + ")";
    }
}

Result Lane::run(const Job& job) {
    Result r;
    r.kind = job.kind;
    r.scenario = job.scenario;
    std::mt19937_64 rng(job.seed);
    for (const char* name : {"got", "received.TXT", "cli.err", "peer.err"}) fs::remove(dir_ / name);
    auto peerArgv = peerArgs(job, rng);
    // Retries ride out the random faults; a scenario's own fault gets none, so that its
    // time is the time to its first failure message.
    const std::string retries = job.scenario == Scenario::Faults ? "8" : "0";
    std::string expected;
    std::vector<std::string> records;
    switch (job.kind) {
        case Kind::Program: {
            kesta::ApplicationTemplate t = randomDesign(rng);
            if (!kesta::writeTemplateFile(t, path("design.ATX"))) {
                r.ours = true;
                r.note = "cannot write the design";
                return r;
            }
            const kesta::link::ProgramImage image = kesta::link::buildProgramImage(t);
            expected.assign(image.begin(), image.end());
            if (!transfer(job, rng, peerArgv,
                          {"download", path("design.ATX"), "--retries", retries}, r))
                return r;
            break;
        }
        case Kind::Lookup: {
            for (int i = 0; i < job.size; ++i) expected += randomLine(rng, 0, 80) + "\r\n";
            writeFileBytes(path("lookup.TXT"), expected);
            if (!transfer(job, rng, peerArgv, {"lookup", path("lookup.TXT"), "--retries", retries},
                          r))
                return r;
            break;
        }
        case Kind::Receive: {
            std::string file;
            for (int i = 0; i < job.size; ++i) {
                records.push_back(randomLine(rng, 1, 60));
                file += records.back() + "\n";
            }
            writeFileBytes(path("records"), file);
            r.records = job.size;
            if (!transfer(job, rng, peerArgv, {"receive", path("received.TXT")}, r)) return r;
            break;
        }
    }
    if (job.kind == Kind::Receive) {
        judgeReceive(records, r);
        if (!r.identical && !r.blind && !r.ours) {
            r.message = rightMessage(job);
            if (!r.message) {
                r.ours = true;
                r.note = "failed without its message";
            }
        }
        return r;
    }
    if (cliStatus_ == 0) {
        if (job.kind == Kind::Program)
            judgeProgram(expected, r);
        else
            judgeLookup(expected, r);
    } else if (rightMessage(job)) {
        r.message = true;
    } else {
        r.ours = true;
        r.note = "failed without its message";
    }
    return r;
}

struct Row {
    int run = 0, identical = 0, message = 0, blind = 0, ours = 0, records = 0, lost = 0,
        duplicated = 0;
    double longest = -1, seconds = 0;
    void add(const Result& r) {
        ++run;
        identical += r.identical;
        message += r.message;
        blind += r.blind;
        ours += r.ours;
        records += r.records;
        lost += r.lost;
        duplicated += r.duplicated;
        longest = std::max(longest, r.failureSeconds);
        seconds += r.seconds;
    }
};

void printRow(const std::string& name, const Row& row) {
    char longest[32] = "-";
    if (row.longest >= 0) std::snprintf(longest, sizeof longest, "%.3f", row.longest);
    std::printf("%-16s %6d %9d %8d %6d %5d %8d %5d %5d %9s %7.1f\n", name.c_str(), row.run,
                row.identical, row.message, row.blind, row.ours, row.records, row.lost,
                row.duplicated, longest, row.run ? row.seconds / row.run : 0.0);
}

std::optional<Settings> parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string v = argv[++i];
        if (a == "--lanes")
            s.lanes = std::max(1, std::atoi(v.c_str()));
        else if (a == "--programs")
            s.programs = std::atoi(v.c_str());
        else if (a == "--lookups")
            s.lookups = std::atoi(v.c_str());
        else if (a == "--records")
            s.records = std::atoi(v.c_str());
        else if (a == "--per-receive")
            s.perReceive = std::max(1, std::atoi(v.c_str()));
        else if (a == "--extra")
            s.extra = std::atoi(v.c_str());
        else if (a == "--rate")
            s.rate = std::atof(v.c_str());
        else if (a == "--lose-ack")
            s.loseAck = std::atof(v.c_str());
        else if (a == "--seed")
            s.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--keep")
            s.keep = v;
        else if (a == "--replay")
            s.replay = v;
        else
            return std::nullopt;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parse(argc, argv);
    if (!parsed) {
        std::fprintf(stderr,
                     "usage: soak [--lanes N] [--programs N] [--lookups N] [--records N] "
                     "[--per-receive N] [--extra N] [--rate R] [--lose-ack R] [--seed S] "
                     "[--keep DIR] [--replay KIND/SCENARIO:SEED]\n");
        return 2;
    }
    const Settings s = *parsed;
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<Job> jobs;
    std::mt19937_64 seeds(s.seed);
    auto add = [&](Kind k, Scenario sc, int count, int size) {
        for (int i = 0; i < count; ++i) jobs.push_back({k, sc, seeds() >> 1, size});
    };
    add(Kind::Program, Scenario::Faults, s.programs, 0);
    add(Kind::Lookup, Scenario::Faults, s.lookups, kLookupLines);
    add(Kind::Receive, Scenario::Faults, (s.records + s.perReceive - 1) / s.perReceive,
        s.perReceive);
    for (Kind k : {Kind::Program, Kind::Lookup, Kind::Receive}) {
        const int size = k == Kind::Receive ? s.perReceive : kLookupLines;
        if (k != Kind::Receive) add(k, Scenario::Full, s.extra, size);
        add(k, Scenario::Silent, s.extra, size);
        add(k, Scenario::Stall, s.extra, size);
        add(k, Scenario::Vanish, 2 * s.extra, size);
    }
    if (!s.replay.empty()) {
        // One transfer of a table row again, by the seed printed for it.
        const auto slash = s.replay.find('/'), colon = s.replay.find(':');
        std::optional<Job> one;
        for (Kind k : {Kind::Program, Kind::Lookup, Kind::Receive})
            for (Scenario sc : kScenarios)
                if (s.replay.substr(0, colon) == std::string(kindName(k)) + "/" + scenarioName(sc))
                    one = Job{k, sc, std::strtoull(s.replay.c_str() + colon + 1, nullptr, 10),
                              k == Kind::Receive ? s.perReceive : kLookupLines};
        if (slash == std::string::npos || colon == std::string::npos || !one) {
            std::fprintf(stderr, "soak: --replay wants kind/scenario:seed\n");
            return 2;
        }
        jobs = {*one};
    }
    // The long ones first, so that the lanes end together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return (a.kind == Kind::Program) > (b.kind == Kind::Program);
    });

    const fs::path root = fs::temp_directory_path() / ("kesta-soak-" + std::to_string(getpid()));
    std::printf(
        "soak: %zu transfers on %d lanes, byte faults %.3f %% (half dropped, half "
        "corrupted) both ways, %.2f %% of \"ACK\" answers lost, seed %llu\n",
        jobs.size(), s.lanes, s.rate * 100, s.loseAck * 100,
        static_cast<unsigned long long>(s.seed));
    std::fflush(stdout);

    std::atomic<std::size_t> nextJob{0};
    std::mutex mutex;
    std::vector<Result> results;
    const auto started = Clock::now();
    std::vector<std::thread> lanes;
    for (int l = 0; l < s.lanes; ++l) {
        lanes.emplace_back([&, l] {
            Lane lane(s, root / ("lane-" + std::to_string(l)));
            for (;;) {
                const std::size_t j = nextJob++;
                if (j >= jobs.size()) break;
                Result r = lane.run(jobs[j]);
                std::lock_guard lock(mutex);
                if (r.blind) {
                    std::fprintf(stderr, "soak: %s/%s seed %llu: blind: %s\n", kindName(r.kind),
                                 scenarioName(r.scenario),
                                 static_cast<unsigned long long>(jobs[j].seed), r.note.c_str());
                }
                if (r.ours) {
                    std::fprintf(stderr, "soak: %s/%s seed %llu: %s\n", kindName(r.kind),
                                 scenarioName(r.scenario),
                                 static_cast<unsigned long long>(jobs[j].seed), r.note.c_str());
                    if (!s.keep.empty()) {
                        const fs::path to =
                            fs::path(s.keep) / ("seed-" + std::to_string(jobs[j].seed));
                        fs::create_directories(to);
                        fs::copy(
                            lane.dir(), to,
                            fs::copy_options::overwrite_existing | fs::copy_options::recursive);
                    }
                }
                results.push_back(std::move(r));
                if (results.size() % 50 == 0) {
                    std::fprintf(stderr, "soak: %zu of %zu done, %.0f s\n", results.size(),
                                 jobs.size(),
                                 std::chrono::duration<double>(Clock::now() - started).count());
                }
            }
        });
    }
    for (auto& t : lanes) t.join();
    fs::remove_all(root);

    std::printf("%-16s %6s %9s %8s %6s %5s %8s %5s %5s %9s %7s\n", "transfer", "run", "identical",
                "message", "blind", "ours", "records", "lost", "dup", "longest s", "mean s");
    Row total;
    for (Kind k : {Kind::Program, Kind::Lookup, Kind::Receive}) {
        for (Scenario sc : kScenarios) {
            Row row;
            for (const auto& r : results)
                if (r.kind == k && r.scenario == sc) row.add(r);
            if (row.run == 0) continue;
            printRow(std::string(kindName(k)) + "/" + scenarioName(sc), row);
        }
    }
    for (const auto& r : results) total.add(r);
    printRow("all", total);
    std::printf("%.0f s in all\n", std::chrono::duration<double>(Clock::now() - started).count());
    // Done when nothing ended in a way of ours.
    return total.ours == 0 && total.lost == 0 && total.duplicated == 0 ? 0 : 1;
}
