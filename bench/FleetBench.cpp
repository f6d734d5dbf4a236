// Many terminals at once: 32 pseudo-terminals, each with a t20-peer that moves its bytes at
// 115200 bit/s as a real line would, and one `kesta-cli deploy` (the program) and one
// `kesta-cli collect` (500 records from each) over all of them. For every port the time
// of its transfer (from kesta-cli's table) against the wire time of the bytes that crossed
// its line (as its peer counted them), and kesta-cli's CPU time over the run's wall time
// divided by the number of ports: what one port costs of one core.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;
using kesta::test::readFileBytes;

// Serves both as the pace handed to the peers and as the divisor of the wire time, so a change
// shifts both together.
constexpr unsigned kBps = 115200;
constexpr double kRatioAim = 1.05;
constexpr double kCpuPerPortAim = 0.01;

// One terminal that lives through both runs, so the stderr file named by err gathers the summaries
// of the deploy and the collect.
struct Peer {
    std::unique_ptr<ChildProcess> process;
    std::string device;
    std::string err;
};

// The byte counts of transfer `n` in a serving peer's summary, once it is there.
bool peerBytes(const std::string& errPath, int n, double& bytes) {
    // The bracketed number picks one transfer out of a file that can hold several; the two
    // captures are added because both directions count.
    const std::regex line("\\[" + std::to_string(n) + R"(\] .*; (\d+) bytes in, (\d+) out)");
    // The summary may reach the file after kesta-cli has ended, so this looks 200 times, 50 ms
    // apart, about 10 s in all. A file that cannot be read counts as empty.
    for (int i = 0; i < 200; ++i) {
        const std::string err = readFileBytes(errPath).value_or("");
        std::smatch m;
        if (std::regex_search(err, m, line)) {
            bytes = std::stod(m[1]) + std::stod(m[2]);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Each port's time in seconds from kesta-cli's table, in the order of the ports.
std::vector<double> tableTimes(const std::string& out) {
    std::vector<double> times;
    // Matches a time with three decimals and a last column of digits: "12.345 s  500" at the end
    // of a line gives 12.345. A row of another form adds nothing, which leaves the count short.
    const std::regex row(R"((\d+\.\d{3}) s\s+\d+\n)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator();
         ++it)
        times.push_back(std::stod((*it)[1]));
    return times;
}

struct Figures {
    std::vector<double> ratios;
    double cpuPerPort = 0;
    double wall = 0;
};

// Runs kesta-cli once over all peers and fills f; transfer is the number each peer gives this run
// in its own summary. On false the figures are incomplete and the reason is on stderr.
bool runFleet(const std::string& what, std::vector<std::string> args, std::vector<Peer>& peers,
              int transfer, const fs::path& dir, Figures& f) {
    args.insert(args.begin(), KESTA_CLI);
    for (const Peer& p : peers) {
        args.push_back("--port");
        args.push_back(p.device);
    }
    const auto start = std::chrono::steady_clock::now();
    ChildProcess cli(
        ChildSetup{args, {}, "/dev/null", (dir / "cli.out").string(), (dir / "cli.err").string()});
    // Waits at most five minutes. Without an exit status by then, the empty result also differs
    // from 0 and takes the failure branch.
    const auto status = cli.wait(300000);
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string out = readFileBytes((dir / "cli.out").string()).value_or("");
    if (status != 0) {
        std::fprintf(stderr, "%s failed:\n%s%s", what.c_str(), out.c_str(),
                     readFileBytes((dir / "cli.err").string()).value_or("").c_str());
        return false;
    }
    // With 1.6 s of CPU time in 10 s of wall time over 32 ports this is 0.005, half a percent of a
    // core.
    f.cpuPerPort = cli.cpuSeconds() / f.wall / static_cast<double>(peers.size());
    const std::vector<double> times = tableTimes(out);
    // Times and peers are matched by index alone, so a missing row would give later ports the
    // wrong times.
    if (times.size() != peers.size()) {
        std::fprintf(stderr, "%s: no time for every port in\n%s", what.c_str(), out.c_str());
        return false;
    }
    for (std::size_t i = 0; i < peers.size(); ++i) {
        double bytes = 0;
        if (!peerBytes(peers[i].err, transfer, bytes)) {
            std::fprintf(stderr, "%s: no byte counts from the peer of %s\n", what.c_str(),
                         peers[i].device.c_str());
            return false;
        }
        // A byte costs ten bit times on the line: 11520 bytes need 1 s, so a measured 1.03 s gives
        // a ratio of 1.03.
        f.ratios.push_back(times[i] / (bytes * 10 / kBps));
        if (std::getenv("FLEET_BENCH_VERBOSE"))
            std::printf("  %s %s: %.3f s for %.0f bytes, wire %.3f s\n", what.c_str(),
                        peers[i].device.c_str(), times[i], bytes, bytes * 10 / kBps);
    }
    return true;
}

// Sorts its own copy of the figures. The ratios must not be empty, which main ensures with at
// least one port. For 32 ports the median is the entry at index 16, the upper of the middle two.
bool report(const std::string& what, Figures f) {
    std::sort(f.ratios.begin(), f.ratios.end());
    const double worst = f.ratios.back();
    // The slowest port decides, so one late line misses the aim even when the median is good.
    const bool met = worst <= kRatioAim && f.cpuPerPort <= kCpuPerPortAim;
    std::printf(
        "%-8s %3zu ports  wall %6.2f s  ratio min %.3f  median %.3f  max %.3f (aim <= "
        "%.2f)  cpu %.3f%% of a core per port (aim <= %.0f%%): %s\n",
        what.c_str(), f.ratios.size(), f.wall, f.ratios.front(), f.ratios[f.ratios.size() / 2],
        worst, kRatioAim, f.cpuPerPort * 100, kCpuPerPortAim * 100, met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const int ports = argc > 1 ? std::max(1, std::atoi(argv[1])) : 32;
    const fs::path dir = fs::temp_directory_path() / ("kesta-fleet-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The receives' archive copies and the records store go under the run's folder, never
    // into the user's own.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    kesta::ApplicationTemplate t{};
    kesta::newTemplate(t);
    t.startFrom = 11;
    const std::string design = (dir / "design.atx").string();
    std::string records;
    for (int i = 0; i < 500; ++i)
        records += "ITEM" + std::to_string(100000 + i) + ";12;4006381333931\n";
    kesta::test::writeFileBytes((dir / "records.txt").string(), records);
    if (!kesta::writeTemplateFile(t, design)) return 1;

    std::vector<Peer> peers(static_cast<std::size_t>(ports));
    for (int i = 0; i < ports; ++i) {
        Peer& p = peers[static_cast<std::size_t>(i)];
        const fs::path own = dir / ("t" + std::to_string(i));
        fs::create_directories(own);
        p.err = (own / "peer.err").string();
        p.process = std::make_unique<ChildProcess>(
            ChildSetup{{KESTA_T20_PEER, "--serve", "--out-dir", own.string(), "--records",
                        (dir / "records.txt").string(), "--pace", std::to_string(kBps)},
                       {},
                       "/dev/null",
                       "",
                       p.err});
        auto device = p.process->readLine(10000);
        if (!device) return 1;
        p.device = *device;
    }
    std::printf("%d pseudo-terminals, each with a t20-peer pacing its line at %u bit/s\n", ports,
                kBps);
    bool met = true;
    Figures deploy, collect;
    if (!runFleet("deploy", {"deploy", design}, peers, 1, dir, deploy)) return 1;
    met &= report("deploy", deploy);
    if (!runFleet("collect", {"collect", "--archive", (dir / "archive").string()}, peers, 2, dir,
                  collect))
        return 1;
    met &= report("collect", collect);
    for (Peer& p : peers) p.process->signal(SIGINT);
    for (Peer& p : peers) p.process->wait(10000);
    fs::remove_all(dir);
    return met ? 0 : 1;
}
