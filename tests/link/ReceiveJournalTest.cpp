// The journal of answered records beside a receive's .partial file, and the recovery of
// what a receive that did not end left: answered records stay, an unanswered tail is set
// aside in .unconfirmed and never reaches the data file, however often recovery is cut short.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "link/ReceiveJournal.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

std::string textOf(const std::string& path) {
    const auto b = readBytes(path);
    return {b.begin(), b.end()};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

constexpr const char* kTwo = "R1\r\nR2\r\n";

// What a receive killed at each moment leaves, and what recovery makes of it.
TEST(ReceiveJournal, RecoveryKeepsTheAnsweredRecordsAndSetsTheTailAside) {
    struct Case {
        const char* name;
        std::string partial;        // the .partial file as the kill left it
        link::JournalMark mark;     // the journal's last mark
        std::string kept;           // the .partial file after recovery; "-" when removed
        std::string aside;          // the .unconfirmed file; empty when none
        std::uint32_t unconfirmed;  // records counted as set aside
    };
    const std::vector<Case> cases = {
        {"killed between a record's write and its ACK",
         "R1\r\nR2\r\nR3\r\n",
         {2, 8},
         kTwo,
         "R3\r\n",
         1},
        {"killed after the ACK was counted", kTwo, {2, 8}, kTwo, "", 0},
        {"killed in the middle of a record's write", "R1\r\nR2\r\nR", {2, 8}, kTwo, "R", 1},
        {"killed before the first record's ACK", "R1\r\n", {0, 0}, "-", "R1\r\n", 1},
        {"an append's old lines, no record answered", "OLD\r\nR1\r\n", {0, 5}, "-", "R1\r\n", 1},
        // The mark counts the old lines before the copy starts: a copy cut short is no tail.
        {"killed in the middle of an append's copy", "OLD\r\nOL", {0, 10}, "-", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string partial = dir.file("OUT.TXT.partial");
        const std::string journal = dir.file("OUT.TXT.partial.acked");
        const std::string aside = dir.file("OUT.TXT.unconfirmed");
        {
            link::ReceiveJournal j;
            ASSERT_TRUE(j.create(journal).ok());
            ASSERT_TRUE(j.record({0, c.mark.records == 0 ? c.mark.bytes : 0}, true).ok());
            for (std::uint32_t n = 1; n <= c.mark.records; ++n)
                ASSERT_TRUE(j.record({n, n == c.mark.records ? c.mark.bytes : 4 * n}).ok());
        }
        writeText(partial, c.partial);
        auto left = link::recoverLeftRecords(partial, journal, aside);
        ASSERT_TRUE(left.ok()) << left.reason();
        EXPECT_TRUE(left->journal);
        EXPECT_EQ(left->acknowledged, c.mark.records);
        EXPECT_EQ(left->unconfirmed, c.unconfirmed);
        EXPECT_EQ(std::filesystem::exists(partial) ? textOf(partial) : "-", c.kept);
        EXPECT_EQ(std::filesystem::exists(aside) ? textOf(aside) : "", c.aside);
        if (!c.aside.empty()) {
            EXPECT_EQ(modeOf(aside), 0600u);
        }
        EXPECT_FALSE(std::filesystem::exists(journal));
    }
}

// A recovery killed after it set the tail aside but before it cut the .partial file back
// runs again from the start: the tail is not set aside twice.
TEST(ReceiveJournal, ARecoveryCutShortAndRunAgainSetsTheTailAsideOnce) {
    TempDir dir;
    const std::string partial = dir.file("OUT.TXT.partial");
    const std::string journal = dir.file("OUT.TXT.partial.acked");
    const std::string aside = dir.file("OUT.TXT.unconfirmed");
    {
        link::ReceiveJournal j;
        ASSERT_TRUE(j.create(journal).ok());
        ASSERT_TRUE(j.record({2, 8}).ok());
    }
    writeText(partial, "R1\r\nR2\r\nR3\r\n");
    writeText(aside, "EARLIER\r\nR3\r\n");  // an older tail, then this one, already there
    auto left = link::recoverLeftRecords(partial, journal, aside);
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(textOf(aside), "EARLIER\r\nR3\r\n");
    EXPECT_EQ(textOf(partial), kTwo);
    // Another tail later goes after the older ones.
    {
        link::ReceiveJournal j;
        ASSERT_TRUE(j.create(journal).ok());
        ASSERT_TRUE(j.record({2, 8}).ok());
    }
    writeText(partial, "R1\r\nR2\r\nR9\r\n");
    ASSERT_TRUE(link::recoverLeftRecords(partial, journal, aside).ok());
    EXPECT_EQ(textOf(aside), "EARLIER\r\nR3\r\nR9\r\n");
}

TEST(ReceiveJournal, AReceiveStillRunningIsLeftAloneAndAJournalWithoutFileGoes) {
    TempDir dir;
    const std::string partial = dir.file("OUT.TXT.partial");
    const std::string journal = dir.file("OUT.TXT.partial.acked");
    const std::string aside = dir.file("OUT.TXT.unconfirmed");
    auto running = std::make_unique<link::ReceiveJournal>();
    ASSERT_TRUE(running->create(journal).ok());
    ASSERT_TRUE(running->record({1, 4}).ok());
    writeText(partial, "R1\r\nR2\r\n");
    auto left = link::recoverLeftRecords(partial, journal, aside);
    ASSERT_TRUE(left.ok());
    EXPECT_TRUE(left->busy);
    EXPECT_EQ(textOf(partial), "R1\r\nR2\r\n");
    EXPECT_FALSE(std::filesystem::exists(aside));
    EXPECT_EQ(modeOf(journal), 0600u);

    // Killed after the .partial file was put in place, before the journal went.
    std::filesystem::remove(partial);
    running.reset();
    left = link::recoverLeftRecords(partial, journal, aside);
    ASSERT_TRUE(left.ok());
    EXPECT_FALSE(left->busy);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_FALSE(std::filesystem::exists(aside));
}

// A slot cut short (a power cut in the middle of its write) fails its check; the other slot
// holds the mark before, which counts one record fewer: set aside, never doubled.
TEST(ReceiveJournal, ADamagedSlotFallsBackOnTheMarkBefore) {
    TempDir dir;
    const std::string partial = dir.file("OUT.TXT.partial");
    const std::string journal = dir.file("OUT.TXT.partial.acked");
    const std::string aside = dir.file("OUT.TXT.unconfirmed");
    {
        link::ReceiveJournal j;
        ASSERT_TRUE(j.create(journal).ok());
        ASSERT_TRUE(j.record({1, 4}).ok());
        ASSERT_TRUE(j.record({2, 8}).ok());
    }
    // Record 2's mark is in the slot of even counts, the second 32 bytes after the header.
    std::fstream f(journal, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(32 + 5);
    f.put('7');
    f.close();
    writeText(partial, kTwo);
    auto left = link::recoverLeftRecords(partial, journal, aside);
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(left->acknowledged, 1u);
    EXPECT_EQ(textOf(partial), "R1\r\n");
    EXPECT_EQ(textOf(aside), "R2\r\n");
}

// The layout as link/PROTOCOL.md gives it, byte for byte, down to the widest mark.
TEST(ReceiveJournal, EachMarkIsWrittenInTheDocumentedLayout) {
    auto slotText = [](std::uint32_t records, std::uint64_t bytes) {
        char slot[33];
        std::snprintf(slot, sizeof slot, "%010u %013llu ", records,
                      static_cast<unsigned long long>(bytes));
        std::uint32_t hash = 2166136261u;  // FNV-1a of the first 24 characters
        for (int i = 0; i < 24; ++i)
            hash = (hash ^ static_cast<unsigned char>(slot[i])) * 16777619u;
        std::snprintf(slot + 25, sizeof slot - 25, "%06x\n", hash & 0xFFFFFF);
        return std::string(slot, 32);
    };
    const std::string header = std::string("kesta receive journal 1") + std::string(8, ' ') + "\n";
    TempDir dir;
    const std::string path = dir.file("OUT.TXT.partial.acked");
    link::ReceiveJournal j;
    ASSERT_TRUE(j.create(path, {0, 17}).ok());
    EXPECT_EQ(textOf(path), header + slotText(0, 17) + slotText(0, 17));
    const std::vector<link::JournalMark> marks = {{1, 4},
                                                  {2, 8},
                                                  {12345, 678901},
                                                  {4294967294u, 9876543210123},
                                                  {4294967295u, 9999999999999}};
    std::string even = slotText(0, 17), odd = even;
    for (const link::JournalMark& m : marks) {
        ASSERT_TRUE(j.record(m).ok());
        (m.records % 2 == 0 ? even : odd) = slotText(m.records, m.bytes);
        EXPECT_EQ(textOf(path), header + even + odd) << m.records << " " << m.bytes;
    }
}

// The next receive to the same name recovers first: it names the .partial file that holds
// the answered records and the file the tail went to, and takes nothing until it is moved.
TEST(ReceiveJournal, TheNextReceiveSetsTheTailAsideAndNamesBothFiles) {
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    {
        link::ReceiveJournal j;
        ASSERT_TRUE(j.create(link::journalPathFor(out)).ok());
        ASSERT_TRUE(j.record({2, 8}).ok());
    }
    writeText(out + ".partial", "R1\r\nR2\r\nR3\r\n");
    LinkRig rig;
    const std::vector<std::string> records{"N1"};
    StrictTerminal terminal(rig.port, rig.clock, records, {});
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", 0, false};
    request.outputPath = out;
    const auto result = link::receiveFromTerminal(rig.ctx, request);
    EXPECT_EQ(result.outcome, link::ReceiveOutcome::FileFailed);
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{
                  "File open/create failed!\n" + out +
                  ".partial is left from a receive that did not end and holds the 2 records it "
                  "answered.\nMove or rename it, then receive again.\n1 record was set aside in " +
                  out +
                  ".unconfirmed: its \"ACK\" may not have reached the terminal.\nThe terminal may "
                  "send it again; if it does not, it belongs after the other records."});
    EXPECT_EQ(textOf(out + ".partial"), kTwo);
    EXPECT_EQ(textOf(out + ".unconfirmed"), "R3\r\n");
    EXPECT_TRUE(rig.port.writes.empty()) << "nothing was said to the terminal";
}

// Every "ACK" is counted only once it has left the port: at each drain the journal still
// counts the records before it, and the record after it is counted at the next drain.
TEST(ReceiveJournal, EachAckIsCountedOnlyAfterItWasDrained) {
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    LinkRig rig;
    const std::vector<std::string> records{"A", "B", "C"};
    StrictTerminal terminal(rig.port, rig.clock, records, {});
    std::vector<std::string> atDrain;
    rig.port.onDrain = [&] {
        std::ifstream in(link::journalPathFor(out), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The largest count in the two slots.
        const std::string a = all.size() >= 96 ? all.substr(32, 10) : "";
        const std::string b = all.size() >= 96 ? all.substr(64, 10) : "";
        atDrain.push_back(std::max(a, b));
    };
    link::ReceiveRequest request;
    request.target = {"/dev/ttyT20", 0, false};
    request.outputPath = out;
    const auto result = link::receiveFromTerminal(rig.ctx, request);
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(atDrain, (std::vector<std::string>{"0000000000", "0000000001", "0000000002"}));
    EXPECT_FALSE(std::filesystem::exists(link::journalPathFor(out)));
}

}  // namespace
}  // namespace kesta::test
