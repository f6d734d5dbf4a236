/*
 * Runs one timed transfer between two child processes and turns their exit statuses, output files
 * and resource counts into a single result. The peer starts first because its first output line
 * names the device the receiver must open. Both are waited for before the peer's summary and the
 * received file are read, since the verdict and the wire time rest on their final contents.
 */
#include "bench/PacedReceive.h"

#include <sys/vfs.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "tests/support/ChildProcess.h"

namespace kesta::bench {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::ChildSetup;
using test::readFileBytes;

std::string filesystemOf(const fs::path& folder) {
    struct statfs st {};
    if (::statfs(folder.c_str(), &st) != 0) return "?";
    switch (static_cast<unsigned long>(st.f_type)) {
        // ext2 and ext3 share this magic number, so they are reported as ext4 too.
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x9123683E: return "btrfs";
        case 0x58465342: return "xfs";
    }
    return "other";
}

PacedReceive pacedReceive(const fs::path& dir, const std::string& cli, const std::string& records,
                          const std::string& expected, const std::string& out, unsigned bps,
                          const std::vector<std::string>& extra) {
    PacedReceive run;
    const std::string peerErr = (dir / "peer.err").string();
    const std::string cliErr = (dir / "cli.err").string();
    // A file left by an earlier run could otherwise pass for this run's result.
    fs::remove(out);
    ChildProcess peer(
        ChildSetup{{KESTA_T20_PEER, "upload", "--records", records, "--pace", std::to_string(bps)},
                   {},
                   "/dev/null",
                   "",
                   peerErr});
    const auto device = peer.readLine(10000);
    if (!device) {
        std::fprintf(stderr, "t20-peer gave no device: %s\n", peer.error().c_str());
        return run;
    }
    std::vector<std::string> argv = {cli,       "receive",          out, "--port", *device,
                                     "--speed", std::to_string(bps)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // The clock starts after the peer is ready, so wall time covers the receiver's own start-up
    // but not the peer's.
    const auto start = std::chrono::steady_clock::now();
    ChildProcess receive(ChildSetup{argv, {}, "/dev/null", (dir / "cli.out").string(), cliErr});
    const auto status = receive.wait(600000);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = receive.cpuSeconds();
    run.wakeUps = receive.wakeUps();
    const auto peerStatus = peer.wait(15000);
    run.peerSummary = readFileBytes(peerErr).value_or("");
    const bool whole = readFileBytes(out).value_or("") == expected;
    fs::remove(out);
    std::smatch bytes;
    const bool counted =
        std::regex_search(run.peerSummary, bytes, std::regex(R"((\d+) bytes in, (\d+) out)"));
    // Ten bits a byte: 11500 bytes in and 20 out at 115200 give 11520 * 10 / 115200 = 1 second.
    // Without a summary it stays 0.
    if (counted) run.wireSeconds = (std::stod(bytes[1]) + std::stod(bytes[2])) * 10 / bps;
    // A wait that yields no status compares unequal to 0, so a timeout counts as failure.
    run.ok = status == 0 && peerStatus == 0 && whole && counted;
    if (!run.ok)
        std::fprintf(stderr, "receive failed%s: %s%s\n", whole ? "" : " (data file differs)",
                     readFileBytes(cliErr).value_or("").c_str(), run.peerSummary.c_str());
    return run;
}

}  // namespace kesta::bench
