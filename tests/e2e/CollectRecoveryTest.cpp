// kesta-cli collect against t20-peer terminals over pseudo-terminals, where a stock count is
// lost or doubled in the field: kill -9 at random moments and a restart, a port renamed
// between two runs, two by-path names that end alike, the modes of every file made, the exit
// status, and the lock file of a port let go after a signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

constexpr int kStartMs = 10000;
constexpr int kRunMs = 60000;

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

// How often each record is in the archive's data files and in its set-aside files.
struct Tally {
    std::map<std::string, int> inData, aside;
};

Tally tally(const std::string& archive) {
    Tally t;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(archive, ec)) {
        const std::string name = e.path().filename().string();
        const bool data = name.ends_with(".TXT");
        if (!data && !name.ends_with(".unconfirmed")) continue;
        for (const auto& line : lines(readFileBytes(e.path()).value_or("")))
            ++(data ? t.inData : t.aside)[line];
    }
    return t;
}

// One terminal: a t20-peer upload behind a link of a fixed name, started again after each
// kill at the record it had got to, as a terminal does after a broken upload.
struct Terminal {
    std::string link;
    std::string prefix;  // its records are PREFIX1, PREFIX2, ...
    std::uint32_t next = 0;
    std::unique_ptr<ChildProcess> peer;
    std::string err;
};

class CollectRecoveryTest : public ::testing::Test {
protected:
    void startPeer(Terminal& t, std::uint32_t count, const std::string& pace = "19200") {
        t.err = dir.file(fs::path(t.link).filename().string() + ".peer.err");
        t.peer = std::make_unique<ChildProcess>(
            ChildSetup{{KESTA_T20_PEER, "upload", "--count", std::to_string(count),
                        "--record-format", t.prefix + "{n}", "--start-at", std::to_string(t.next),
                        "--link", t.link, "--pace", pace},
                       {},
                       "/dev/null",
                       "",
                       t.err});
        ASSERT_TRUE(t.peer->readLine(kStartMs)) << "the peer printed no device";
    }
    // Waits for the peer's end and adds the records it saw taken; true when it sent them all.
    bool finishPeer(Terminal& t) {
        // A peer that never heard the collect that was killed holds the line open for it:
        // Ctrl+C ends it with its summary.
        if (!t.peer->wait(3000)) {
            t.peer->signal(SIGINT);
            if (!t.peer->wait(kStartMs)) {
                t.peer->signal(SIGKILL);
                t.peer->wait(kStartMs);
            }
        }
        const std::string err = readFileBytes(t.err).value_or("");
        std::smatch m;
        const std::regex taken(R"(, (\d+) of (\d+) records taken)");
        if (!std::regex_search(err, m, taken)) {
            ADD_FAILURE() << "no summary from the peer: " << err;
            return false;
        }
        t.next += static_cast<std::uint32_t>(std::stoul(m[1]));
        return err.find("all records sent") != std::string::npos;
    }
    std::unique_ptr<ChildProcess> startCollect(
        std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), {KESTA_CLI, "collect"});
        return std::make_unique<ChildProcess>(
            ChildSetup{args, env, "/dev/null", dir.file("cli.out"), dir.file("cli.err")});
    }
    std::string cliErr() { return readFileBytes(dir.file("cli.err")).value_or(""); }

    TempDir dir;
};

// Every record the terminal saw taken is in a data file once, or set aside as unconfirmed;
// none is in the data files twice, whatever moment the kill came at.
TEST_F(CollectRecoveryTest, KilledAtRandomMomentsAndStartedAgainLosesAndDoublesNothing) {
    const std::string archive = dir.file("archive");
    std::vector<Terminal> terminals(2);
    terminals[0] = {dir.file("cradle-a"), "A", 0, nullptr, ""};
    terminals[1] = {dir.file("cradle-b"), "B", 0, nullptr, ""};
    constexpr std::uint32_t kRecords = 100000;
    std::mt19937 rng(24);
    // From the start-up and the recovery of the run before to some 60 records a port.
    std::uniform_int_distribution<int> delay(30, 450);
    std::vector<std::string> ports;
    for (auto& t : terminals) {
        startPeer(t, kRecords);
        ports.insert(ports.end(), {"--port", t.link});
    }
    ports.insert(ports.end(), {"--archive", archive, "--watch"});
    for (int kill = 0; kill < 8; ++kill) {
        auto collect = startCollect(ports);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(rng)));
        collect->signal(SIGKILL);
        ASSERT_TRUE(collect->wait(kStartMs));
        for (auto& t : terminals) {
            finishPeer(t);
            startPeer(t, kRecords);
        }
    }
    // A last run ends with Ctrl+C, which keeps what the receives in flight took: once each
    // terminal's fifth record of this run is in a receive's staging file.
    auto last = startCollect(ports);
    auto inFlight = [&] {
        std::set<std::string> staged;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(archive, ec))
            if (e.path().extension() == ".partial")
                for (const auto& line : lines(readFileBytes(e.path()).value_or("")))
                    staged.insert(line);
        for (const auto& t : terminals)
            if (!staged.count(t.prefix + std::to_string(t.next + 5))) return false;
        return true;
    };
    ASSERT_TRUE(waitFor(inFlight, kRunMs)) << cliErr();
    last->signal(SIGINT);
    EXPECT_EQ(last->wait(kRunMs), 0) << cliErr();
    for (auto& t : terminals) finishPeer(t);

    const Tally t = tally(archive);
    int aside = 0;
    for (const auto& [record, n] : t.aside) aside += n;
    for (const auto& term : terminals) {
        SCOPED_TRACE(term.prefix);
        EXPECT_GT(term.next, 0u);
        for (std::uint32_t n = 1; n <= term.next; ++n) {
            const std::string record = term.prefix + std::to_string(n);
            const int data = t.inData.count(record) ? t.inData.at(record) : 0;
            EXPECT_LE(data, 1) << record << " doubled in the data";
            if (data == 0) {
                EXPECT_TRUE(t.aside.count(record)) << record << " lost";
            }
        }
    }
    EXPECT_LE(aside, 16) << "at most one record a port set aside at each kill";
    RecordProperty("setAside", aside);
    for (const auto& e : fs::directory_iterator(archive))
        EXPECT_FALSE(e.path().filename().string().starts_with("receiving_")) << e.path();
}

// Killed on one name of the port, started again on another (the adapter got another number):
// the records of the first run are archived and said, though no port of this run is its.
TEST_F(CollectRecoveryTest, ARunKilledOnAPortThatIsRenamedIsStillRecovered) {
    const std::string archive = dir.file("archive");
    Terminal first{dir.file("ttyUSB0"), "U", 0, nullptr, ""};
    startPeer(first, 100000);
    auto collect = startCollect({"--port", first.link, "--archive", archive, "--watch"});
    // Until the records are coming: the fifth is in the receive's staging file.
    auto fifthIn = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(archive, ec))
            if (e.path().extension() == ".partial" &&
                lines(readFileBytes(e.path()).value_or("")).size() >= 5)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(fifthIn, kRunMs)) << cliErr();
    collect->signal(SIGKILL);
    collect->wait(kStartMs);
    finishPeer(first);
    ASSERT_GT(first.next, 0u);

    Terminal renamed{dir.file("ttyUSB1"), "V", 0, nullptr, ""};
    startPeer(renamed, 3);
    auto next = startCollect({"--port", renamed.link, "--archive", archive});
    EXPECT_EQ(next->wait(kRunMs), 0) << cliErr();
    EXPECT_TRUE(finishPeer(renamed));
    EXPECT_NE(cliErr().find("kesta-cli: " + first.link + ": "), std::string::npos) << cliErr();
    EXPECT_NE(cliErr().find(" records left by an earlier run kept in " + archive + "/"),
              std::string::npos)
        << cliErr();
    const Tally t = tally(archive);
    for (std::uint32_t n = 1; n <= first.next; ++n) {
        const std::string record = "U" + std::to_string(n);
        EXPECT_TRUE(t.inData.count(record) || t.aside.count(record)) << record << " lost";
    }
    EXPECT_EQ(t.inData.count("V3"), 1u);
}

// Two adapters without serial numbers: their by-path names differ only before the end they
// share. Each terminal's records are its own copy in the archive.
TEST_F(CollectRecoveryTest, TwoPortsWhoseNamesEndAlikeKeepTheirRecordsApart) {
    const std::string archive = dir.file("archive");
    fs::create_directory(dir.file("by-path"));
    Terminal one{dir.file("by-path/pci-0000:00:14.0-usb-0:1:1.0-port0"), "O", 0, nullptr, ""};
    Terminal two{dir.file("by-path/pci-0000:00:14.0-usb-0:2:1.0-port0"), "T", 0, nullptr, ""};
    startPeer(one, 100, "115200");
    startPeer(two, 100, "115200");
    auto collect = startCollect({"--port", one.link, "--port", two.link, "--archive", archive});
    EXPECT_EQ(collect->wait(kRunMs), 0) << cliErr();
    EXPECT_TRUE(finishPeer(one));
    EXPECT_TRUE(finishPeer(two));
    const Tally t = tally(archive);
    EXPECT_EQ(t.inData.size(), 200u);
    for (const auto& [record, n] : t.inData) EXPECT_EQ(n, 1) << record;
    EXPECT_TRUE(t.aside.empty());
    EXPECT_EQ(readFileBytes(dir.file("cli.out")).value_or("").find("No data received!"),
              std::string::npos);
}

// The archive folder is made for its user only, and every file in it, staging, journal,
// archive copy and set-aside tail, and the trace, whatever the umask. The port's lock file is
// there while it is held and goes with a SIGTERM.
TEST_F(CollectRecoveryTest, EveryFileMadeIsTheUsersOnlyAndTheLockGoesWithASignal) {
    const mode_t oldMask = ::umask(022);
    TempDir locks;
    const std::string archive = dir.file("archive");
    Terminal t{dir.file("cradle"), "M", 0, nullptr, ""};
    startPeer(t, 100000);
    auto collect = startCollect(
        {"--port", t.link, "--archive", archive, "--watch", "--trace", dir.file("trace.txt")},
        {{"KESTA_LOCK_DIR", locks.path()}});
    std::map<std::string, unsigned> modes;
    for (int i = 0; i < 200 && modes.size() < 2; ++i) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(archive, ec)) {
            const std::string name = e.path().filename().string();
            for (const std::string end : {".partial", ".acked"})
                if (name.ends_with(end)) modes[end] = modeOf(e.path());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(modes, (std::map<std::string, unsigned>{{".acked", 0600}, {".partial", 0600}}));
    EXPECT_EQ(modeOf(dir.file("trace.txt.part")), 0600u);
    std::vector<std::string> held;
    for (const auto& e : fs::directory_iterator(locks.path()))
        held.push_back(e.path().filename().string());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].starts_with("LCK..pts_")) << held[0];
    collect->signal(SIGTERM);
    EXPECT_EQ(collect->wait(kRunMs), 0) << cliErr();
    EXPECT_FALSE(fs::exists(locks.file(held[0]))) << "the lock stayed after SIGTERM";
    finishPeer(t);
    EXPECT_EQ(modeOf(archive), 0700u);
    EXPECT_EQ(modeOf(dir.file("trace.txt")), 0600u);
    int files = 0;
    for (const auto& e : fs::directory_iterator(archive)) {
        EXPECT_EQ(modeOf(e.path()), 0600u) << e.path();
        ++files;
    }
    EXPECT_GE(files, 1);
    ::umask(oldMask);
}

// 0 only when every receive stored what it took and every port opened, with --watch and
// after its signal too.
TEST_F(CollectRecoveryTest, TheExitStatusTellsWhetherAllWentWell) {
    struct Case {
        const char* name;
        bool watch;
        bool missingPort;
        int stopSignal;  // 0: runs to its end
        int status;
    };
    const std::vector<Case> cases = {
        {"once, all well", false, false, 0, 0},
        {"once, a port that cannot be opened", false, true, 0, 1},
        {"watching, stopped by Ctrl+C, all well", true, false, SIGINT, 0},
        {"watching, stopped by SIGTERM, a port that cannot be opened", true, true, SIGTERM, 1},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = dir.file("archive-" + std::to_string(++run));
        const std::string link = dir.file("cradle-" + std::to_string(run));
        // A terminal that stays in its cradle and uploads its 5 records at every request.
        ChildProcess peer(ChildSetup{
            {KESTA_T20_PEER, "--serve", "--count", "5", "--link", link, "--out-dir", dir.path()},
            {},
            "/dev/null",
            "",
            dir.file("serve.err")});
        ASSERT_TRUE(peer.readLine(kStartMs));
        std::vector<std::string> args = {"--port", link, "--archive", archive};
        if (c.missingPort) args.insert(args.end(), {"--port", dir.file("no-such-port")});
        if (c.watch) args.push_back("--watch");
        auto collect = startCollect(args);
        if (c.stopSignal != 0) {
            for (int i = 0; i < 300 && tally(archive).inData.size() < 5; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            collect->signal(c.stopSignal);
        }
        EXPECT_EQ(collect->wait(kRunMs), c.status) << cliErr();
        EXPECT_EQ(tally(archive).inData.size(), 5u);
        peer.signal(SIGINT);
        peer.wait(kStartMs);
    }
}

}  // namespace
}  // namespace kesta::test
