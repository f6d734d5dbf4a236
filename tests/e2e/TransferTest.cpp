// The three transfers end to end: kesta-cli on one side of a pseudo-terminal, t20-peer on
// the other, each a child process. The peer checks every frame on its own and writes what it
// took; the tests compare that with what was sent, on a clean line and on one that corrupts
// bytes and loses answers, and they check how a silent, vanished or busy port ends.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// Bounds on every wait, far beyond what a run needs: a clean download takes well under a
// second, a faulty one a few 3-second waits for lost answers.
constexpr int kStartMs = 10000;
constexpr int kRunMs = 180000;
constexpr int kPeerEndMs = 15000;

struct Outcome {
    int status = -1;
    std::string err;
};

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

class TransferTest : public ::testing::Test {
protected:
    void TearDown() override { peer_.reset(); }
    // Both ends of the line run on the fast clock from here on.
    void useFastClock() { clock_ = {kFastClock}; }
    // Twenty times as fast, for the program and the lookup file over a faulty line: each lost
    // answer costs them the 3-second wait, and a lookup file the 6-second listen for a late
    // answer after it. An answer that comes late against the shorter wait is one more fault
    // of the kind they meet, which their retries are for.
    void useFaultyLineClock() { clock_ = {{"KESTA_TIME_SCALE", "20"}}; }
    void useFasterClock() { clock_ = {kFasterClock}; }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Starts t20-peer and returns the device it printed for the other side.
    std::string startPeer(std::vector<std::string> args) {
        args.insert(args.begin(), KESTA_T20_PEER);
        peer_ = std::make_unique<ChildProcess>(
            ChildSetup{args, clock_, "/dev/null", "", path("peer.err")});
        EXPECT_TRUE(peer_->running()) << peer_->error();
        auto device = peer_->readLine(kStartMs);
        EXPECT_TRUE(device && device->rfind("/dev/", 0) == 0) << device.value_or("nothing");
        return device.value_or("");
    }
    // The peer's exit status and summary; a peer that does not end by itself is killed.
    Outcome peerOutcome() {
        auto status = peer_->wait(kPeerEndMs);
        if (!status) {
            peer_->signal(SIGKILL);
            peer_->wait(kPeerEndMs);
        }
        return {status.value_or(-1), readFileBytes(path("peer.err")).value_or("")};
    }

    std::unique_ptr<ChildProcess> startCli(
        std::vector<std::string> args, const std::string& errName = "cli.err",
        std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), KESTA_CLI);
        env.insert(env.end(), clock_.begin(), clock_.end());
        auto cli = std::make_unique<ChildProcess>(
            ChildSetup{args, std::move(env), "/dev/null", path("cli.out"), path(errName)});
        EXPECT_TRUE(cli->running()) << cli->error();
        return cli;
    }
    Outcome finishCli(ChildProcess& cli, const std::string& errName = "cli.err",
                      int timeoutMs = kRunMs) {
        auto status = cli.wait(timeoutMs);
        EXPECT_TRUE(status) << "kesta-cli did not end within " << timeoutMs << " ms";
        return {status.value_or(-1), readFileBytes(path(errName)).value_or("")};
    }
    Outcome runCli(std::vector<std::string> args,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
        auto cli = startCli(std::move(args), "cli.err", std::move(env));
        return finishCli(*cli);
    }

    // A design that differs from the start-up one where the image recodes it.
    std::string writeDesign() {
        ApplicationTemplate t{};
        newTemplate(t);
        t.startFrom = 1;
        std::memcpy(t.password, "abc123", 7);
        const std::string file = path("design.atx");
        EXPECT_TRUE(writeTemplateFile(t, file));
        return file;
    }
    std::string imageOf(const std::string& design) {
        Outcome o = runCli({"image", design, "-o", path("expected.bin")});
        EXPECT_EQ(o.status, 0) << o.err;
        auto image = readFileBytes(path("expected.bin")).value_or("");
        EXPECT_EQ(image.size(), 10500u);
        return image;
    }

    // One transfer of each kind; `peerFaults` go to the peer, `cliExtra` to kesta-cli.
    void downloadProgram(const std::vector<std::string>& peerFaults,
                         const std::vector<std::string>& cliExtra, Outcome& peer) {
        const std::string design = writeDesign();
        const std::string expected = imageOf(design);
        std::vector<std::string> peerArgs = {"receive-program", "--out", path("image.bin")};
        peerArgs.insert(peerArgs.end(), peerFaults.begin(), peerFaults.end());
        const std::string device = startPeer(peerArgs);
        std::vector<std::string> cliArgs = {"download", design,    "--port",
                                            device,     "--speed", "115200"};
        cliArgs.insert(cliArgs.end(), cliExtra.begin(), cliExtra.end());
        Outcome cli = runCli(cliArgs);
        EXPECT_EQ(cli.status, 0) << cli.err;
        EXPECT_TRUE(contains(cli.err, "Downloaded completely!")) << cli.err;
        peer = peerOutcome();
        EXPECT_EQ(peer.status, 0) << peer.err;
        EXPECT_TRUE(readFileBytes(path("image.bin")) == expected)
            << "the image the peer took differs from kesta-cli image";
    }

    void downloadLookup(const std::vector<std::string>& peerFaults,
                        const std::vector<std::string>& cliExtra, Outcome& peer) {
        // Windows line ends, an empty line, a long line, a line whose sum 0x0D0D goes as
        // 0x0E 0x0E, bytes above 0x7F, and a last line without its CR.
        std::vector<std::string> lines;
        for (int i = 0; i < 40; ++i) {
            lines.push_back("ITEM" + std::to_string(1000 + i) + ",Part number " +
                            std::to_string(i * 37) + ",EA," + std::to_string(i % 7));
        }
        lines.insert(lines.begin() + 5, "");
        lines.insert(lines.begin() + 9, std::string(250, 'L'));
        lines.insert(lines.begin() + 12, std::string(13, '\xFF') + "\x1A");
        lines.insert(lines.begin() + 20, "caf\xE9 cr\xE8me \x0E\x01");
        std::string file, expected;
        for (const auto& l : lines) {
            file += l + "\r\n";
            expected += l + "\r\n";
        }
        file.resize(file.size() - 2);  // the last line ends without CR LF
        writeFileBytes(path("lookup.txt"), file);

        std::vector<std::string> peerArgs = {"receive-lookup", "--out", path("got.txt")};
        peerArgs.insert(peerArgs.end(), peerFaults.begin(), peerFaults.end());
        const std::string device = startPeer(peerArgs);
        // The port as a user sets it up: COM1 stands for the peer's device.
        std::vector<std::string> cliArgs = {"lookup", path("lookup.txt"), "--port",
                                            "COM1",   "--speed",          "115200"};
        cliArgs.insert(cliArgs.end(), cliExtra.begin(), cliExtra.end());
        Outcome cli = runCli(cliArgs, {{"KESTA_COM1", device}});
        EXPECT_EQ(cli.status, 0) << cli.err;
        EXPECT_TRUE(contains(cli.err, "Downloaded completely!")) << cli.err;
        peer = peerOutcome();
        EXPECT_EQ(peer.status, 0) << peer.err;
        EXPECT_EQ(readFileBytes(path("got.txt")), expected);
    }

    void receiveRecords(const std::vector<std::string>& peerFaults, Outcome& peer) {
        // Thirty records: an empty one, one of the full 251 bytes, bytes above 0x7F and 0x0E.
        std::string records, expected;
        for (int i = 0; i < 30; ++i) {
            std::string r = "R" + std::to_string(i) + ";4006381333931;" + std::to_string(i * 3);
            if (i == 4) r.clear();
            if (i == 11) r = std::string(251, 'x');
            if (i == 17) r = "\xFE\x0E\x01\x7F";
            records += r + "\n";
            expected += r + "\r\n";
        }
        writeFileBytes(path("records.txt"), records);
        std::vector<std::string> peerArgs = {"upload", "--records", path("records.txt")};
        peerArgs.insert(peerArgs.end(), peerFaults.begin(), peerFaults.end());
        const std::string device = startPeer(peerArgs);
        Outcome cli = runCli({"receive", path("out.txt"), "--port", device, "--speed", "115200"});
        EXPECT_EQ(cli.status, 0) << cli.err;
        EXPECT_TRUE(contains(cli.err, "Done : 30 records received.")) << cli.err;
        peer = peerOutcome();
        EXPECT_EQ(peer.status, 0) << peer.err;
        EXPECT_EQ(readFileBytes(path("out.txt")), expected);
    }

    TempDir tempDir_;
    fs::path dir_{tempDir_.path()};
    std::unique_ptr<ChildProcess> peer_;
    std::vector<std::pair<std::string, std::string>> clock_;
};

// --- A clean line -------------------------------------------------------------------------

TEST_F(TransferTest, ProgramDownloadDeliversTheImageOfKestaCliImage) {
    Outcome peer;
    downloadProgram({}, {}, peer);
    EXPECT_TRUE(contains(peer.err, "105 of 105 packets")) << peer.err;
}

TEST_F(TransferTest, ProgramDownloadTakesPortAndSpeedFromTheDesign) {
    const std::string design = writeDesign();  // COM1 at 115200
    const std::string expected = imageOf(design);
    const std::string device = startPeer({"receive-program", "--out", path("image.bin")});
    Outcome cli = runCli({"download", design}, {{"KESTA_COM1", device}});
    EXPECT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(peerOutcome().status, 0);
    EXPECT_TRUE(readFileBytes(path("image.bin")) == expected);
}

TEST_F(TransferTest, LookupDownloadDeliversEveryLineIntact) {
    Outcome peer;
    downloadLookup({}, {}, peer);
}

TEST_F(TransferTest, ReceiveWritesThePeersRecords) {
    Outcome peer;
    receiveRecords({}, peer);
}

// "Waiting for the terminal..." is said once the port is open and the data file passed its
// checks: never before a refusal, which names what is wrong.
TEST_F(TransferTest, AReceiveRefusedBeforeThePortOpensIsNotSaidToWait) {
    const std::string device = startPeer({"upload", "--count", "3"});
    struct Case {
        const char* name;
        std::string out;
        std::function<std::string()> make;  // makes the refused OUT, gives what is said
    };
    const std::vector<Case> cases = {
        {"a FIFO", path("fifo.TXT"),
         [&] {
             ::mkfifo(path("fifo.TXT").c_str(), 0600);
             return path("fifo.TXT") + ": not a regular file";
         }},
        {"a folder", path("folder.TXT"),
         [&] {
             fs::create_directory(path("folder.TXT"));
             return path("folder.TXT") + ": Is a directory";
         }},
        {"a .partial file left behind", path("left.TXT"),
         [&] {
             writeFileBytes(path("left.TXT.partial"), "R1\r\n");
             return path("left.TXT.partial") + " is left from a receive that did not end";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = c.make();
        Outcome o = runCli({"receive", c.out, "--port", device, "--archive", path("archive")});
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.err, "File open/create failed!\n" + said)) << o.err;
        EXPECT_FALSE(contains(o.err, "Waiting for the terminal")) << o.err;
    }
    // The port opened: said, then the records.
    Outcome o = runCli({"receive", path("OUT.TXT"), "--port", device});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(contains(o.err, device + ": Waiting for the terminal...\n")) << o.err;
}

// --- A line that corrupts 0.2 % of the bytes and loses answers -------------------------------

// Seeds chosen so that each run meets both kinds of fault; the runs are repeatable.
const std::vector<std::string> kFaults = {"--corrupt", "0.002", "--lose-ack", "0.03"};

std::vector<std::string> withSeed(const char* seed) {
    std::vector<std::string> f = kFaults;
    f.insert(f.end(), {"--seed", seed});
    return f;
}

void expectFaultsPlayed(const Outcome& peer) {
    EXPECT_TRUE(contains(peer.err, "corrupted")) << peer.err;
    EXPECT_TRUE(contains(peer.err, "lost")) << peer.err;
}

TEST_F(TransferTest, ProgramDownloadOverAFaultyLineLosesDuplicatesAndChangesNothing) {
    useFaultyLineClock();
    Outcome peer;
    downloadProgram(withSeed("14"), {"--retries", "5"}, peer);
    EXPECT_TRUE(contains(peer.err, "105 of 105 packets")) << peer.err;
    expectFaultsPlayed(peer);
}

TEST_F(TransferTest, LookupDownloadOverAFaultyLineLosesDuplicatesAndChangesNothing) {
    useFaultyLineClock();
    Outcome peer;
    downloadLookup(withSeed("30"), {"--retries", "5"}, peer);
    expectFaultsPlayed(peer);
}

TEST_F(TransferTest, ReceiveOverAFaultyLineLosesDuplicatesAndChangesNothing) {
    useFastClock();
    Outcome peer;
    receiveRecords(withSeed("14"), peer);
    expectFaultsPlayed(peer);
}

// --- Silence, a vanished port, a busy port --------------------------------------------------

TEST_F(TransferTest, APeerThatFallsSilentFailsTheDownload) {
    useFasterClock();
    const std::string design = writeDesign();
    const std::string device =
        startPeer({"receive-program", "--out", path("image.bin"), "--silent-after", "3"});
    Outcome cli = runCli({"download", design, "--port", device});
    EXPECT_EQ(cli.status, 1);
    EXPECT_TRUE(contains(cli.err, "Error on downloading!")) << cli.err;
    EXPECT_TRUE(contains(cli.err, "Failed to download, would you like to retry?")) << cli.err;
    EXPECT_FALSE(contains(cli.err, "Downloaded completely!")) << cli.err;
    EXPECT_EQ(peerOutcome().status, 1);
    EXPECT_FALSE(fs::exists(path("image.bin")));
}

TEST_F(TransferTest, APeerThatFallsSilentKeepsTheRecordsAlreadyTaken) {
    useFastClock();
    std::string records;
    for (int i = 0; i < 10; ++i) records += "record " + std::to_string(i) + "\n";
    writeFileBytes(path("records.txt"), records);
    writeFileBytes(path("out.txt"), "an older file\r\n");
    const std::string device =
        startPeer({"upload", "--records", path("records.txt"), "--silent-after", "4"});
    Outcome cli = runCli({"receive", path("out.txt"), "--port", device});
    EXPECT_TRUE(contains(cli.err, "Time out!")) << cli.err;
    EXPECT_TRUE(contains(cli.err, "Done : 4 records received.")) << cli.err;
    EXPECT_EQ(readFileBytes(path("out.txt")), "record 0\r\nrecord 1\r\nrecord 2\r\nrecord 3\r\n");
    peerOutcome();
}

// Whether `pid` holds an flock lock, as /proc/locks lists them.
bool holdsFlock(pid_t pid) {
    auto locks = readFileBytes("/proc/locks").value_or("");
    std::size_t start = 0;
    while (start < locks.size()) {
        std::size_t end = locks.find('\n', start);
        if (end == std::string::npos) end = locks.size();
        const std::string line = locks.substr(start, end - start);
        if (contains(line, "FLOCK") && contains(line, " " + std::to_string(pid) + " ")) return true;
        start = end + 1;
    }
    return false;
}

// Waits (bounded) until `cli` has the port open and locked, or has ended.
bool waitForLock(ChildProcess& cli) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (!holdsFlock(cli.pid()) && !cli.wait(0) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return holdsFlock(cli.pid());
}

TEST_F(TransferTest, APortThatVanishesMidTransferFailsAtOnce) {
    const std::string design = writeDesign();
    // At 9600 bit/s the download takes about 12 s, so the peer dies in the middle of it.
    const std::string device =
        startPeer({"receive-program", "--out", path("image.bin"), "--pace", "9600"});
    auto cli = startCli({"download", design, "--port", device, "--speed", "9600"});
    ASSERT_TRUE(waitForLock(*cli)) << "kesta-cli never held the port";
    // The terminal took the command: the packets are on their way.
    ASSERT_TRUE(waitForText(path("cli.err"), "Downloading... 0%", kStartMs));
    peer_->signal(SIGKILL);  // its master closes: the port is gone
    ASSERT_TRUE(peer_->wait(kPeerEndMs));
    // A dead port must not be waited out: four sends of 3 s each would take 12 s.
    Outcome o = finishCli(*cli, "cli.err", 10000);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_TRUE(contains(o.err, "Error on downloading!")) << o.err;
    EXPECT_TRUE(contains(o.err, "Error on downloading!\n" + device +
                                    " went away (adapter unplugged?); plug it in and download "
                                    "again.\n"))
        << o.err;
    EXPECT_FALSE(contains(o.err, "Downloaded completely!")) << o.err;
}

TEST_F(TransferTest, ASecondProgramCannotOpenAPortInUse) {
    const std::string design = writeDesign();
    const std::string expected = imageOf(design);
    // About 6 s at 19200 bit/s, 0.6 s on the fast clock: time enough for the second program
    // to try.
    useFastClock();
    const std::string device =
        startPeer({"receive-program", "--out", path("image.bin"), "--pace", "19200"});
    auto first = startCli({"download", design, "--port", device, "--speed", "19200"});
    ASSERT_TRUE(waitForLock(*first)) << "the first download holds no lock on the port";

    auto second = startCli({"download", design, "--port", device}, "second.err");
    Outcome o = finishCli(*second, "second.err", 10000);
    EXPECT_EQ(o.status, 1);
    // The message with its port line, naming the first download from its lock file (after
    // the design check's report: this design starts from an empty menu), and no "Waiting for
    // the terminal..." for a port that never opened.
    EXPECT_EQ(o.err.find("Waiting for the terminal..."), std::string::npos) << o.err;
    const std::size_t message = o.err.find("Can't open the COM port!\n");
    ASSERT_NE(message, std::string::npos) << o.err;
    EXPECT_EQ(o.err.substr(message), "Can't open the COM port!\n" + device +
                                         " is in use by process " + std::to_string(first->pid()) +
                                         " (kesta-cli); close that program, then try again.\n");

    Outcome firstOutcome = finishCli(*first);
    EXPECT_EQ(firstOutcome.status, 0)
        << "the first download goes on undisturbed: " << firstOutcome.err;
    EXPECT_EQ(peerOutcome().status, 0);
    EXPECT_TRUE(readFileBytes(path("image.bin")) == expected);
}

}  // namespace
}  // namespace kesta::test
