// Many ports at once: every port its own transfer, the failed one retried alone, the table.

#include <gtest/gtest.h>

#include <fstream>

#include "link/DownloadProtocol.h"
#include "link/PortFleet.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Three terminals: the first two answer everything, the third is silent on its first
// attempt and answers from its second.
struct Fleet {
    // The vectors hold three elements from the start, and element i belongs to port i alone. The
    // transfers get references into clocks and progress, so neither vector may grow or be moved
    // while a fleet runs.
    std::vector<link::VirtualClock> clocks = std::vector<link::VirtualClock>(3);
    std::vector<std::vector<std::string>> written = std::vector<std::vector<std::string>>(3);
    // The device path the port had open at its last write, which shows that each transfer reached
    // its own target.
    std::vector<std::string> devices = std::vector<std::string>(3);
    std::vector<RecordingProgress> progress = std::vector<RecordingProgress>(3);
    // The middle target has an empty name on purpose: its outcome must then show the device path
    // instead.
    std::vector<link::TransferTarget> targets = {
        {"/dev/pts/10", 0, false, "COM1"},
        {"/dev/pts/11", 0, false, ""},
        {"/dev/pts/12", 0, false, "COM3"},
    };

    // The callbacks hold a pointer to this Fleet, so it must stay in place for as long as the
    // returned options are in use.
    link::FleetOptions options() {
        link::FleetOptions o;
        o.makePort = [this](std::size_t i) {
            auto port = std::make_unique<ScriptedPort>(clocks[i]);
            ScriptedPort* p = port.get();
            // The raw pointer stays valid because the callback belongs to the very port it points
            // to. p->writes already counts the current write, so the fourth command is the first
            // one the third terminal answers.
            p->onWrite = [this, p, i](const Bytes& w) {
                written[i].emplace_back(w.begin(), w.end());
                devices[i] = p->device;
                // The third terminal wakes up once its first three commands went unanswered.
                if (i == 2 && p->writes.size() <= 3) return;
                p->arrive("ACK\r", 2);
            };
            return port;
        };
        // The reference return type is needed: a deduced type would be a copy, not the clock that
        // the scripted port runs on.
        o.clockFor = [this](std::size_t i) -> link::Clock& { return clocks[i]; };
        o.progressFor = [this](std::size_t i) -> ui::Progress& { return progress[i]; };
        return o;
    }
};

TEST(PortFleet, EveryPortRunsItsOwnTransferAndOnlyTheFailedOneIsRetried) {
    TempDir dir;
    const std::string file = dir.file("L.TXT");
    std::ofstream(file, std::ios::binary) << "A1\r\n";
    Fleet fleet;
    link::FleetOptions options = fleet.options();
    // Two retries allow three attempts. The third port needs only two of them, so the run must
    // also stop at the first success.
    options.retries = 2;
    // Each port appends its attempt number to its own string, so "12" reads as attempt 1, then
    // attempt 2. The count of p->writes must live through both attempts, or the third terminal
    // would be silent again.
    std::vector<std::string> opened(3);
    auto work = [&](std::size_t i, link::LinkContext& ctx, int attempt) {
        link::DownloadRequest r;
        r.kind = link::DownloadKind::LookupFile;
        r.target = fleet.targets[i];
        r.lookupPath = file;
        opened[i] += std::to_string(attempt);
        return link::downloadToTerminal(ctx, r);
    };
    const auto outcomes = link::runOnEveryPort(fleet.targets, work, options);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(opened, (std::vector<std::string>{"1", "1", "12"}));
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outcomes[i].ok);
        EXPECT_EQ(outcomes[i].device, fleet.targets[i].device);
        EXPECT_EQ(fleet.devices[i], fleet.targets[i].device);
        EXPECT_EQ(outcomes[i].result, "Downloaded completely!");
        EXPECT_EQ(outcomes[i].messages, std::vector<std::string>{"Downloaded completely!"});
    }
    EXPECT_EQ(outcomes[0].port, "COM1");
    EXPECT_EQ(outcomes[1].port, "/dev/pts/11");
    EXPECT_EQ(outcomes[2].attempts, 2);
    EXPECT_EQ(outcomes[0].attempts, 1);
    // The third port's first attempt: three commands, each waited for in vain; then the
    // second attempt from its command word.
    EXPECT_EQ(fleet.written[2],
              (std::vector<std::string>{"DAVENT\r", "DAVENT\r", "DAVENT\r", "DAVENT\r",
                                        std::string("A1\x00r\r", 5), "OVER\r"}));
    // Three unanswered commands at 3 s each make 9000 ms. This is virtual time, and a slow port
    // adds nothing to the figure of another.
    EXPECT_GE(outcomes[2].ms, 9000u);
    EXPECT_LT(outcomes[0].ms, 1000u);
}

TEST(PortFleet, APortStillFailingAfterItsRetriesKeepsItsMessage) {
    TempDir dir;
    const std::string file = dir.file("L.TXT");
    std::ofstream(file, std::ios::binary) << "A1\r\n";
    Fleet fleet;
    link::FleetOptions options = fleet.options();
    // With no retries the silent third terminal gets one attempt, which ends before the write that
    // would wake it.
    options.retries = 0;
    auto work = [&](std::size_t i, link::LinkContext& ctx, int) {
        link::DownloadRequest r;
        r.kind = link::DownloadKind::LookupFile;
        r.target = fleet.targets[i];
        r.lookupPath = file;
        return link::downloadToTerminal(ctx, r);
    };
    auto outcomes = link::runOnEveryPort(fleet.targets, work, options);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[2].ok);
    EXPECT_EQ(outcomes[2].attempts, 1);
    // The one message is flattened for the table, its parts joined by " | ". The 9 s are three
    // waits of 3 s.
    EXPECT_EQ(outcomes[2].result, "Terminal is not ready! | No answer from " +
                                      fleet.targets[2].label() +
                                      " in 9 s; is the terminal on its download screen and the "
                                      "cable plugged in?");
    // The retry question was answered No without a word: nobody sits at a port.
    ASSERT_EQ(outcomes[2].messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(outcomes[2].messages[0].rfind("Terminal is not ready!", 0), 0u);
}

TEST(PortFleet, TableHasAColumnEachAndARowPerPortInTheirOrder) {
    std::vector<link::PortOutcome> outcomes(2);
    // The time is given in milliseconds and shown in seconds with three decimals: 1234 becomes
    // "1.234 s" and 27000 becomes "27.000 s".
    outcomes[0] = {"COM1", "/dev/ttyUSB0", true, "Downloaded completely!", 1234, 1, {}};
    outcomes[1] = {"/dev/pts/7", "/dev/pts/7", false, "Terminal is not ready!", 27000, 3, {}};
    EXPECT_EQ(link::fleetTable(outcomes),
              "PORT        DEVICE        RESULT                       TIME  ATTEMPTS\n"
              "COM1        /dev/ttyUSB0  Downloaded completely!    1.234 s         1\n"
              "/dev/pts/7  /dev/pts/7    Terminal is not ready!   27.000 s         3\n");
}

}  // namespace
}  // namespace kesta::test
