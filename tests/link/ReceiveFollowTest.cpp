// The receive's reads follow the record: against a terminal that keeps the rules strictly and
// moves every byte at 115200 bit/s, to the microsecond of the virtual clock, a record costs a
// few wake-ups instead of one per byte (from a terminal that answers quickly and steadily, a
// sleep after the "ACK" and the wait for the CR), every record is taken whatever its length
// beside the ones before, and each answer leaves as soon as its line end is in, however the
// terminal's pace changes.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

constexpr std::uint64_t kByteUs = 87;  // 10 bits at 115200 bit/s, rounded up

struct FollowRun {
    link::ReceiveResult result;
    std::string file;
    int waits = 0;
    int wakeUps = 0;  // waits that found nothing there, and sleeps: a wake-up each on a real port
    int idles = 0;    // times the window was let in
    std::uint64_t elapsedMs = 0;
    // From the arrival of each record's line end to its answer, in microseconds.
    std::vector<std::uint64_t> answerUs;
};

// `stopWhen`, when given, is asked as the receive waits (as a signal would stop it).
FollowRun receive(const std::vector<std::string>& records, StrictTerminalSetup setup,
                  int speedIndex = 0,
                  std::function<bool(const StrictTerminal&)> stopWhen = nullptr) {
    TempDir dir;
    LinkRig rig;
    setup.bitRate = link::baudRateForSpeedIndex(speedIndex);
    StrictTerminal terminal(rig.port, rig.clock, records, setup);
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", speedIndex, false, "COM1"};
    request.outputPath = dir.file("OUT.TXT");
    if (stopWhen) request.stopRequested = [&] { return stopWhen(terminal); };
    FollowRun run;
    run.result = link::receiveFromTerminal(rig.ctx, request);
    const std::vector<std::uint8_t> bytes = readBytes(request.outputPath);
    run.file.assign(bytes.begin(), bytes.end());
    run.waits = rig.port.waits;
    run.wakeUps = rig.port.blockedWaits + rig.clock.sleeps;
    run.idles = rig.progress.idles;
    run.elapsedMs = rig.clock.tickMs();
    // Write 0 is "READ"; write k answers send k.
    const auto& ends = terminal.sendEndsUs();
    for (std::size_t k = 1; k < rig.port.writeTimesUs.size() && k - 1 < ends.size(); ++k)
        run.answerUs.push_back(rig.port.writeTimesUs[k] - ends[k - 1]);
    return run;
}

std::string dataFile(const std::vector<std::string>& records) {
    std::string text;
    for (const auto& r : records) text += r + "\r\n";
    return text;
}

// Stock counts alike in length, as a terminal sends them.
std::vector<std::string> stockCounts(int n) {
    std::vector<std::string> records;
    for (int i = 0; i < n; ++i) records.push_back(std::to_string(4006381333000 + i) + ";12;A07");
    return records;
}

TEST(ReceiveFollow, ARecordCostsAFewWakeUpsAndItsAnswerLeavesWithItsLineEnd) {
    const std::vector<std::string> records = stockCounts(100);
    const FollowRun run = receive(records, {});
    ASSERT_EQ(run.result.records, 100);
    EXPECT_EQ(run.file, dataFile(records));
    // The terminal answers 1 ms after each "ACK": a sleep until the record's CR is due and at
    // most a wait for the CR (25 wake-ups a record byte by byte); the first records, with
    // nothing to go by yet, byte by byte.
    EXPECT_LE(run.wakeUps, 100 * 2 + 4 * 26) << "wake-ups for " << records.size() << " records";
    EXPECT_LE(run.waits, 100 * 4 + 4 * 26) << "waits for " << records.size() << " records";
    ASSERT_EQ(run.answerUs.size(), 100u);
    for (std::size_t k = 0; k < run.answerUs.size(); ++k)
        EXPECT_LE(run.answerUs[k], kByteUs) << "record " << k;
}

TEST(ReceiveFollow, HoweverTheTerminalsPaceChangesItsAnswersLeaveWithTheirLineEnds) {
    std::mt19937 rng(29);
    std::vector<std::uint32_t> erratic;  // 1 to 30 ms, a new time for every send
    for (int i = 0; i < 400; ++i)
        erratic.push_back(std::uniform_int_distribution<std::uint32_t>(1000, 30000)(rng));
    struct Case {
        const char* name;
        std::function<std::uint32_t(int send)> turnaroundUs;  // from the answer's write
        double wakeUpsPerRecord;  // at most, over the records after the first few
        int lateAnswers;          // answers more than a byte time after their line end
    };
    // A record byte by byte costs 25 wake-ups, followed from its first byte about 4.5. The
    // "ACK" itself takes 348 us to cross the line.
    const std::vector<Case> cases = {
        {"quick", [](int) { return 400u; }, 2, 0},
        {"slow", [](int) { return 12000u; }, 4.5, 0},
        {"every tenth send slow", [](int s) { return s % 10 == 9 ? 25000u : 400u; }, 3.5, 0},
        {"slow, then quick", [](int s) { return s < 60 ? 30000u : 400u; }, 4.5, 0},
        {"erratic", [&](int s) { return erratic[static_cast<std::size_t>(s) % 400]; }, 4.5, 0},
        // It reads the "ACK" before that could have crossed the line, as a pseudo-terminal
        // whose other end does not pace does.
        {"quicker than the line", [](int) { return 150u; }, 4.5, 0},
        // Slept for at its slower pace, then suddenly quicker: the sleeps end too late for a
        // few records, the first by less than the time it used to take.
        {"steady, then quicker", [](int s) { return s < 60 ? 1000u : 400u; }, 2, 4},
    };
    const std::vector<std::string> records = stockCounts(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrictTerminalSetup setup;
        setup.turnaroundUs = c.turnaroundUs;
        const FollowRun run = receive(records, setup);
        ASSERT_EQ(run.result.records, 200);
        EXPECT_EQ(run.file, dataFile(records));
        ASSERT_EQ(run.answerUs.size(), 200u);
        int late = 0;
        for (std::size_t k = 0; k < run.answerUs.size(); ++k) {
            EXPECT_LE(run.answerUs[k], 8 * kByteUs) << "record " << k;
            if (run.answerUs[k] > kByteUs) ++late;
        }
        EXPECT_LE(late, c.lateAnswers);
        EXPECT_LE(run.wakeUps, 200 * c.wakeUpsPerRecord + 4 * 26);
    }
}

// A terminal that sends the moment our "ACK" is in: every sleep finds its line whole, so
// no record needs a wait, and the window is still let in and a stop still heard.
TEST(ReceiveFollow, LinesWholeAfterEverySleepStillLetTheWindowInAndAreStopped) {
    StrictTerminalSetup setup;
    setup.turnaroundUs = [](int) { return 348u; };  // the "ACK" crossing the line
    const std::vector<std::string> records = stockCounts(200);
    const FollowRun run = receive(records, setup, 0, [](const StrictTerminal& terminal) {
        return terminal.acknowledged() >= 50;
    });
    EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::Stopped);
    ASSERT_GE(run.result.records, 50);
    EXPECT_LE(run.result.records, 51);
    EXPECT_EQ(run.file, dataFile({records.begin(), records.begin() + run.result.records}));
    EXPECT_GE(run.idles, run.result.records);
}

TEST(ReceiveFollow, RecordsShorterOrLongerThanTheOnesBeforeAreTakenWhole) {
    std::vector<std::string> records;
    for (int i = 0; i < 12; ++i) records.push_back("ITEM-" + std::to_string(1000 + i) + ";5");
    const std::vector<std::string> odd = {"", "X", std::string(251, 'L'), "ITEM-2000;5", "S;1"};
    records.insert(records.end(), odd.begin(), odd.end());
    for (int i = 0; i < 6; ++i) records.push_back("ITEM-" + std::to_string(3000 + i) + ";7");
    const FollowRun run = receive(records, {});
    ASSERT_EQ(run.result.records, static_cast<int>(records.size()));
    EXPECT_EQ(run.file, dataFile(records));
    // A line shorter than the ones before may end in the sleep: at most its shortfall late.
    ASSERT_EQ(run.answerUs.size(), records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::size_t usual = 12;  // bytes of "ITEM-1000;5" and its sum
        const std::size_t length = records[k].size() + 1;
        const std::uint64_t allowed = kByteUs * (length < usual ? usual - length + 1 : 1);
        EXPECT_LE(run.answerUs[k], allowed) << "record " << k << " of " << length << " bytes";
    }
}

TEST(ReceiveFollow, ALongRecordAtASlowSpeedStillLetsTheWindowInEveryWaitSlice) {
    // 256 bytes at 9600 bit/s take 267 ms: the window is let in at least every 50 ms of it.
    const std::vector<std::string> records(12, std::string(251, 'Q'));
    const FollowRun run = receive(records, {}, 4);  // speed index 4: 9600
    ASSERT_EQ(run.result.records, 12);
    EXPECT_EQ(run.file, dataFile(records));
    EXPECT_GE(run.idles, static_cast<int>(run.elapsedMs / 50)) << run.elapsedMs << " ms";
}

TEST(ReceiveFollow, PausesLostAndGarbledBytesStillLoseNothing) {
    std::vector<std::string> records;
    for (int i = 0; i < 120; ++i) records.push_back("R" + std::to_string(i) + ";4006381333931");
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE(seed);
        StrictTerminalSetup setup;
        setup.seed = seed;
        setup.pauseRate = 0.03;
        setup.dropRate = 0.003;
        setup.corruptRate = 0.003;
        const FollowRun run = receive(records, setup);
        ASSERT_EQ(run.result.outcome, link::ReceiveOutcome::Completed);
        EXPECT_EQ(run.file, dataFile(records));
    }
}

}  // namespace
}  // namespace kesta::test
