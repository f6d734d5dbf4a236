// KESTA_TIME_SCALE, the test aid that runs the clock of kesta-cli and t20-peer faster: a
// number from 1 to 1000 shortens every wait of the program it is given to, anything else
// leaves the real clock. The bounds are far from the times expected, so that a loaded machine
// cannot make them fail: only a setting taken or ignored wrongly does.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long peers that hear nothing take to give up, all started at once: one for each pair
// of a time-out of their own clock (--timeout-ms) and a value of KESTA_TIME_SCALE.
std::vector<milliseconds> peersGiveUpAfter(
    const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& runs) {
    writeFileBytes(dir.file("records.txt"), "x\n");
    const auto start = steady_clock::now();
    std::vector<std::unique_ptr<ChildProcess>> peers;
    for (const auto& [timeoutMs, scale] : runs) {
        peers.push_back(std::make_unique<ChildProcess>(
            ChildSetup{{KESTA_T20_PEER, "upload", "--records", dir.file("records.txt"),
                        "--timeout-ms", timeoutMs},
                       {{"KESTA_TIME_SCALE", scale}}}));
        EXPECT_TRUE(peers.back()->running()) << peers.back()->error();
    }
    std::vector<milliseconds> took;
    for (auto& peer : peers) {
        EXPECT_EQ(peer->wait(60000), 1) << "the peer ends on its time-out";
        took.push_back(std::chrono::duration_cast<milliseconds>(steady_clock::now() - start));
    }
    return took;
}

TEST(TimeScale, ANumberFrom1To1000RunsThePeersClockFasterAnythingElseLeavesItReal) {
    TempDir dir;
    // 2 s of the peer's clock: 0.2 s at ten times the speed, 0.002 s at a thousand; 200 ms
    // on a real clock take at least 200 ms.
    const std::vector<std::string> faster = {"10", "1000", "12.5"};
    const std::vector<std::string> ignored = {"", "0", "0.5", "-10", "1001", "10x", "fast"};
    std::vector<std::pair<std::string, std::string>> runs;
    for (const std::string& scale : faster) runs.emplace_back("2000", scale);
    for (const std::string& scale : ignored) runs.emplace_back("200", scale);
    const auto took = peersGiveUpAfter(dir, runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i < faster.size())
            EXPECT_LT(took[i].count(), 1500) << "KESTA_TIME_SCALE=" << runs[i].second;
        else
            EXPECT_GE(took[i].count(), 200) << "KESTA_TIME_SCALE=" << runs[i].second;
    }
}

TEST(TimeScale, KestaCliWaitsOnTheFastClockToo) {
    // A terminal that never answers: three commands of 3 s each before "Terminal is not
    // ready!", 9 s on the real clock, 0.09 s at a hundred times the speed. The peer keeps the
    // real one.
    TempDir dir;
    writeFileBytes(dir.file("ITEMS.TXT"), "A,1\r\n");
    ChildProcess peer(ChildSetup{
        {KESTA_T20_PEER, "receive-lookup", "--out", dir.file("got.txt"), "--silent-after", "0"},
        {},
        "/dev/null",
        "",
        dir.file("peer.err")});
    const auto device = peer.readLine(10000);
    ASSERT_TRUE(device) << "the peer printed no device";
    const auto start = steady_clock::now();
    ChildProcess cli(ChildSetup{{KESTA_CLI, "lookup", dir.file("ITEMS.TXT"), "--port", *device},
                                {kFasterClock},
                                "/dev/null",
                                dir.file("cli.out"),
                                dir.file("cli.err")});
    EXPECT_EQ(cli.wait(60000), 1);
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_NE(readFileBytes(dir.file("cli.err")).value_or("").find("Terminal is not ready!"),
              std::string::npos)
        << readFileBytes(dir.file("cli.err")).value_or("");
    EXPECT_LT(took.count(), 6000);
    peer.signal(SIGTERM);
    peer.wait(10000);
}

}  // namespace
}  // namespace kesta::test
