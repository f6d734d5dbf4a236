// The feed as processes run it (kesta-cli store sync): killed at random moments it never
// doubles or loses a row, two feeders at once add each file once, and a server that is down
// keeps everything waiting in the archive until it is back.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "store/ArchiveFeeder.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/RunProgram.h"

namespace kesta::test {
namespace {

constexpr int kWaitMs = 120000;

class FeedTest : public StoreOnBothBackends {
protected:
    // An archive of `files` receives of `records` records each, on two ports over two days.
    std::map<std::string, std::string> makeArchive(int files, int records) {
        std::map<std::string, std::string> all;
        for (int i = 0; i < files; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "2026-12-%02d_%02d%02d00_COM%d.TXT", 22 + i % 2,
                          8 + i / 60, i % 60, 1 + i % 2);
            all[name] = someRecords("r" + std::to_string(i), records);
        }
        writeArchive(archive(), all);
        return all;
    }
    ChildSetup sync() const {
        return ChildSetup{{KESTA_CLI_PATH, "store", "sync", "--store", uri, "--archive", archive()},
                          {},
                          "/dev/null",
                          dir.file("sync.out"),
                          dir.file("sync.err")};
    }
};

TEST_P(FeedTest, KilledAtRandomMomentsNoRowIsDoubledOrLost) {
    const auto files = makeArchive(40, 400);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The time of a whole feed, measured on a copy, sets the range of the kill moments.
    auto started = std::chrono::steady_clock::now();
    {
        TempDir other;
        ChildSetup whole = sync();
        std::string why;
        whole.argv[4] =
            GetParam() == Backend::Sqlite ? other.file("r.sqlite") : newDatabase(*storeServer(why));
        ChildProcess p(whole);
        ASSERT_EQ(p.wait(kWaitMs), 0);
    }
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    int killed = 0, midway = 0;
    for (int round = 0; round < 12; ++round) {
        ChildProcess feeder(sync());
        ASSERT_TRUE(feeder.running()) << feeder.error();
        // Early in what is left of the feed, so that most kills land while it works.
        std::uniform_int_distribution<long> moment(0, span.count() / 4);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        feeder.signal(SIGKILL);
        const auto status = feeder.wait(kWaitMs);
        ASSERT_TRUE(status);
        if (*status == 128 + SIGKILL) ++killed;
        // Whatever the moment, each file is in whole or not at all.
        auto s = open();
        ASSERT_TRUE(s);
        const auto stored = storedFiles(*s);
        for (const auto& [name, bytes] : stored) {
            ASSERT_TRUE(files.count(name)) << name;
            EXPECT_EQ(bytes, files.at(name)) << name << " after round " << round;
        }
        if (!stored.empty() && stored.size() < files.size()) ++midway;
    }
    EXPECT_GT(killed, 0) << "every feed ended before its kill";
    std::printf("%d of 12 feeds killed, %d left the store part-way\n", killed, midway);
    ChildProcess last(sync());
    ASSERT_EQ(last.wait(kWaitMs), 0) << readFileBytes(dir.file("sync.err")).value_or("");
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(storedFiles(*s), files);
    EXPECT_EQ(s->counts()->records, 40 * 400);
}

TEST_P(FeedTest, TwoFeedersAtOnceAddEachFileOnce) {
    const auto files = makeArchive(30, 300);
    ChildSetup a = sync(), b = sync();
    b.stdoutPath = dir.file("b.out");
    b.stderrPath = dir.file("b.err");
    ChildProcess first(a), second(b);
    EXPECT_EQ(first.wait(kWaitMs), 0) << readFileBytes(dir.file("sync.err")).value_or("");
    EXPECT_EQ(second.wait(kWaitMs), 0) << readFileBytes(dir.file("b.err")).value_or("");
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(storedFiles(*s), files);
    EXPECT_EQ(s->counts()->receives, 30);
}

INSTANTIATE_TEST_SUITE_P(Backends, FeedTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

// The server is down (no socket where the URI points), then comes back (its socket appears
// there): the receives wait, counted, and then arrive once.
TEST(PostgresFeed, ServerDownThenBackEverythingArrivesOnce) {
    std::string uri;
    KESTA_NEED_POSTGRES(uri);
    TempDir dir;
    const std::string realHost =
        uri.substr(uri.find("host=") + 5, uri.find('&') - uri.find("host=") - 5);
    const std::string downDir = dir.file("socket");
    std::filesystem::create_directory(downDir);
    std::string down = uri;
    down.replace(down.find(realHost), realHost.size(), downDir);
    writeArchive(dir.file("received"), {{"2026-12-22_143005_COM1.TXT", someRecords("a", 5)},
                                        {"2026-12-22_150000_COM2.TXT", someRecords("b", 3)},
                                        {"2026-12-22_160000_COM1.TXT", someRecords("c", 1)}});
    const std::vector<std::string> argv = {
        KESTA_CLI_PATH, "store", "sync", "--store", down, "--archive", dir.file("received")};
    const ProgramRun waiting = runProgram(argv);
    EXPECT_EQ(waiting.status, 1);
    EXPECT_NE(waiting.err.find("3 receives wait for " + down + ": "), std::string::npos)
        << waiting.err;
    const ProgramRun info = runProgram(
        {KESTA_CLI_PATH, "store", "info", "--store", down, "--archive", dir.file("received")});
    EXPECT_NE(info.out.find("waiting files: 3"), std::string::npos) << info.out;

    std::filesystem::create_symlink(realHost + "/.s.PGSQL.5432", downDir + "/.s.PGSQL.5432");
    const ProgramRun back = runProgram(argv);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.err.find("3 receives (9 records) went into"), std::string::npos) << back.err;
    EXPECT_EQ(runProgram(argv).status, 0);
    auto s = store::openStore(*store::StoreLocation::parse(uri));
    ASSERT_TRUE(s) << s.reason();
    EXPECT_EQ((*s)->counts()->receives, 3);
    EXPECT_EQ((*s)->counts()->records, 9);
}

}  // namespace
}  // namespace kesta::test
