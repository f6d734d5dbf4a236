// collect's group journal: the records of many ports made durable with one flush a round,
// and written back into the .partial files of receives that did not end, by the rules of its
// entries (a receive's last begin, unless its end follows; a torn last entry ignored).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/DataReceive.h"
#include "link/GroupJournal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string record(int port, int n) {
    return "P" + std::to_string(port) + "-" + std::to_string(n) + ";4006381333931\r\n";
}

// Eight ports, each writing 60 records as a receive does (to its .partial file, then to the
// journal), killed before their ends: every record the journal said was durable is written
// back, though the .partial files lost everything, and the rounds were shared.
TEST(GroupJournal, ManyPortsShareTheFlushesAndAKilledRunIsWrittenBack) {
    TempDir dir;
    const std::string path = dir.file("collect.journal");
    constexpr int kPorts = 8, kRecords = 60;
    std::uint64_t flushes = 0;
    {
        link::GroupJournal journal;
        ASSERT_TRUE(journal.open(path).ok());
        std::vector<std::thread> ports;
        for (int p = 0; p < kPorts; ++p) {
            ports.emplace_back([&, p] {
                const std::string data = dir.file("receiving_" + std::to_string(p));
                writeText(link::journalPathFor(data), "answered-records journal");
                ASSERT_TRUE(journal.begin(data).ok());
                std::uint64_t offset = 0;
                for (int n = 0; n < kRecords; ++n) {
                    const std::string r = record(p, n);
                    ASSERT_TRUE(journal.record(data, offset, bytesOf(r)).ok());
                    offset += r.size();
                }
            });
        }
        for (auto& t : ports) t.join();
        flushes = journal.flushes();
    }  // no end: as after kill -9, the journal stays
    EXPECT_LT(flushes, std::uint64_t{kPorts * (kRecords + 1)}) << "rounds were shared";
    ASSERT_TRUE(fs::exists(path));
    // The power cut took the .partial files' pages: one empty, one cut short, one with junk.
    writeText(link::partialPathFor(dir.file("receiving_1")), "P1-0;40");
    writeText(link::partialPathFor(dir.file("receiving_2")), std::string(9000, 'J'));
    const auto replayed = link::replayGroupJournal(path);
    ASSERT_TRUE(replayed) << replayed.reason();
    EXPECT_EQ(replayed->receives, kPorts);
    EXPECT_EQ(replayed->records, std::uint64_t{kPorts * kRecords});
    for (int p = 0; p < kPorts; ++p) {
        std::string expected;
        for (int n = 0; n < kRecords; ++n) expected += record(p, n);
        EXPECT_EQ(textOf(link::partialPathFor(dir.file("receiving_" + std::to_string(p)))),
                  expected)
            << "port " << p;
    }
}

TEST(GroupJournal, OnlyAReceiveThatDidNotEndIsWrittenBack) {
    TempDir dir;
    const std::string path = dir.file("collect.journal");
    const std::string ended = dir.file("receiving_ended"), again = dir.file("receiving_again"),
                      gone = dir.file("receiving_gone");
    {
        link::GroupJournal journal;
        ASSERT_TRUE(journal.open(path).ok());
        // A receive that keeps the others running, so the journal does not start anew.
        const std::string other = dir.file("receiving_other");
        ASSERT_TRUE(journal.begin(other).ok());
        ASSERT_TRUE(journal.begin(ended).ok());
        ASSERT_TRUE(journal.record(ended, 0, bytesOf("E1\r\n")).ok());
        ASSERT_TRUE(journal.end(ended).ok());
        // Ended, then begun again: only the second receive's records are its.
        ASSERT_TRUE(journal.begin(again).ok());
        ASSERT_TRUE(journal.record(again, 0, bytesOf("OLD1\r\n")).ok());
        ASSERT_TRUE(journal.record(again, 6, bytesOf("OLD2\r\n")).ok());
        ASSERT_TRUE(journal.end(again).ok());
        // Recovered already (its answered-records journal is gone).
        ASSERT_TRUE(journal.begin(gone).ok());
        ASSERT_TRUE(journal.record(gone, 0, bytesOf("G1\r\n")).ok());
        ASSERT_TRUE(journal.begin(again).ok());
        ASSERT_TRUE(journal.record(again, 0, bytesOf("NEW1\r\n")).ok());
        ASSERT_TRUE(journal.record(again, 6, bytesOf("NEW2\r\n")).ok());
    }
    for (const std::string& d : {ended, again}) writeText(link::journalPathFor(d), "j");
    writeText(link::partialPathFor(ended), "left as it is");
    writeText(link::partialPathFor(again), "NEW1\r\nNEW2\r\nNOT DURABLE\r\n");
    writeText(link::partialPathFor(gone), "untouched");
    const auto replayed = link::replayGroupJournal(path);
    ASSERT_TRUE(replayed) << replayed.reason();
    EXPECT_EQ(replayed->receives, 1);
    EXPECT_EQ(textOf(link::partialPathFor(ended)), "left as it is");
    EXPECT_EQ(textOf(link::partialPathFor(again)), "NEW1\r\nNEW2\r\n") << "cut to what was durable";
    EXPECT_EQ(textOf(link::partialPathFor(gone)), "untouched");

    // A torn last entry (NEW2) is no entry; the ones before it count.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fs::file_size(path) - 3)), 0);
    writeText(link::partialPathFor(again), "");
    const auto torn = link::replayGroupJournal(path);
    ASSERT_TRUE(torn) << torn.reason();
    EXPECT_EQ(textOf(link::partialPathFor(again)), "NEW1\r\n");
    EXPECT_EQ(textOf(link::partialPathFor(gone)), "untouched");
}

TEST(GroupJournal, WithNoReceiveRunningItStartsEmptyAndGoesAtTheEnd) {
    TempDir dir;
    const std::string path = dir.file("collect.journal");
    auto replayed = link::replayGroupJournal(path);
    ASSERT_TRUE(replayed) << "no journal: nothing to do";
    EXPECT_EQ(replayed->receives, 0);
    {
        link::GroupJournal journal;
        ASSERT_TRUE(journal.open(path).ok());
        link::GroupJournal second;
        EXPECT_FALSE(second.open(path).ok()) << "one collect at a time on an archive";
        const std::string data = dir.file("receiving_a");
        ASSERT_TRUE(journal.begin(data).ok());
        ASSERT_TRUE(journal.record(data, 0, bytesOf("A1\r\n")).ok());
        EXPECT_GT(fs::file_size(path), 0u);
        ASSERT_TRUE(journal.end(data).ok());
        EXPECT_EQ(fs::file_size(path), 0u) << "nothing in it is needed any more";
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace kesta::test
