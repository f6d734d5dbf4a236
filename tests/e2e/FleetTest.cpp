// kesta-cli deploy and collect against several t20-peer terminals at once, one of them
// failing: every good port gets its transfer, the bad one is named in the table, and the
// exit status says not all went well.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// Runs kesta-cli against serving t20-peer processes and checks both ends: the printed table and
// exit status on one side, the archive and each peer's own folder on the other. Peers are started
// first, since their device paths go into the command line. runCli() waits for the end of a run,
// while tests that must signal or watch a running kesta-cli hold the ChildProcess themselves. The
// peers go on serving between runs, until stopTerminals() interrupts them and checks that they
// ended well.
constexpr int kStartMs = 10000;
constexpr int kRunMs = 120000;

// One running peer with the device it printed and the folder it stores into. The unique_ptr makes
// it movable but not copyable, so startTerminal() moves it into the deque.
struct Terminal {
    std::unique_ptr<ChildProcess> process;
    std::string device;
    std::string folder;
};

class FleetTest : public ::testing::Test {
protected:
    // A terminal that serves transfer after transfer into its own folder.
    Terminal& startTerminal(const std::string& name, std::vector<std::string> extra = {}) {
        Terminal t;
        t.folder = dir.file(name);
        fs::create_directories(t.folder);
        std::vector<std::string> args = {KESTA_T20_PEER, "--serve", "--out-dir", t.folder};
        args.insert(args.end(), extra.begin(), extra.end());
        t.process = std::make_unique<ChildProcess>(
            ChildSetup{args, clock, "/dev/null", "", t.folder + "/peer.err"});
        auto line = t.process->readLine(kStartMs);
        EXPECT_TRUE(line) << "the peer printed no device";
        t.device = line.value_or("");
        terminals.push_back(std::move(t));
        return terminals.back();
    }
    void stopTerminals() {
        for (auto& t : terminals) {
            t.process->signal(SIGINT);
            EXPECT_EQ(t.process->wait(kStartMs), 0)
                << readFileBytes(t.folder + "/peer.err").value_or("");
        }
    }
    std::pair<int, std::string> runCli(std::vector<std::string> args) {
        args.insert(args.begin(), KESTA_CLI);
        ChildProcess cli(
            ChildSetup{args, {}, "/dev/null", dir.file("cli.out"), dir.file("cli.err")});
        auto status = cli.wait(kRunMs);
        EXPECT_TRUE(status) << "kesta-cli did not end";
        return {status.value_or(-1), readFileBytes(dir.file("cli.out")).value_or("")};
    }
    std::string design() {
        ApplicationTemplate t{};
        newTemplate(t);
        // Form 1 takes an item: a design that runs, so nothing is said before the download.
        t.forms[0].dataType[0] = kTypeText;
        setSlotText(t.forms[0].prompt[0], "Item:");
        const std::string file = dir.file("design.atx");
        EXPECT_TRUE(writeTemplateFile(t, file));
        return file;
    }

    TempDir dir;
    std::deque<Terminal> terminals;  // references to its elements stay valid
    // kesta-cli's and the terminals' clock: the fast one for the tests that wait.
    std::vector<std::pair<std::string, std::string>> clock;
};

// The rows of the table below its heading, each cut into its columns.
std::vector<std::vector<std::string>> tableRows(const std::string& out) {
    // A line that does not fit the pattern is dropped silently, so the tests check the number of
    // rows before they index them.
    std::vector<std::vector<std::string>> rows;
    // The third column is matched lazily and may hold spaces, as in "Memory full for Terminal!".
    // The time in seconds is matched but left out, as it differs from run to run, so index 3 of a
    // row is the number at the end of the line.
    std::regex row(R"(^(\S+)\s+(\S+)\s+(.*?)\s+(\d+\.\d{3}) s\s+(\d+)$)");
    std::size_t at = out.find('\n');  // past the heading
    // `at` is the line break before the next line. For "H\nab\n" it starts at 1, the next break is
    // at 4, substr(2, 2) gives "ab", and then 5 < 5 ends the loop. A last line without a break is
    // taken to the end of the text, and npos ends the loop.
    while (at != std::string::npos && at + 1 < out.size()) {
        const std::size_t end = out.find('\n', at + 1);
        const std::string line = out.substr(at + 1, end - at - 1);
        std::smatch m;
        if (std::regex_match(line, m, row)) rows.push_back({m[1], m[2], m[3], m[5]});
        at = end;
    }
    return rows;
}

TEST_F(FleetTest, DeploySendsProgramAndLookupFilesToEveryPortAndRetriesOnlyTheOneThatFailed) {
    const std::string file = design();
    writeFileBytes(dir.file("A.TXT"), "A1,Apples\r\nB2,Pears\r\n");
    writeFileBytes(dir.file("B.TXT"), "X9\r\n");
    Terminal& one = startTerminal("one");
    Terminal& two = startTerminal("two");
    // The third terminal's memory is full at packet 10, every time.
    Terminal& full = startTerminal("full", {"--full-at", "10"});
    const std::string devices[] = {one.device, two.device, full.device};
    auto [status, out] =
        runCli({"deploy", file, "--lookup", dir.file("A.TXT"), "--lookup", dir.file("B.TXT"),
                "--port", one.device, "--port", two.device, "--port", full.device, "--retries", "1",
                "--trace", dir.file("trace.txt")});
    EXPECT_EQ(status, 1);
    // One trace for all ports, each line naming its port.
    const std::string trace = readFileBytes(dir.file("trace.txt")).value_or("");
    for (const std::string& device : {one.device, two.device, full.device})
        EXPECT_NE(trace.find(" " + device + " out  44 41 56 45 4E 54 0D  |DAVENT.|\n"),
                  std::string::npos)
            << device << "\n"
            << trace.substr(0, 2000);
    EXPECT_NE(trace.find(" " + full.device + " in   46 55 4C 4C 0D  |FULL.|\n"), std::string::npos);
    const auto rows = tableRows(out);
    ASSERT_EQ(rows.size(), 3u) << out << readFileBytes(dir.file("cli.err")).value_or("");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i][0], devices[i]);
    EXPECT_EQ(rows[0][2], "Downloaded completely!");
    EXPECT_EQ(rows[0][3], "1");
    EXPECT_EQ(rows[1][2], "Downloaded completely!");
    // The whole message, its reason line included, on one line of the table.
    EXPECT_EQ(rows[2][2], "Memory full for Terminal! | The terminal on " + devices[2] +
                              " has no room left; clear its memory, then download again.");
    EXPECT_EQ(rows[2][3], "2");

    ChildProcess image(ChildSetup{{KESTA_CLI, "image", file, "-o", dir.file("expected.bin")}});
    ASSERT_EQ(image.wait(kStartMs), 0);
    const auto expected = readFileBytes(dir.file("expected.bin"));
    for (Terminal* t : {&one, &two}) {
        EXPECT_EQ(readFileBytes(t->folder + "/program.img"), expected);
        // The lookup files went in their order: the last one is what the terminal holds.
        EXPECT_EQ(readFileBytes(t->folder + "/lookup.txt"), "X9\r\n");
    }
    EXPECT_FALSE(fs::exists(full.folder + "/program.img"));
    stopTerminals();
    const std::string served = readFileBytes(one.folder + "/peer.err").value_or("");
    EXPECT_NE(served.find("[3] receive-lookup"), std::string::npos) << served;
}

TEST_F(FleetTest, CollectKeepsEachReceiveInTheArchiveAndNamesThePortThatFailed) {
    writeFileBytes(dir.file("r1.txt"), "ONE;1\nONE;2\n");
    writeFileBytes(dir.file("r2.txt"), "TWO;1\n");
    Terminal& one = startTerminal("one", {"--records", dir.file("r1.txt")});
    Terminal& two = startTerminal("two", {"--records", dir.file("r2.txt")});
    const std::string archive = dir.file("archive");
    auto [status, out] = runCli({"collect", "--port", one.device, "--port", two.device, "--port",
                                 dir.file("no-such-port"), "--archive", archive});
    EXPECT_EQ(status, 1);
    const auto rows = tableRows(out);
    ASSERT_EQ(rows.size(), 3u) << out << readFileBytes(dir.file("cli.err")).value_or("");
    EXPECT_EQ(rows[2][2], "Fail to open COM port | " + dir.file("no-such-port") +
                              " cannot be opened: no such device; is the adapter plugged in? Its "
                              "device is chosen in the COM port settings.");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(archive)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    const std::string pts1 = fs::path(one.device).filename(),
                      pts2 = fs::path(two.device).filename();
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}-\d\d-\d\d_\d{6}_\d+\.TXT)")))
            << name;
    // Each file by its port's name: the device's last part.
    for (const std::string& name : names) {
        const std::string port = name.substr(18, name.size() - 18 - 4);
        const std::string content = readFileBytes(archive + "/" + name).value_or("");
        if (port == pts1)
            EXPECT_EQ(content, "ONE;1\r\nONE;2\r\n");
        else
            EXPECT_EQ(content, "TWO;1\r\n") << name;
    }
    EXPECT_EQ(rows[0][2],
              "2 records kept in " +
                  (names[0].find("_" + pts1 + ".") != std::string::npos ? names[0] : names[1]));
    stopTerminals();
}

TEST_F(FleetTest, CollectWatchReceivesAgainUntilStoppedAndOverwritesNothing) {
    clock = {kFastClock};
    writeFileBytes(dir.file("r.txt"), "W;1\n");
    Terminal& one = startTerminal("one", {"--records", dir.file("r.txt")});
    const std::string archive = dir.file("archive");
    ChildProcess cli(
        ChildSetup{{KESTA_CLI, "collect", "--port", one.device, "--archive", archive, "--watch"},
                   clock,
                   "/dev/null",
                   dir.file("cli.out"),
                   dir.file("cli.err")});
    auto count = [&] {
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = fs::directory_iterator(archive, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            n += it->path().extension() == ".TXT";
        return n;
    };
    waitFor([&] { return count() >= 2; }, 20000);
    ASSERT_GE(count(), 2u) << readFileBytes(dir.file("cli.err")).value_or("");
    // A second collect for the same port into the same folder is refused at once, before it
    // looks at what the first has not archived yet.
    ChildProcess second(
        ChildSetup{{KESTA_CLI, "collect", "--port", one.device, "--archive", archive},
                   clock,
                   "/dev/null",
                   dir.file("second.out"),
                   dir.file("second.err")});
    EXPECT_EQ(second.wait(kRunMs), 1);
    EXPECT_EQ(readFileBytes(dir.file("second.err")),
              "kesta-cli: " + one.device +
                  ": another kesta-cli collect takes this port's records into " + archive +
                  "; stop it or give another --archive\n");
    cli.signal(SIGINT);
    EXPECT_EQ(cli.wait(kRunMs), 0) << readFileBytes(dir.file("cli.err")).value_or("");
    for (const auto& e : fs::directory_iterator(archive))
        EXPECT_EQ(readFileBytes(e.path()), "W;1\r\n") << e.path();
    stopTerminals();
}

}  // namespace
}  // namespace kesta::test

namespace kesta::test {
namespace {

// The records of the first receive as they stand, read from its .partial file.
std::string partialOf(const std::string& archive) {
    // A missing archive folder and one without a .partial file both give an empty string, so a
    // caller can simply poll again.
    std::error_code ec;
    for (auto it = fs::directory_iterator(archive, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".partial") return readFileBytes(it->path()).value_or("");
    return {};
}

// A terminal that stops before its fourth record: Ctrl+C then ends collect's receive as a
// time-out would, and the three records taken are in the archive; a collect killed at the
// same place leaves them to the next one, which archives them before it receives. The stop,
// 3 s of the terminal's clock, is shorter than the 5.5 s of silence that end a receive.
TEST_F(FleetTest, CollectStoppedOrKilledInAReceiveKeepsTheRecordsTaken) {
    clock = {kFastClock};
    writeFileBytes(dir.file("r.txt"), "R;1\nR;2\nR;3\nR;4\nR;5\n");
    Terminal& one = startTerminal(
        "one", {"--records", dir.file("r.txt"), "--pause-at", "3", "--pause-ms", "3000"});
    const std::string archive = dir.file("archive");
    const std::string taken = "R;1\r\nR;2\r\nR;3\r\n";
    auto startCollect = [&] {
        return std::make_unique<ChildProcess>(
            ChildSetup{{KESTA_CLI, "collect", "--port", one.device, "--archive", archive},
                       clock,
                       "/dev/null",
                       dir.file("cli.out"),
                       dir.file("cli.err")});
    };
    // The three records written and their "ACK"s counted in the journal beside them.
    auto threeAnswered = [&] {
        std::error_code ec;
        for (auto it = fs::directory_iterator(archive, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            if (it->path().extension() != ".acked") continue;
            const std::string journal = readFileBytes(it->path()).value_or("");
            return journal.size() >= 96 &&
                   std::max(journal.substr(32, 10), journal.substr(64, 10)) == "0000000003";
        }
        return false;
    };
    auto waitForThree = [&] {
        return waitFor([&] { return partialOf(archive) == taken && threeAnswered(); }, 5000);
    };
    auto archived = [&] {
        std::vector<std::string> contents;
        for (const auto& e : fs::directory_iterator(archive))
            if (e.path().extension() == ".TXT")
                contents.push_back(readFileBytes(e.path()).value_or(""));
        std::sort(contents.begin(), contents.end());
        return contents;
    };

    auto stopped = startCollect();
    ASSERT_TRUE(waitForThree());
    stopped->signal(SIGINT);
    EXPECT_EQ(stopped->wait(3000), 0) << readFileBytes(dir.file("cli.err")).value_or("");
    EXPECT_EQ(archived(), std::vector<std::string>{taken});

    // The terminal's first upload ends (after its pause) before the next collect asks.
    waitForText(one.folder + "/peer.err", "[1] ", 10000);
    fs::remove_all(archive);
    auto killed = startCollect();
    ASSERT_TRUE(waitForThree());
    killed->signal(SIGKILL);
    killed->wait(3000);
    auto next = startCollect();
    EXPECT_EQ(next->wait(kRunMs), 0) << readFileBytes(dir.file("cli.err")).value_or("");
    EXPECT_NE(readFileBytes(dir.file("cli.err"))
                  .value_or("")
                  .find("kesta-cli: " + one.device + ": 3 records left by an earlier run kept in " +
                        archive + "/"),
              std::string::npos);
    EXPECT_EQ(archived(), (std::vector<std::string>{taken, "R;1\r\nR;2\r\nR;3\r\nR;4\r\nR;5\r\n"}));
    stopTerminals();
}

}  // namespace
}  // namespace kesta::test
