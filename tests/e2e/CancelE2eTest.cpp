// Ctrl+C in kesta-cli ends a download after the exchange in flight, with its message, and
// a design with errors is reported and sent, or refused with --strict; all against
// t20-peer over a pseudo-terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Each test builds a PeerRun, starts t20-peer through it and passes the device path that the peer
// prints first to kesta-cli as --port, so startPeer() must come before a cli() call that uses
// device. Both processes write their standard error into the run's temporary folder, and the tests
// judge the outcome from those files and the exit statuses. The waits are bounded by the two
// limits here, in milliseconds, so a process that hangs fails an expectation.
constexpr int kStartMs = 10000;
constexpr int kRunMs = 60000;

struct PeerRun {
    TempDir dir;
    std::unique_ptr<ChildProcess> peer;
    std::string device;

    // ASSERT_FALSE needs a function that returns void, so the device path is left in a member. A
    // peer that prints nothing in time gives an empty path and fails here.
    void startPeer(std::vector<std::string> args) {
        args.insert(args.begin(), KESTA_T20_PEER);
        peer = std::make_unique<ChildProcess>(
            ChildSetup{args, {}, "/dev/null", "", dir.file("peer.err")});
        device = peer->readLine(kStartMs).value_or("");
        ASSERT_FALSE(device.empty());
    }
    // Every run writes to the same cli.out and cli.err: check cliErr() before starting the next
    // one.
    std::unique_ptr<ChildProcess> cli(std::vector<std::string> args) {
        args.insert(args.begin(), KESTA_CLI);
        return std::make_unique<ChildProcess>(
            ChildSetup{args, {}, "/dev/null", dir.file("cli.out"), dir.file("cli.err")});
    }
    std::string cliErr() const { return readFileBytes(dir.file("cli.err")).value_or(""); }
    std::string peerErr() const { return readFileBytes(dir.file("peer.err")).value_or(""); }
    std::string design(bool runnable) {
        ApplicationTemplate t{};
        newTemplate(t);
        if (runnable) {
            t.forms[0].dataType[0] = kTypeText;
            setSlotText(t.forms[0].prompt[0], "Item:");
        }
        const std::string file = dir.file("design.atx");
        EXPECT_TRUE(writeTemplateFile(t, file));
        return file;
    }
};

TEST(CancelE2e, CtrlCEndsADownloadAfterThePacketInFlight) {
    PeerRun run;
    // At 9600 bit/s the download takes 12 s: Ctrl+C comes well inside it, once the packets
    // have begun (the progress shows after the terminal took the command).
    run.startPeer({"receive-program", "--out", run.dir.file("image.bin"), "--pace", "9600"});
    auto cli = run.cli({"download", run.design(true), "--port", run.device, "--speed", "9600"});
    ASSERT_TRUE(waitForText(run.dir.file("cli.err"), "Downloading... 0%", kRunMs)) << run.cliErr();
    const auto stoppedAt = std::chrono::steady_clock::now();
    cli->signal(SIGINT);
    ASSERT_EQ(cli->wait(kRunMs), 1) << run.cliErr();
    // One packet at 9600 bit/s takes about 110 ms: the answer in flight, then the end.
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(2));
    const std::string err = run.cliErr();
    EXPECT_NE(err.find("Download cancelled: the terminal holds an incomplete program; download "
                       "again before using it.\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("would you like to retry?"), std::string::npos) << err;
    // The peer took whole packets only, and not all of them.
    ASSERT_TRUE(run.peer->wait(kRunMs));
    std::smatch m;
    const std::string summary = run.peerErr();
    ASSERT_TRUE(std::regex_search(summary, m, std::regex(R"((\d+) of 105 packets)"))) << summary;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_LT(std::stoi(m[1]), 105);
}

TEST(CancelE2e, ADesignWithErrorsIsReportedAndSentOrRefusedWithStrict) {
    PeerRun run;
    const std::string design = run.design(false);  // form 1, the start, has no input line
    const std::string error =
        design +
        ": start: error: the design starts from form 1, but form 1 has no input "
        "line: the design cannot be run, and the simulator refuses to start it [K101]\n";
    run.startPeer({"receive-program", "--out", run.dir.file("image.bin")});
    auto strict = run.cli({"download", design, "--port", run.device, "--strict"});
    EXPECT_EQ(strict->wait(kRunMs), 1);
    EXPECT_EQ(run.cliErr(), "kesta-cli: the design has errors the terminal cannot run:\n" + error +
                                "kesta-cli: nothing was sent (--strict)\n");
    auto plain = run.cli({"download", design, "--port", run.device});
    EXPECT_EQ(plain->wait(kRunMs), 0) << run.cliErr();
    EXPECT_EQ(run.cliErr().rfind(
                  "kesta-cli: the design has errors the terminal cannot run:\n" + error, 0),
              0u)
        << run.cliErr();
    EXPECT_NE(run.cliErr().find("Downloaded completely!"), std::string::npos);
    EXPECT_EQ(run.peer->wait(kRunMs), 0) << run.peerErr();
}

}  // namespace
}  // namespace kesta::test
