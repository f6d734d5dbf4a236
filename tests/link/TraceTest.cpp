// The byte trace: its line layout, what the tracing port records of a real exchange, and the
// trace file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "link/ByteTrace.h"
#include "link/DownloadProtocol.h"
#include "link/TracingPort.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using link::TraceDirection;

// getline drops the line ends and adds no empty entry after the last one, so a trace ending in a
// newline compares with one string per line, and an empty trace gives an empty list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TraceLine, TimeDirectionHexAndText) {
    const Bytes davent = bytes("DAVENT\r");
    // The time is set right in nine columns (seven spaces and "12"), and an empty port name takes
    // no column at all.
    EXPECT_EQ(link::traceLine(12, "", TraceDirection::Out, davent),
              "       12 out  44 41 56 45 4E 54 0D  |DAVENT.|");
    // 0x7F and 0x80 sit on either side of the ASCII limit: both must show as dots in the text,
    // like the control bytes, while the hex keeps their values.
    const Bytes record = {0x03, 'A', 'B', 0x7F, 0x80, 0x0E, 0x0D};
    EXPECT_EQ(link::traceLine(1234567, "COM2", TraceDirection::In, record),
              "  1234567 COM2 in   03 41 42 7F 80 0E 0D  |.AB....|");
}

// A lookup download of one line through a tracing port, the terminal's first answer in two
// pieces: every byte of both ways in the order it crossed, the answer on one line.
TEST(TracingPort, RecordsADownloadOneExchangeALine) {
    LinkRig rig;
    link::ByteTrace trace(rig.clock);
    link::TracingPort port(rig.port, trace);
    // The protocol gets the tracing port, not rig.port, so each call it makes is noted on its way
    // to the scripted port.
    link::LinkContext ctx{port, rig.state, rig.clock, rig.prompter, rig.progress};
    // The first answer comes as "AC" at 1 ms and "K" + CR 5 ms later. Its line below carries the
    // time of its first byte, 1, while the next send goes out at 6, when the answer is whole.
    rig.port.replies = {split("ACK\r", {2}, 5), reply("ACK\r"), reply("ACK\r")};
    TempDir dir;
    const std::string lookup = dir.file("L.TXT");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the download reads it.
    std::ofstream(lookup, std::ios::binary) << "A1\r\n";

    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target = {"/dev/ttyT20", 0, false};
    request.lookupPath = lookup;
    ASSERT_TRUE(link::downloadToTerminal(ctx, request));
    ASSERT_TRUE(trace.finish());

    // The sum of "A1" is 0x0072; the line goes as 41 31 00 72 0D.
    const std::vector<std::string> expected = {
        "        0 --   open /dev/ttyT20",
        "        0 --   set 115200 8N1",
        "        0 out  44 41 56 45 4E 54 0D  |DAVENT.|",
        "        1 in   41 43 4B 0D  |ACK.|",
        "        6 out  41 31 00 72 0D  |A1.r.|",
        "        7 in   41 43 4B 0D  |ACK.|",
        "        7 out  4F 56 45 52 0D  |OVER.|",
        "        8 in   41 43 4B 0D  |ACK.|",
        "        8 --   discard input",
        "        8 --   close",
    };
    // A trace in memory has no heading; the file trace below has one.
    EXPECT_EQ(linesOf(trace.text()), expected);
}

// A pause longer than the gap starts a new line; the port going away is noted once.
TEST(TracingPort, GapsStartLinesAndAVanishedPortIsNoted) {
    LinkRig rig;
    link::ByteTrace trace(rig.clock);
    link::TracingPort port(rig.port, trace, "COM3");
    ASSERT_TRUE(port.open("/dev/ttyUSB0").ok());
    // The delays count from the clock's present time, 0: two bytes at once, two at 30 ms, and the
    // port gone at 40 ms. Nothing else in the test moves the clock, so the waits below must carry
    // it there.
    rig.port.arrive("AC", 0);
    rig.port.arrive("K\r", 30);
    rig.port.vanishAfter(40);
    std::uint8_t buffer[16];
    // Two rounds fetch the two pieces, the third meets the vanished port and the fourth meets it
    // again. The results are ignored here, because the trace is what counts: repeated waits and
    // reads on the lost port must add no second note.
    for (int i = 0; i < 4; ++i) {
        port.waitReadable(100);
        port.read(buffer, sizeof buffer);
    }
    EXPECT_EQ(port.waitReadable(100), link::WaitResult::Vanished);
    EXPECT_EQ(linesOf(trace.text()), (std::vector<std::string>{
                                         "        0 COM3 --   open /dev/ttyUSB0",
                                         "        0 COM3 in   41 43  |AC|",
                                         "       30 COM3 in   4B 0D  |K.|",
                                         "       40 COM3 --   the port went away",
                                     }));
}

TEST(TracingPort, AFailedOpenAndRefusedSettingsAreNoted) {
    LinkRig rig;
    link::ByteTrace trace(rig.clock);
    link::TracingPort port(rig.port, trace);
    // The scripted result stays in force until it is set again, so it has to be cleared below
    // before the second open can succeed. The reason given here must appear after the path in the
    // trace.
    rig.port.openResult = Status::failure(link::OpenFailure::InUse, "in use by another program");
    EXPECT_FALSE(port.open("/dev/ttyS0").ok());
    rig.port.openResult = {};
    ASSERT_TRUE(port.open("/dev/ttyS0").ok());
    rig.port.refuseSettings = true;
    link::PortState state;
    // The expected line shows what this call and the next one set: 9600 8N1, then the two raised
    // control lines by name.
    link::writeLineSettings(state, 4);
    state.dtr = state.rts = true;
    // A refusal must reach the caller as false and still leave a line, with the settings that were
    // asked for.
    EXPECT_FALSE(port.apply(state));
    EXPECT_EQ(linesOf(trace.text()),
              (std::vector<std::string>{
                  "        0 --   open /dev/ttyS0: in use by another program",
                  "        0 --   open /dev/ttyS0",
                  "        0 --   set 9600 8N1 DTR RTS: refused",
              }));
}

TEST(ByteTraceFile, GrowsInAPartFileAndIsPutInPlaceAtTheEnd) {
    TempDir dir;
    link::VirtualClock clock;
    // The wall time is used for the heading only. The time column counts from the creation of the
    // trace, so the advance by 25 ms below gives 25 on both lines.
    clock.setLocalTime({2026, 12, 22, 14, 30, 5});
    const std::string path = dir.file("trace.txt");
    auto trace = link::ByteTrace::create(path, clock, "t20-peer");
    ASSERT_TRUE(trace) << trace.reason();
    clock.advance(25);
    (*trace)->bytes("", TraceDirection::In, bytes("READ\r"));
    (*trace)->note("", "close");
    // The word struct is needed, as the function stat hides the type of the same name. Until
    // finish() the final name must not exist, so nobody can take a half-written trace for a whole
    // one.
    struct stat st {};
    EXPECT_NE(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(::stat((path + ".part").c_str(), &st), 0);
    ASSERT_TRUE((*trace)->finish());
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(),
              "# byte trace of t20-peer, begun 2026-12-22 14:30:05; times in ms since then; out: "
              "sent by t20-peer, in: received\n"
              "       25 in   52 45 41 44 0D  |READ.|\n"
              "       25 --   close\n");
    // Finishing leaves no part behind; one that stayed would make the next trace to this path
    // fail, as the test below shows.
    EXPECT_NE(::stat((path + ".part").c_str(), &st), 0);
}

// Made for its user only; a part a killed run left (or any file of that name) is kept and
// refuses the new trace, named.
TEST(ByteTraceFile, IsPrivateAndNeverTakesTheNameOfAPartLeftBehind) {
    TempDir dir;
    link::VirtualClock clock;
    const std::string path = dir.file("trace.txt");
    {
        auto trace = link::ByteTrace::create(path, clock, "kesta-cli");
        ASSERT_TRUE(trace) << trace.reason();
        struct stat st {};
        ASSERT_EQ(::stat((path + ".part").c_str(), &st), 0);
        // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read
        // and write for the owner alone. They are checked on the part too, since it already holds
        // traffic while the run goes on.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_TRUE((*trace)->finish());
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The first trace is finished and out of scope by now, so this part is the only thing that can
    // refuse the second one.
    std::ofstream(path + ".part") << "the trace of a run that was killed";
    auto again = link::ByteTrace::create(path, clock, "kesta-cli");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.reason(), path +
                                  ".part is left from a run that did not end and may hold its "
                                  "trace; move or rename it, then trace again");
    // Reading it back shows that the refused create neither emptied nor replaced it. The text has
    // no newline, so one getline takes it whole.
    std::ifstream in(path + ".part");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "the trace of a run that was killed");
}

TEST(ByteTraceFile, AFolderThatCannotBeWrittenIsNamed) {
    link::VirtualClock clock;
    auto trace = link::ByteTrace::create("/nonexistent-folder/trace.txt", clock, "kesta-cli");
    ASSERT_FALSE(trace);
    // rfind with position 0 can match only at the start, so this tests a prefix. What follows the
    // path and colon is not compared, only printed if the test fails.
    EXPECT_EQ(trace.reason().rfind("/nonexistent-folder/trace.txt: ", 0), 0u) << trace.reason();
}

}  // namespace
}  // namespace kesta::test
