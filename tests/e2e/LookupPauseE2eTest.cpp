// kesta-cli lookup against t20-peer that stops before one line, over a pseudo-terminal: a
// stop shorter than the 3-second wait costs nothing; a longer one makes the peer take the
// resent line twice, and the download says so instead of calling itself complete. Sent
// again, the file arrives line for line.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;
const std::string kTakenTwice =
    "Error on downloading!\nThe terminal answered late and may hold a line twice; the file "
    "must be sent again.";

class LookupPauseE2e : public ::testing::Test {
protected:
    void SetUp() override {
        std::string file;
        for (int i = 0; i < 12; ++i) {
            const std::string line =
                "ITEM" + std::to_string(100 + i) + ",Part " + std::to_string(i);
            file += line + (i % 3 ? "\n" : "\r\n");  // Linux and Windows line ends mixed
            expected_ += line + "\r\n";
        }
        writeFileBytes(path("ITEMS.TXT"), file);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Starts the peer stopping before line `pauseAt` for `pauseMs`, runs kesta-cli lookup
    // against it; kesta-cli's exit status. `fast`: both on the fast clock.
    int send(const std::string& pauseAt, const std::string& pauseMs, const std::string& retries,
             bool fast = false) {
        std::vector<std::pair<std::string, std::string>> env;
        if (fast) env.push_back(kFastClock);
        peer_ = std::make_unique<ChildProcess>(
            ChildSetup{{KESTA_T20_PEER, "receive-lookup", "--out", path("got.txt"), "--pause-at",
                        pauseAt, "--pause-ms", pauseMs},
                       env,
                       "/dev/null",
                       "",
                       path("peer.err")});
        EXPECT_TRUE(peer_->running()) << peer_->error();
        const auto device = peer_->readLine(10000);
        EXPECT_TRUE(device && device->rfind("/dev/", 0) == 0) << device.value_or("nothing");
        ChildProcess cli(
            ChildSetup{{KESTA_CLI, "lookup", path("ITEMS.TXT"), "--port", device.value_or(""),
                        "--speed", "115200", "--retries", retries},
                       env,
                       "/dev/null",
                       path("cli.out"),
                       path("cli.err")});
        EXPECT_TRUE(cli.running()) << cli.error();
        return cli.wait(kWaitMs).value_or(-1);
    }
    std::string cliErr() const { return readFileBytes(path("cli.err")).value_or(""); }
    int peerStatus() {
        auto status = peer_->wait(15000);
        if (!status) peer_->signal(SIGKILL);
        return status.value_or(-1);
    }

    TempDir tempDir_;
    fs::path dir_{tempDir_.path()};
    std::string expected_;
    std::unique_ptr<ChildProcess> peer_;
};

TEST_F(LookupPauseE2e, AStopShorterThanTheWaitCostsNothing) {
    EXPECT_EQ(send("5", "1500", "0", true), 0) << cliErr();
    EXPECT_NE(cliErr().find("Downloaded completely!"), std::string::npos) << cliErr();
    EXPECT_EQ(cliErr().find("Error"), std::string::npos) << cliErr();
    EXPECT_EQ(peerStatus(), 0);
    EXPECT_EQ(readFileBytes(path("got.txt")), expected_);
}

// On the real clock: the 3-second wait itself runs out, half a second before the answer.
TEST_F(LookupPauseE2e, AStopLongerThanTheWaitIsNeverCalledComplete) {
    EXPECT_EQ(send("5", "3500", "0"), 1) << cliErr();
    EXPECT_NE(cliErr().find(kTakenTwice), std::string::npos) << cliErr();
    EXPECT_EQ(cliErr().find("Downloaded completely!"), std::string::npos) << cliErr();
    peerStatus();
    // The peer never got to "OVER": it holds no file that could pass for the lookup file.
    EXPECT_FALSE(fs::exists(path("got.txt")));
}

TEST_F(LookupPauseE2e, SentAgainAfterALongStopTheFileArrivesLineForLine) {
    EXPECT_EQ(send("5", "4000", "1", true), 0) << cliErr();
    const std::string err = cliErr();
    const auto late = err.find(kTakenTwice);
    EXPECT_NE(late, std::string::npos) << err;
    EXPECT_NE(err.find("Downloaded completely!", late), std::string::npos) << err;
    EXPECT_EQ(peerStatus(), 0);
    EXPECT_EQ(readFileBytes(path("got.txt")), expected_);
}

}  // namespace
}  // namespace kesta::test
