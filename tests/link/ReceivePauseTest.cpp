// The receive against a terminal that keeps the rules strictly (one answer read per send) and
// stops before a send for 0.3 to 5 s, with and without bytes lost or garbled either way.
// Whatever happens, every record the terminal was told is taken is in the data file, in
// order and once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

std::vector<std::string> someRecords(std::size_t n) {
    std::vector<std::string> records;
    for (std::size_t i = 0; i < n; ++i)
        records.push_back("R" + std::to_string(i) + "," + std::string(i % 37, 'a' + i % 26));
    return records;
}

std::string fileOf(const std::vector<std::string>& records, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += records[i] + "\r\n";
    return text;
}

struct Upload {
    link::ReceiveResult result;
    std::string file;
    std::size_t acknowledged = 0;
    bool sentOver = false;
    int pauses = 0;
};

Upload receiveFrom(const std::vector<std::string>& records, const StrictTerminalSetup& setup) {
    // The many runs write every record durably; a memory filesystem keeps that quick.
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    TempDir dir;
    LinkRig rig;
    StrictTerminal terminal(rig.port, rig.clock, records, setup);
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", 0, false};
    request.outputPath = dir.file("OUT.TXT");
    Upload run;
    run.result = link::receiveFromTerminal(rig.ctx, request);
    const auto bytes = readBytes(request.outputPath);
    run.file.assign(bytes.begin(), bytes.end());
    // A record whose "ACK" may not have reached the terminal is set aside after the others.
    if (run.result.unconfirmed > 0) {
        const auto aside = readBytes(run.result.unconfirmedFile);
        run.file.append(aside.begin(), aside.end());
    }
    run.acknowledged = terminal.acknowledged();
    run.sentOver = terminal.sentOver();
    run.pauses = terminal.pauses();
    EXPECT_EQ(folderEntries(dir.path()).size(),
              (run.result.records > 0 ? 1u : 0u) + (run.result.unconfirmed > 0 ? 1u : 0u))
        << "no .partial file or journal is left beside the data file";
    return run;
}

unsigned sum16(const std::string& bytes) {
    unsigned sum = 0;
    for (unsigned char c : bytes) sum += c;
    return sum & 0xFFFF;
}

// The file, with the records set aside after it, holds the first records, once each and in
// order, and at least every record the terminal was told is taken. A record may differ only
// where the line damaged it in a way its 16-bit sum cannot show (the protocol's own limit,
// at high rates).
void expectNothingLost(const Upload& run, const std::vector<std::string>& records) {
    const auto count = static_cast<std::size_t>(run.result.records + run.result.unconfirmed);
    ASSERT_LE(count, records.size());
    EXPECT_GE(count, run.acknowledged) << "a record the terminal was told is taken is missing";
    if (run.file == fileOf(records, count)) return;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = run.file.find("\r\n", at)) != std::string::npos;
         at = end + 2)
        lines.push_back(run.file.substr(at, end - at));
    ASSERT_EQ(lines.size(), count) << run.file;
    for (std::size_t i = 0; i < count; ++i)
        if (lines[i] != records[i]) {
            EXPECT_EQ(sum16(lines[i]), sum16(records[i])) << "record " << i;
        }
}

TEST(ReceivePause, APauseBeforeAnyRecordStillEndsWithOverAndEveryRecord) {
    const auto records = someRecords(12);
    struct Case {
        std::size_t before;
        std::uint32_t ms;
    };
    // Before the first record, one in the middle, the last one and "OVER"; from a pause too
    // short for one "NAK" to one that draws ten of them.
    const std::vector<Case> cases = {{0, 300},  {0, 5000}, {5, 600},   {5, 1700},
                                     {5, 3000}, {11, 600}, {11, 5000}, {12, 2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE("pause of " + std::to_string(c.ms) + " ms before send " +
                     std::to_string(c.before));
        StrictTerminalSetup setup;
        setup.pauseBefore = c.before;
        setup.pauseBeforeMs = c.ms;
        const Upload run = receiveFrom(records, setup);
        EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::Completed);
        EXPECT_EQ(run.result.records, 12);
        EXPECT_TRUE(run.sentOver);
        EXPECT_EQ(run.pauses, 1);
        expectNothingLost(run, records);
    }
}

TEST(ReceivePause, PausesAtRandomLoseNothingAndTheReceiveCompletes) {
    const auto records = someRecords(40);
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StrictTerminalSetup setup;
        setup.seed = seed;
        setup.pauseRate = 0.15;
        const Upload run = receiveFrom(records, setup);
        EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::Completed);
        EXPECT_TRUE(run.sentOver);
        EXPECT_GT(run.pauses, 0);
        expectNothingLost(run, records);
    }
}

// Lost and garbled bytes cut records in two, merge answers, turn an "ACK" into noise or into
// two answers: the exchange may fall back on repeats, never on a lost record.
TEST(ReceivePause, PausesAndByteFaultsTogetherLoseNothing) {
    const auto records = someRecords(40);
    struct Faults {
        double drop, corrupt, pause;
    };
    const std::vector<Faults> faults = {{0.004, 0, 0.15},
                                        {0, 0.004, 0.15},
                                        {0.003, 0.003, 0.1},
                                        {0.01, 0.01, 0},
                                        {0.01, 0.01, 0.2}};
    for (const auto& f : faults) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("drop " + std::to_string(f.drop) + ", corrupt " +
                         std::to_string(f.corrupt) + ", seed " + std::to_string(seed));
            StrictTerminalSetup setup;
            setup.seed = seed;
            setup.pauseRate = f.pause;
            setup.dropRate = f.drop;
            setup.corruptRate = f.corrupt;
            const Upload run = receiveFrom(records, setup);
            expectNothingLost(run, records);
            // Only the receive's own limit may end it early: eleven half-seconds without a
            // whole line, as when a resend that lost its CR follows a long pause.
            if (run.result.outcome != link::ReceiveOutcome::Completed) {
                EXPECT_EQ(run.result.outcome, link::ReceiveOutcome::TimedOut);
            }
        }
    }
}

}  // namespace
}  // namespace kesta::test
