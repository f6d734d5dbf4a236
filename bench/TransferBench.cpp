// A program download over a pseudo-terminal with t20-peer moving the bytes at the line
// speed, as a real line would. Prints the wall time of `kesta-cli download` against the wire
// time of the bytes that crossed the line, and kesta-cli's CPU time as a share of the wall
// time: the first shows what the protocol loses to waiting, the second that the waits sleep.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/e2e/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;

constexpr double kRatioAim = 1.05;
constexpr double kCpuShareAim = 0.02;

struct Run {
    double wallSeconds = 0;
    double wireSeconds = 0;
    double cpuSeconds = 0;
    bool ok = false;
};

// One download at `bps`, both ends paced by the peer.
Run downloadOnce(const fs::path& dir, const std::string& design, unsigned bps) {
    Run run;
    const std::string errPath = (dir / "peer.err").string();
    ChildProcess peer(ChildSetup{{KESTA_T20_PEER, "receive-program", "--out",
                                  (dir / "image.bin").string(), "--pace", std::to_string(bps)},
                                 {},
                                 "/dev/null",
                                 "",
                                 errPath});
    auto device = peer.readLine(10000);
    if (!device) {
        std::fprintf(stderr, "t20-peer gave no device: %s\n", peer.error().c_str());
        return run;
    }
    const auto start = std::chrono::steady_clock::now();
    ChildProcess cli(ChildSetup{
        {KESTA_CLI, "download", design, "--port", *device, "--speed", std::to_string(bps)},
        {},
        "/dev/null",
        (dir / "cli.out").string(),
        (dir / "cli.err").string()});
    auto status = cli.wait(120000);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = cli.cpuSeconds();
    auto peerStatus = peer.wait(15000);
    const std::string summary = kesta::test::readFileBytes(errPath).value_or("");
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(R"((\d+) bytes in, (\d+) out)"))) {
        std::fprintf(stderr, "no byte counts in the peer's summary: %s\n", summary.c_str());
        return run;
    }
    const double bytes = std::stod(m[1]) + std::stod(m[2]);
    run.wireSeconds = bytes * 10 / bps;  // 8N1: ten bits a byte
    run.ok = status == 0 && peerStatus == 0;
    if (!run.ok) {
        std::fprintf(stderr, "download failed: %s%s",
                     kesta::test::readFileBytes((dir / "cli.err").string()).value_or("").c_str(),
                     summary.c_str());
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1) runs = 1;
    const fs::path dir = fs::temp_directory_path() / ("kesta-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    kesta::ApplicationTemplate t{};
    kesta::newTemplate(t);
    const std::string design = (dir / "design.atx").string();
    if (!kesta::writeTemplateFile(t, design)) {
        std::fprintf(stderr, "cannot write %s\n", design.c_str());
        return 1;
    }

    std::printf("program download over a pseudo-terminal, t20-peer pacing the line\n");
    std::printf("%8s %4s %9s %9s %7s %9s %9s\n", "bps", "run", "wall s", "wire s", "ratio",
                "cpu ms", "cpu share");
    bool allMet = true;
    for (unsigned bps : {115200u, 9600u}) {
        std::vector<double> ratios, shares;
        const int n = bps == 9600 ? 1 : runs;  // one 9600 run alone takes 12 s
        for (int i = 1; i <= n; ++i) {
            Run r = downloadOnce(dir, design, bps);
            if (!r.ok) {
                fs::remove_all(dir);
                return 1;
            }
            const double ratio = r.wallSeconds / r.wireSeconds;
            const double share = r.cpuSeconds / r.wallSeconds;
            ratios.push_back(ratio);
            shares.push_back(share);
            std::printf("%8u %4d %9.3f %9.3f %7.3f %9.1f %8.2f%%\n", bps, i, r.wallSeconds,
                        r.wireSeconds, ratio, r.cpuSeconds * 1000, share * 100);
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(shares.begin(), shares.end());
        const double ratio = ratios[ratios.size() / 2];
        const double share = shares[shares.size() / 2];
        const bool met = ratio <= kRatioAim && share <= kCpuShareAim;
        allMet &= met;
        std::printf("%8u  median ratio %.3f (aim <= %.2f), cpu share %.2f%% (aim <= %.0f%%): %s\n",
                    bps, ratio, kRatioAim, share * 100, kCpuShareAim * 100,
                    met ? "met" : "NOT met");
    }
    fs::remove_all(dir);
    return allMet ? 0 : 1;
}
