// kesta-cli receive over a pseudo-terminal against t20-peer when the terminal stops for a
// while, and when the receive itself is stopped by a signal or killed: every record the peer
// was told is taken is in the data file, or in the .partial file a kill leaves, which then
// refuses the next receive to that name until it is moved.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// Lets t20-peer upload numbered records to a kesta-cli receive and compares the accounts of one
// transfer: the peer's summary, kesta-cli's messages and the file on disk. startUpload() returns
// the device that startReceive() needs. The signal tests watch the .partial file grow to know that
// the transfer is under way, and peerSummary() is called once the receive has ended, because it
// waits for the peer and kills one that does not stop.
constexpr int kStartMs = 10000;
constexpr int kRunMs = 120000;

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// "upload: ..., 12 of 200 records taken, ..." -> 12
int recordsTaken(const std::string& peerSummary) {
    std::smatch m;
    // -1 keeps a summary without a count apart from a true count of 0.
    if (!std::regex_search(peerSummary, m, std::regex("(\\d+) of \\d+ records taken"))) return -1;
    return std::stoi(m[1]);
}

class ReceiveStopTest : public ::testing::Test {
protected:
    // kesta-cli is let go before the peer whose device it uses, and both before the temporary
    // folder.
    void TearDown() override {
        cli_.reset();
        peer_.reset();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes `count` records and starts the peer uploading them; returns its device. Its
    // files, and the receive's, are named after `name`, so that several lines can run at once.
    std::string startUpload(int count, std::vector<std::string> extra,
                            const std::string& name = "") {
        records_.clear();
        std::string text;
        for (int i = 0; i < count; ++i) {
            records_.push_back("record " + std::to_string(i) + " of the day");
            text += records_.back() + "\n";
        }
        writeFileBytes(path(name + "records.txt"), text);
        std::vector<std::string> args = {KESTA_T20_PEER, "upload", "--records",
                                         path(name + "records.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        peer_ = std::make_unique<ChildProcess>(
            ChildSetup{args, clock_, "/dev/null", "", path(name + "peer.err")});
        auto device = peer_->readLine(kStartMs);
        EXPECT_TRUE(device) << "the peer printed no device";
        return device.value_or("");
    }
    void startReceive(const std::string& device, const std::string& out,
                      const std::string& name = "") {
        cli_ =
            std::make_unique<ChildProcess>(ChildSetup{{KESTA_CLI, "receive", out, "--port", device},
                                                      clock_,
                                                      "/dev/null",
                                                      "",
                                                      path(name + "cli.err")});
        ASSERT_TRUE(cli_->running()) << cli_->error();
    }
    std::string peerSummary(const std::string& name = "") {
        if (!peer_->wait(15000)) peer_->signal(SIGKILL);
        peer_->wait(15000);
        return readFileBytes(path(name + "peer.err")).value_or("");
    }
    std::string cliErr(const std::string& name = "") const {
        return readFileBytes(path(name + "cli.err")).value_or("");
    }
    std::string firstRecords(std::size_t n) const {
        std::string text;
        for (std::size_t i = 0; i < n && i < records_.size(); ++i) text += records_[i] + "\r\n";
        return text;
    }
    // Waits (bounded) until `file` holds at least `lines` lines.
    bool waitForLines(const std::string& file, std::size_t lines) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = readFileBytes(file).value_or("");
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir tempDir_;
    fs::path dir_{tempDir_.path()};
    std::vector<std::string> records_;
    std::unique_ptr<ChildProcess> peer_;
    std::unique_ptr<ChildProcess> cli_;
    std::vector<std::pair<std::string, std::string>> clock_;  // for both ends
};

TEST_F(ReceiveStopTest, ATerminalThatStopsAndGoesOnLosesNothingAndTheReceiveCompletes) {
    struct Case {
        const char* at;
        const char* ms;
        bool fast;
    };
    // In the middle, before the last record, and before "OVER"; the last on the real clock.
    // The three terminals stop at once, each on its own line with its own receive.
    const std::vector<Case> cases = {
        {"3", "2500", true}, {"7", "4000", true}, {"8", "1500", false}};
    auto nameOf = [](const Case& c) { return std::string("pause-before-") + c.at + "."; };
    std::vector<std::unique_ptr<ChildProcess>> peers, receives;
    for (const Case& c : cases) {
        clock_.clear();
        if (c.fast) clock_.push_back(kFastClock);
        const std::string name = nameOf(c);
        const std::string device = startUpload(8, {"--pause-at", c.at, "--pause-ms", c.ms}, name);
        startReceive(device, path(name + "OUT.TXT"), name);
        peers.push_back(std::move(peer_));
        receives.push_back(std::move(cli_));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("pause before ") + c.at + " for " + c.ms + " ms");
        const std::string name = nameOf(c);
        peer_ = std::move(peers[i]);
        cli_ = std::move(receives[i]);
        EXPECT_EQ(cli_->wait(kRunMs), 0) << cliErr(name);
        EXPECT_TRUE(contains(cliErr(name), "Done : 8 records received.")) << cliErr(name);
        const std::string summary = peerSummary(name);
        EXPECT_EQ(peer_->wait(0), 0) << summary;
        EXPECT_EQ(recordsTaken(summary), 8) << summary;
        EXPECT_TRUE(contains(summary, "1 pause")) << summary;
        EXPECT_EQ(readFileBytes(path(name + "OUT.TXT")), firstRecords(8));
    }
}

TEST_F(ReceiveStopTest, ASignalEndsTheReceiveWithItsRecordsInTheDataFile) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case& c :
         {Case{SIGINT, "Interrupt"}, Case{SIGTERM, "Terminated"}, Case{SIGHUP, "Hangup"}}) {
        SCOPED_TRACE(c.name);
        const std::string out = path("OUT.TXT");
        // At 4800 bit/s the 300 records take about 20 s, 2 s on the fast clock: the signal
        // comes in the middle.
        clock_ = {kFastClock};
        startReceive(startUpload(300, {"--pace", "4800"}), out);
        ASSERT_TRUE(waitForLines(out + ".partial", 5));
        cli_->signal(c.signal);
        EXPECT_EQ(cli_->wait(kRunMs), 128 + c.signal) << cliErr();
        std::smatch m;
        const std::string err = cliErr();
        ASSERT_TRUE(std::regex_search(err, m,
                                      std::regex(std::string("receive stopped \\(") + c.name +
                                                 "\\): (\\d+) records received, in " + out)))
            << err;
        const auto received = static_cast<std::size_t>(std::stoi(m[1]));
        const int taken = recordsTaken(peerSummary());
        EXPECT_GE(static_cast<int>(received), taken);
        EXPECT_GE(taken, 5);
        EXPECT_EQ(readFileBytes(out), firstRecords(received));
        EXPECT_FALSE(fs::exists(out + ".partial"));
        fs::remove(out);
    }
}

TEST_F(ReceiveStopTest, AKilledReceiveLeavesItsRecordsInThePartialFileWhichRefusesTheNextOne) {
    const std::string out = path("OUT.TXT");
    clock_ = {kFastClock};
    startReceive(startUpload(300, {"--pace", "4800"}), out);
    ASSERT_TRUE(waitForLines(out + ".partial", 5));
    cli_->signal(SIGKILL);
    EXPECT_EQ(cli_->wait(kRunMs), 128 + SIGKILL);
    const int taken = recordsTaken(peerSummary());
    const std::string partial = readFileBytes(out + ".partial").value_or("");
    const auto lines = static_cast<std::size_t>(std::count(partial.begin(), partial.end(), '\n'));
    EXPECT_GE(static_cast<int>(lines), taken) << "every record the peer saw taken is kept";
    EXPECT_EQ(partial, firstRecords(lines));
    EXPECT_FALSE(fs::exists(out));

    // The next receive to that name stops before it opens any port.
    startReceive("/dev/null", out);
    EXPECT_EQ(cli_->wait(kRunMs), 1);
    EXPECT_TRUE(contains(cliErr(), "File open/create failed!\n" + out +
                                       ".partial is left from a receive that did not end"))
        << cliErr();
    // It keeps every answered record there; a record that was written but not yet answered
    // when the kill came is set aside in .unconfirmed, not lost.
    const std::string kept = readFileBytes(out + ".partial").value_or("");
    const auto keptLines = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n'));
    EXPECT_GE(static_cast<int>(keptLines), taken);
    EXPECT_EQ(kept, firstRecords(keptLines));
    EXPECT_EQ(kept + readFileBytes(out + ".unconfirmed").value_or(""), partial);
}

}  // namespace
}  // namespace kesta::test
