// Lookup downloads against a terminal that pauses: a line carries no number, so after a stall
// longer than the 3-second wait the resent line may be stored twice and every later answer
// belongs to the send before. Such a download is never called complete.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "link/DownloadProtocol.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictLookupTerminal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using ui::Answer;

const std::string kTakenTwice =
    "Error on downloading!\nThe terminal answered late and may hold a line twice; the file "
    "must be sent again.";
const std::string kRetry = "Failed to download, would you like to retry?";
const std::string kDone = "Downloaded completely!";

struct PauseCase {
    const char* name;
    std::size_t pauseAt;  // write index: 0 the command word, 1-3 the lines, 4 "OVER"
    std::uint32_t pauseMs;
    std::optional<std::size_t> lost;  // a write that never reaches the terminal
    std::vector<Answer> retries;
    bool done;
    std::vector<std::string> messages;
    std::vector<std::string> stored;  // what the terminal holds in the end
    bool over;                        // it took "OVER"
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class LookupPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(LookupPause, NoDownloadThatMayHoldALineTwiceIsCalledComplete) {
    const PauseCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("ITEMS.TXT");
    std::ofstream(path, std::ios::binary) << "L1\nL2\r\nL3\n";
    for (const link::DownloadDialect* dialect :
         {&link::generatorDownload(), &link::utilityDownload()}) {
        SCOPED_TRACE(std::string(dialect->commandWord));
        LinkRig rig;
        StrictLookupTerminal terminal(rig.port, rig.clock, std::string(dialect->commandWord));
        terminal.pauseBefore(c.pauseAt, c.pauseMs);
        if (c.lost) terminal.lose(*c.lost);
        rig.prompter.answers.assign(c.retries.begin(), c.retries.end());
        link::DownloadRequest r;
        r.kind = link::DownloadKind::LookupFile;
        r.target = {"/dev/ttyT20", 4, false, ""};
        r.lookupPath = path;
        r.dialect = dialect;
        EXPECT_EQ(link::downloadToTerminal(rig.ctx, r), c.done);
        EXPECT_EQ(rig.prompter.texts(), c.messages);
        EXPECT_EQ(terminal.stored(), c.stored);
        EXPECT_EQ(terminal.over(), c.over);
        EXPECT_FALSE(rig.port.isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Download, LookupPause,
    ::testing::Values(
        PauseCase{"NoPause", 0, 0, {}, {}, true, {kDone}, {"L1", "L2", "L3"}, true},
        PauseCase{"ShorterThanTheWait", 2, 2900, {}, {}, true, {kDone}, {"L1", "L2", "L3"}, true},
        // Found at once: the answer to the resend comes right after the late one.
        PauseCase{"LongerThanTheWait",
                  2,
                  3500,
                  {},
                  {Answer::No},
                  false,
                  {kTakenTwice, kRetry},
                  {"L1", "L2", "L2"},
                  false},
        PauseCase{"LongerThanTheWaitThenSentAgain",
                  2,
                  3500,
                  {},
                  {Answer::Yes},
                  true,
                  {kTakenTwice, kRetry, kDone},
                  {"L1", "L2", "L3"},
                  true},
        PauseCase{"LongerThanTwoWaits",
                  2,
                  7000,
                  {},
                  {Answer::No},
                  false,
                  {kTakenTwice, kRetry},
                  {"L1", "L2", "L2", "L2"},
                  false},
        PauseCase{"BeforeTheLastLine",
                  3,
                  3500,
                  {},
                  {Answer::No},
                  false,
                  {kTakenTwice, kRetry},
                  {"L1", "L2", "L3", "L3"},
                  false},
        // Only the answers tell: two command words may have started the file twice.
        PauseCase{"BeforeTheCommandWord",
                  0,
                  3500,
                  {},
                  {Answer::No},
                  false,
                  {kTakenTwice, kRetry},
                  {},
                  false},
        // A send lost on the way draws no late answer: after a listen, all is well.
        PauseCase{"ALostSendIsNoLateAnswer",
                  0,
                  0,
                  std::size_t{2},
                  {},
                  true,
                  {kDone},
                  {"L1", "L2", "L3"},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pauses of 0.3 to 5 s before any send, at random: whenever a download is called complete,
// the terminal holds every line of the file exactly once, in order. (Listening for one wait
// instead of two let 3 runs in 1,000 through with a line held twice.)
TEST(LookupPauseSoak, ACompleteDownloadMeansEveryLineOnceWhereverTheTerminalStops) {
    TempDir dir;
    const std::string path = dir.file("ITEMS.TXT");
    std::vector<std::string> lines;
    std::string content;
    for (int i = 0; i < 12; ++i) {
        lines.push_back("ITEM" + std::to_string(i));
        content += lines.back() + (i % 2 ? "\r\n" : "\n");
    }
    std::ofstream(path, std::ios::binary) << content;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        LinkRig rig;
        StrictLookupTerminal terminal(rig.port, rig.clock, "DAVENT");
        // Pauses before one send in ten, some longer than the wait, and one stall surely so.
        for (std::size_t w = 0; w < 80; ++w)
            if (std::uniform_int_distribution<int>(0, 9)(rng) == 0)
                terminal.pauseBefore(w,
                                     std::uniform_int_distribution<std::uint32_t>(300, 5000)(rng));
        terminal.pauseBefore(std::uniform_int_distribution<std::size_t>(0, 14)(rng),
                             std::uniform_int_distribution<std::uint32_t>(3100, 5000)(rng));
        rig.prompter.answers.assign(4, Answer::Yes);
        link::DownloadRequest r;
        r.kind = link::DownloadKind::LookupFile;
        r.target = {"/dev/ttyT20", 4, false, ""};
        r.lookupPath = path;
        const bool done = link::downloadToTerminal(rig.ctx, r);
        const auto texts = rig.prompter.texts();
        if (done) {
            EXPECT_EQ(terminal.stored(), lines);
            EXPECT_TRUE(terminal.over());
            EXPECT_EQ(texts.back(), kDone);
        }
        for (const auto& t : texts)
            EXPECT_TRUE(t == kDone || t == kRetry || t == kTakenTwice ||
                        t.starts_with("Error on downloading!"))
                << t;
    }
}

// The listen for a late answer costs two waits, and only where a send went unanswered.
TEST(LookupPauseCost, OnlyADownloadWithAnUnansweredSendListensAfterTheEnd) {
    TempDir dir;
    const std::string path = dir.file("ITEMS.TXT");
    std::ofstream(path, std::ios::binary) << "L1\nL2\nL3\n";
    for (const bool loseOne : {false, true}) {
        SCOPED_TRACE(loseOne);
        LinkRig rig;
        StrictLookupTerminal terminal(rig.port, rig.clock, "DAVENT");
        if (loseOne) terminal.lose(2);
        link::DownloadRequest r;
        r.kind = link::DownloadKind::LookupFile;
        r.target = {"/dev/ttyT20", 4, false, ""};
        r.lookupPath = path;
        ASSERT_TRUE(link::downloadToTerminal(rig.ctx, r));
        const std::uint64_t afterOver = rig.clock.tickMs() - rig.port.writeTimes.back();
        // The answer to "OVER" comes 2 ms after it; a lost send adds a listen of two waits.
        EXPECT_EQ(afterOver, loseOne ? 2u + 6000u : 2u);
    }
}

// Cancel during the listen after "OVER" ends it at once, and the download is not complete.
TEST(LookupPauseCost, CancelEndsTheListenAndTheDownloadIsNotComplete) {
    TempDir dir;
    const std::string path = dir.file("ITEMS.TXT");
    std::ofstream(path, std::ios::binary) << "L1\nL2\nL3\n";
    struct CancellingProgress : RecordingProgress {
        link::VirtualClock* clock = nullptr;
        std::uint64_t at = 0;
        bool cancelRequested() override { return at > 0 && clock->tickMs() >= at; }
    };
    LinkRig rig;
    CancellingProgress progress;
    progress.clock = &rig.clock;
    link::LinkContext ctx{rig.port, rig.state, rig.clock, rig.prompter, progress};
    StrictLookupTerminal terminal(rig.port, rig.clock, "DAVENT");
    terminal.lose(2);
    rig.port.onWrite = [&, inner = rig.port.onWrite](const Bytes& w) {
        inner(w);
        if (w == bytes("OVER\r")) progress.at = rig.clock.tickMs() + 1000;
    };
    link::DownloadRequest r;
    r.kind = link::DownloadKind::LookupFile;
    r.target = {"/dev/ttyT20", 4, false, ""};
    r.lookupPath = path;
    EXPECT_FALSE(link::downloadToTerminal(ctx, r));
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{std::string(link::kDownloadCancelled)});
    EXPECT_TRUE(terminal.over());
    EXPECT_LT(rig.clock.tickMs() - rig.port.writeTimes.back(), 1100u);
}

}  // namespace
}  // namespace kesta::test
