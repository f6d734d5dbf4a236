// A receive that appends: the records go after the old data file's lines, the file is still
// replaced whole, and a receive that takes nothing leaves it as it was. Against a terminal
// that keeps the rules strictly, on a clean line and on one that loses and garbles bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Copies byte for byte, with no text conversion, so CR LF and bytes such as 0xFE compare exactly
// with the expected strings.
std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// What one receive left behind, copied into values so that it can be checked after the folder and
// the rig inside receive() are gone.
struct AppendRun {
    link::ReceiveResult result;
    std::optional<link::ReceiveResult> ended;  // what the hook was handed
    std::string file;
    std::vector<std::string> entries;  // the folder afterwards
};

// Runs one whole receive in a folder of its own. `old` has three meanings: nullopt leaves no data
// file, "" makes an empty one, and other text becomes its content. The terminal must be in place
// before receiveFromTerminal runs, since it plays the other end of rig.port during that call.
AppendRun receive(const std::optional<std::string>& old, const std::vector<std::string>& records,
                  bool append, StrictTerminalSetup setup = {}) {
    TempDir dir;
    if (old) writeBytes(dir.file("OUT.TXT"), {old->begin(), old->end()});
    LinkRig rig;
    StrictTerminal terminal(rig.port, rig.clock, records, setup);
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", 0, false, "COM1"};
    request.outputPath = dir.file("OUT.TXT");
    request.append = append;
    AppendRun run;
    // If the hook is never called, `ended` stays nullopt, which the ASSERT_TRUE checks in the
    // tests catch before they read it.
    request.ended = [&run](const link::ReceiveResult& r) { run.ended = r; };
    run.result = link::receiveFromTerminal(rig.ctx, request);
    run.file = text(readBytes(request.outputPath));
    run.entries = folderEntries(dir.path());
    return run;
}

TEST(ReceiveAppend, TheRecordsFollowTheOldLines) {
    // An empty record still takes a line of its own, so the three records give three CR LF ends,
    // and 0xFE shows that bytes outside ASCII pass unchanged.
    const std::vector<std::string> records = {"4711,12", "", "4712,\xFE"};
    const std::string taken = "4711,12\r\n\r\n4712,\xFE\r\n";
    struct Case {
        const char* what;
        std::optional<std::string> old;
        bool append;
        std::string file;
        // The offset in the finished file where the new records start, counting a line end that
        // had to be added to the old text.
        std::uint64_t previousBytes;
    };
    // "A,1\r\nB,2\r\n" is 5 + 5 = 10 bytes. "A,1\r\nB" is 6, and the CR LF that closes its last
    // line makes 8. "A\n" stays at 2, because a lone LF already ends a line. Without append the
    // old 5 bytes are not in the new file, so the offset is 0.
    const std::vector<Case> cases = {
        {"no old file", std::nullopt, true, taken, 0},
        {"an empty old file", "", true, taken, 0},
        {"old lines", "A,1\r\nB,2\r\n", true, "A,1\r\nB,2\r\n" + taken, 10},
        {"an old last line without its end", "A,1\r\nB", true, "A,1\r\nB\r\n" + taken, 8},
        {"an old file ending in LF", "A\n", true, "A\n" + taken, 2},
        {"without append the file is replaced", "A,1\r\n", false, taken, 0},
    };
    for (const auto& c : cases) {
        const AppendRun run = receive(c.old, records, c.append);
        EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::Completed) << c.what;
        EXPECT_EQ(run.result.records, 3) << c.what;
        EXPECT_EQ(run.file, c.file) << c.what;
        EXPECT_EQ(run.result.previousBytes, c.previousBytes) << c.what;
        ASSERT_TRUE(run.ended) << c.what;
        EXPECT_EQ(run.ended->previousBytes, c.previousBytes) << c.what;
        // Only the last part of the path is compared, as the folder before it is a temporary one.
        EXPECT_EQ(run.ended->dataFile.substr(run.ended->dataFile.rfind('/')), "/OUT.TXT");
        // This receive's records begin where the old bytes end.
        EXPECT_EQ(run.file.substr(c.previousBytes), taken) << c.what;
        EXPECT_EQ(run.entries, std::vector<std::string>{"OUT.TXT"}) << c.what;
    }
}

// With nothing received there is no new data file to report: dataFile is empty and previousBytes
// is 0, although the old file holds 5 bytes.
TEST(ReceiveAppend, NoRecordsLeaveTheOldFileAsItWas) {
    const AppendRun run = receive("A,1\r\n", {}, true);
    EXPECT_EQ(run.result.records, 0);
    EXPECT_EQ(run.file, "A,1\r\n");
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.ended->dataFile.empty());
    EXPECT_EQ(run.ended->previousBytes, 0u);
    EXPECT_EQ(run.entries, std::vector<std::string>{"OUT.TXT"});
}

TEST(ReceiveAppend, AFaultyLineLosesNothingOldOrNew) {
    std::vector<std::string> records;
    std::string taken;
    for (int i = 0; i < 40; ++i) {
        // The number stands at both ends, as in "R7,0012345678905,7", so a lost, repeated or
        // swapped record changes the file's text.
        records.push_back("R" + std::to_string(i) + ",0012345678905," + std::to_string(i));
        taken += records.back() + "\r\n";
    }
    StrictTerminalSetup setup;
    setup.seed = 7;
    setup.dropRate = 0.002;
    setup.corruptRate = 0.002;
    const AppendRun run = receive("old\r\n", records, true, setup);
    EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::Completed);
    EXPECT_EQ(run.file, "old\r\n" + taken);
    EXPECT_EQ(run.result.previousBytes, 5u);
}

TEST(ReceiveAppend, AnOldFileThatCannotBeReadRefusesTheReceive) {
    // Mode 0200 does not stop root from reading, so the receive would go ahead and there would be
    // no refusal to check.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    TempDir dir;
    // The file is filled first and then set to 0200, which still lets its owner write but not
    // read. So the refusal comes from having to read the old lines, not from a target that cannot
    // be written.
    writeBytes(dir.file("OUT.TXT"), {'A', '\r', '\n'});
    ::chmod(dir.file("OUT.TXT").c_str(), 0200);
    LinkRig rig;
    StrictTerminal terminal(rig.port, rig.clock, {"x"}, {});
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", 0, false, "COM1"};
    request.outputPath = dir.file("OUT.TXT");
    request.append = true;
    const auto result = link::receiveFromTerminal(rig.ctx, request);
    EXPECT_EQ(result.outcome, link::ReceiveOutcome::FileFailed);
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{"File open/create failed!\n" + dir.file("OUT.TXT") +
                                       ": Permission denied"});
    EXPECT_TRUE(rig.port.writes.empty());  // nothing was asked of the terminal
}

}  // namespace
}  // namespace kesta::test
