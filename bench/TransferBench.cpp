// A program download and a receive over a pseudo-terminal with t20-peer moving the bytes at
// the line speed, as a real line would. Prints the wall time of `kesta-cli download` and of
// `kesta-cli receive` against the wire time of the bytes that crossed the line, and
// kesta-cli's CPU time as a share of the wall time: the first shows what the protocol (and,
// for the receive, the durable write of every record before its "ACK") loses to waiting, the
// second that the waits sleep.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bench/PacedReceive.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using kesta::bench::filesystemOf;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;

// Upper bound for the median of wall time over wire time, used by the download and the receive
// alike. A transfer whose bytes need 10 s on the line may take 10.5 s from start to exit of
// kesta-cli.
constexpr double kRatioAim = 1.05;
// Upper bound for the median of CPU time over wall time. A speed or folder counts as met when this
// bound and kRatioAim both hold.
constexpr double kCpuShareAim = 0.02;

// Figures of one transfer. `ok` starts false and stays so on each early return, so callers check
// it before they divide by wireSeconds, which is still 0 when the peer's byte counts could not be
// read.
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
    // The peer has to start first: it prints the name of the device that kesta-cli is then told to
    // open. Its stderr goes to a file because the byte counts are picked out of it after the
    // transfer.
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
    // The clock starts once the device is known, so the peer's start-up is left out, while the
    // start and exit of kesta-cli are part of the wall time.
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
    // Read after the wait for the peer, so that what it wrote on its way out is in the file. An
    // unreadable file becomes an empty text, which the pattern below rejects, and the run ends as
    // failed.
    const std::string summary = kesta::test::readFileBytes(errPath).value_or("");
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(R"((\d+) bytes in, (\d+) out)"))) {
        std::fprintf(stderr, "no byte counts in the peer's summary: %s\n", summary.c_str());
        return run;
    }
    // Both directions are added, which fits a line where the ends take turns. A summary with
    // "14000 bytes in, 400 out" gives 14400 bytes, or 1.25 s at 115200 bit/s.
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

// One receive of the records in `records` at `bps`: the peer uploads them at the line speed
// and kesta-cli writes each one durably into `dataFolder` before its "ACK".
Run receiveOnce(const fs::path& dir, const std::string& records, const std::string& expected,
                const fs::path& dataFolder, unsigned bps) {
    const kesta::bench::PacedReceive r = kesta::bench::pacedReceive(
        dir, KESTA_CLI, records, expected, (dataFolder / "kesta-bench-OUT.TXT").string(), bps);
    Run run;
    run.wallSeconds = r.wallSeconds;
    run.wireSeconds = r.wireSeconds;
    run.cpuSeconds = r.cpuSeconds;
    run.ok = r.ok;
    return run;
}

// 5,000 records of a stock count (code, quantity, place) received at 115200 bit/s, the data
// file on the disk of the temporary folder and, where there is one, in memory (/dev/shm):
// the first shows what fdatasync costs on this machine's disk.
bool benchReceive(const fs::path& dir, int runs) {
    constexpr unsigned kBps = 115200;
    constexpr int kRecords = 5000;
    std::string text, expected;
    for (int i = 0; i < kRecords; ++i) {
        char record[64];
        // For i = 100 this gives "4006381300100,4,A-20": the quantity runs from 1 to 97 and the
        // place from 00 to 39. The longest record has 21 characters, well within the buffer.
        std::snprintf(record, sizeof record, "40063813%05d,%d,A-%02d", i, i % 97 + 1, i % 40);
        // The same records are kept with two line ends: LF in the file handed to the peer, CR LF
        // in the text that the received file has to match.
        text += std::string(record) + "\n";
        expected += std::string(record) + "\r\n";
    }
    const std::string records = (dir / "records.txt").string();
    kesta::test::writeFileBytes(records, text);
    std::vector<fs::path> folders = {fs::temp_directory_path()};
    if (::access("/dev/shm", W_OK) == 0) folders.push_back("/dev/shm");

    std::printf("\nreceive of %d records at %u bit/s, every record made durable before its ACK\n",
                kRecords, kBps);
    std::printf("%-22s %4s %9s %9s %7s %9s %9s\n", "data file on", "run", "wall s", "wire s",
                "ratio", "cpu ms", "cpu share");
    bool allMet = true;
    for (const fs::path& folder : folders) {
        const std::string where = folder.string() + " (" + filesystemOf(folder) + ")";
        std::vector<double> ratios, shares;
        for (int i = 1; i <= runs; ++i) {
            Run r = receiveOnce(dir, records, expected, folder, kBps);
            // One failed receive ends the whole part without a median, since its times say nothing
            // about speed.
            if (!r.ok) return false;
            ratios.push_back(r.wallSeconds / r.wireSeconds);
            shares.push_back(r.cpuSeconds / r.wallSeconds);
            std::printf("%-22s %4d %9.3f %9.3f %7.3f %9.1f %8.2f%%\n", where.c_str(), i,
                        r.wallSeconds, r.wireSeconds, ratios.back(), r.cpuSeconds * 1000,
                        shares.back() * 100);
        }
        // Sorting puts the minimum first, the maximum last and the median at size / 2: the second
        // of three runs, or the upper of the middle two for an even number. main asks for at least
        // one run, so the lists are not empty here.
        std::sort(ratios.begin(), ratios.end());
        std::sort(shares.begin(), shares.end());
        const double median = ratios[ratios.size() / 2];
        // The CPU share is judged too, though the summary line below shows only the ratio. "NOT
        // met" beside a ratio within the aim therefore means that the share was too high.
        const bool met = median <= kRatioAim && shares[shares.size() / 2] <= kCpuShareAim;
        allMet &= met;
        std::printf("%-22s ratio min %.3f, median %.3f, max %.3f (aim <= %.2f): %s\n",
                    where.c_str(), ratios.front(), median, ratios.back(), kRatioAim,
                    met ? "met" : "NOT met");
    }
    return allMet;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (runs < 1) runs = 1;
    // "download" or "receive" runs that part alone.
    const std::string only = argc > 2 ? argv[2] : "";
    const fs::path dir = fs::temp_directory_path() / ("kesta-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The receives' archive copies and the records store go under the run's folder, never
    // into the user's own.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    kesta::ApplicationTemplate t{};
    kesta::newTemplate(t);
    const std::string design = (dir / "design.atx").string();
    if (!kesta::writeTemplateFile(t, design)) {
        std::fprintf(stderr, "cannot write %s\n", design.c_str());
        return 1;
    }

    bool allMet = true;
    if (only == "receive") {
        allMet = benchReceive(dir, runs);
        fs::remove_all(dir);
        return allMet ? 0 : 1;
    }
    std::printf("program download over a pseudo-terminal, t20-peer pacing the line\n");
    std::printf("%8s %4s %9s %9s %7s %9s %9s\n", "bps", "run", "wall s", "wire s", "ratio",
                "cpu ms", "cpu share");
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
    if (only != "download") allMet &= benchReceive(dir, runs);
    fs::remove_all(dir);
    return allMet ? 0 : 1;
}
