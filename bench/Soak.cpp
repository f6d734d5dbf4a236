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
//   pause    the terminal stops once for 0.3 to 5 s before a packet, line or record
//            (--pause-at) and goes on
//   interrupt  kesta-cli receive gets SIGINT, SIGTERM or SIGKILL in the middle: the records
//            the terminal saw acknowledged must be in the data file, or after SIGKILL in
//            its .partial file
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
//   longest     stall, vanish, interrupt: seconds from the signal to kesta-cli's end; others:
//               seconds from the start of a transfer that failed to its end
//   mean s      kesta-cli's mean run time
//
// Beside the lanes, one lane of killed collects (SoakCollectKills.h): `kesta-cli collect
// --watch` on several ports at once, killed with SIGKILL at random moments and started again,
// the terminals going on at their next record; it counts records lost, doubled in the *.TXT
// files and set aside as unconfirmed.
//
//   soak [--lanes N] [--programs N] [--lookups N] [--records N] [--per-receive N]
//        [--extra N] [--rate R] [--lose-ack R] [--seed S] [--keep DIR]
//        [--collect-kills N] [--collect-ports N]
//        [--replay KIND/SCENARIO:SEED]   (one transfer again, by the seed printed for it)

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "bench/SoakCollectKills.h"
#include "bench/SoakLane.h"

namespace {

using namespace kesta::soak;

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
    std::printf("%-18s %6d %9d %8d %6d %5d %8d %5d %5d %9s %7.1f\n", name.c_str(), row.run,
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
        else if (a == "--collect-kills")
            s.collectKills = std::max(0, std::atoi(v.c_str()));
        else if (a == "--collect-ports")
            s.collectPorts = std::max(1, std::atoi(v.c_str()));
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
                     "[--keep DIR] [--collect-kills N] [--collect-ports N] "
                     "[--replay KIND/SCENARIO:SEED]\n");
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
        add(k, Scenario::Pause, s.extra, size);
    }
    add(Kind::Receive, Scenario::Interrupt, 2 * s.extra, s.perReceive);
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
    // The receives' archive copies and the records store go under the run's folder, never
    // into the user's own.
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::printf(
        "soak: %zu transfers on %d lanes, byte faults %.3f %% (half dropped, half "
        "corrupted) both ways, %.2f %% of \"ACK\" answers lost, seed %llu\n",
        jobs.size(), s.lanes, s.rate * 100, s.loseAck * 100,
        static_cast<unsigned long long>(s.seed));
    std::fflush(stdout);

    std::optional<KillTally> kills;
    std::thread killLane;
    if (s.collectKills > 0 && s.replay.empty())
        killLane = std::thread([&] { kills = runCollectKills(s, root / "collect-kills"); });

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
    if (killLane.joinable()) killLane.join();
    if (kills && !kills->note.empty() && !s.keep.empty())
        fs::copy(root / "collect-kills", fs::path(s.keep) / "collect-kills",
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    fs::remove_all(root);

    std::printf("%-18s %6s %9s %8s %6s %5s %8s %5s %5s %9s %7s\n", "transfer", "run", "identical",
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
    bool killsWell = true;
    if (kills) {
        const KillTally& k = *kills;
        std::printf(
            "collect --watch killed %d times over %d ports (%.0f s): %ld records seen taken, "
            "%ld lost, %ld doubled in *.TXT, %ld set aside as unconfirmed (%ld of them sent "
            "again by the terminal), %ld in *.TXT not seen taken, %d staging files left, last "
            "exit %s\n",
            k.kills, k.ports, k.seconds, k.records, k.lost, k.doubled, k.aside, k.resent, k.ahead,
            k.leftovers, k.badExits == 0 ? "0" : "not 0");
        if (!k.note.empty()) std::fprintf(stderr, "soak: killed collects:\n%s", k.note.c_str());
        killsWell = k.lost == 0 && k.doubled == 0 && k.ahead == 0 && k.badExits == 0 &&
                    k.leftovers == 0 && k.note.empty();
    }
    std::printf("%.0f s in all\n", std::chrono::duration<double>(Clock::now() - started).count());
    // Done when nothing ended in a way of ours.
    return total.ours == 0 && total.lost == 0 && total.duplicated == 0 && killsWell ? 0 : 1;
}
