// The store as a user meets it: a receive from t20-peer feeds it after the archive copy is
// made, a store that cannot be reached never changes the receive's exit status nor shows a
// password, and `records` exports exactly the archived records of a port and a day.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>

#include <filesystem>
#include <thread>
#include <chrono>
#include <memory>
#include <set>

#include "store/ArchiveFeeder.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/support/RunProgram.h"

namespace kesta::test {
namespace {

constexpr int kWaitMs = 60000;

struct CliRun {
    int status = -1;
    std::string err;
};

// What an SQLite store knows of each receive beyond its file: by archive file, its device and
// when it began ("" when not known).
struct Facts {
    std::string device, started;
};
std::map<std::string, Facts> factsByFile(const std::string& path) {
    std::map<std::string, Facts> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << path << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT archive_file, coalesce(device, ''), coalesce(started, '') FROM receives", -1,
        &st, nullptr);
    auto text = [&](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
    };
    while (st && sqlite3_step(st) == SQLITE_ROW) out[text(0)] = {text(1), text(2)};
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A receive's start: a local ISO time no later than its end, which its archive name gives.
void expectStartedBeforeItsEnd(const std::string& started, const std::string& archiveName) {
    ASSERT_EQ(started.size(), 19u) << started;
    const std::string ended = archiveName.substr(0, 10) + "T" + archiveName.substr(11, 2) + ":" +
                              archiveName.substr(13, 2) + ":" + archiveName.substr(15, 2);
    EXPECT_LE(started, ended);
    EXPECT_EQ(started.substr(0, 4), ended.substr(0, 4));
}

class StoreCli : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_DATA_HOME", dir.file("data-home").c_str(), 1); }
    std::string archive() const { return dir.file("received"); }

    // t20-peer ready to upload `records` (lines) from the file NAME.txt, its summary in
    // NAME.err, and the device it serves.
    struct Uploader {
        std::unique_ptr<ChildProcess> process;
        std::string device;
        void end() {
            if (!process->wait(kWaitMs)) process->signal(SIGKILL);
        }
    };
    Uploader uploader(const std::string& records, const std::string& name = "peer") {
        const std::string file = dir.file(name + ".txt");
        writeFileBytes(file, records);
        Uploader u;
        u.process =
            std::make_unique<ChildProcess>(ChildSetup{{KESTA_T20_PEER, "upload", "--records", file},
                                                      {},
                                                      "/dev/null",
                                                      "",
                                                      dir.file(name + ".err")});
        u.device = u.process->readLine(kWaitMs).value_or("");
        EXPECT_TRUE(u.device.starts_with("/dev/")) << u.device;
        return u;
    }

    // t20-peer uploads `records`; kesta-cli receives them with `extra` options.
    CliRun receive(const std::string& records, std::vector<std::string> extra,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
        Uploader peer = uploader(records);
        std::vector<std::string> argv = {KESTA_CLI_PATH, "receive", dir.file("OUT.TXT"),
                                         "--port",       "COM1",    "--archive",
                                         archive()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        env.emplace_back("KESTA_COM1", peer.device);
        ChildProcess cli(ChildSetup{argv, env, "/dev/null", "", dir.file("cli.err")});
        CliRun run;
        run.status = cli.wait(kWaitMs).value_or(-1);
        run.err = readFileBytes(dir.file("cli.err")).value_or("");
        peer.end();
        return run;
    }

    std::string onlyArchiveFile() {
        std::string name;
        for (const std::string& n : folderEntries(archive()))
            if (n.ends_with(".TXT")) name = n;
        return name;
    }

    TempDir dir;
};

TEST_F(StoreCli, AReceiveFeedsTheStoreFromItsArchiveCopy) {
    const std::string records = "0012345678905,3\n96385074,12\n,\n";
    // KESTA_STORE names the store when --store does not.
    const CliRun run = receive(records, {}, {{"KESTA_STORE", dir.file("records.sqlite")}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("1 receive (3 records) went into " + dir.file("records.sqlite")),
              std::string::npos)
        << run.err;
    const std::string name = onlyArchiveFile();
    ASSERT_FALSE(name.empty());
    auto s = store::openStore(*store::StoreLocation::parse(dir.file("records.sqlite")));
    ASSERT_TRUE(s) << s.reason();
    EXPECT_EQ(
        storedFiles(**s),
        (std::map<std::string, std::string>{{name, "0012345678905,3\r\n96385074,12\r\n,\r\n"}}));
    const auto rows = (*s)->records({});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->front().port, "COM1");
    EXPECT_EQ(rows->front().host, store::hostName());
    // "Received at" is the time in the archive name: the receive's end.
    EXPECT_EQ(rows->front().receivedAt.substr(0, 10), name.substr(0, 10));
    EXPECT_EQ(rows->front().receivedAt.substr(11, 2) + rows->front().receivedAt.substr(14, 2) +
                  rows->front().receivedAt.substr(17, 2),
              name.substr(11, 6));
    expectStartedBeforeItsEnd(factsByFile(dir.file("records.sqlite"))[name].started, name);
}

// collect feeds the store too: what earlier runs left at its start, each receive after it.
TEST_F(StoreCli, CollectFeedsEveryReceiveItArchives) {
    writeArchive(archive(), {{"2026-12-21_170000_COM3.TXT", "left,1\r\n"}});
    Uploader peer = uploader("C1,5\nC2,6\n");
    ASSERT_FALSE(peer.device.empty());
    const std::string store = dir.file("records.sqlite");
    const ProgramRun run = runProgram({KESTA_CLI_PATH, "collect", "--port", peer.device,
                                       "--archive", archive(), "--store", store});
    EXPECT_EQ(run.status, 0) << run.err;
    peer.end();
    EXPECT_NE(run.err.find("2 receives (3 records) went into " + store), std::string::npos)
        << run.err;
    std::map<std::string, std::string> archived;
    for (const std::string& name : folderEntries(archive()))
        if (name.ends_with(".TXT"))
            archived[name] = readFileBytes(archive() + "/" + name).value_or("");
    ASSERT_EQ(archived.size(), 2u);
    auto s = store::openStore(*store::StoreLocation::parse(store));
    ASSERT_TRUE(s) << s.reason();
    EXPECT_EQ(storedFiles(**s), archived);
    // Its own receive says when it began; the one an earlier run left cannot.
    auto facts = factsByFile(store);
    EXPECT_EQ(facts["2026-12-21_170000_COM3.TXT"].started, "");
    for (const auto& [name, bytes] : archived)
        if (name != "2026-12-21_170000_COM3.TXT")
            expectStartedBeforeItsEnd(facts[name].started, name);
}

// With many ports, each port's feed and the catch-up at the start run beside the other ports'
// moves into the archive: whichever feed takes a file, it goes in with its port's device and
// its start.
TEST_F(StoreCli, CollectStoresEachReceiveWithItsDeviceAndStartWhicheverFeedTakesIt) {
    constexpr int kPorts = 8;
    writeArchive(archive(), {{"2026-12-21_170000_COM3.TXT", "left,1\r\n"}});
    std::vector<Uploader> peers;
    std::vector<std::string> argv = {KESTA_CLI_PATH, "collect", "--archive",
                                     archive(),      "--store", dir.file("records.sqlite")};
    std::set<std::string> devices;
    for (int i = 0; i < kPorts; ++i) {
        const std::string tag = "P" + std::to_string(i);
        peers.push_back(uploader(tag + ",1\n" + tag + ",2\n", "peer" + std::to_string(i)));
        ASSERT_FALSE(peers.back().device.empty());
        devices.insert(peers.back().device);
        argv.insert(argv.end(), {"--port", peers.back().device});
    }
    const ProgramRun run = runProgram(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    for (Uploader& peer : peers) peer.end();
    const auto facts = factsByFile(dir.file("records.sqlite"));
    ASSERT_EQ(facts.size(), kPorts + 1u);
    std::set<std::string> stored;
    for (const auto& [name, f] : facts) {
        if (name == "2026-12-21_170000_COM3.TXT") continue;
        SCOPED_TRACE(name);
        stored.insert(f.device);
        expectStartedBeforeItsEnd(f.started, name);
    }
    EXPECT_EQ(stored, devices);
}

// Watching has no end to wait for: the store's word shows on the board as each feed ends, and
// once more after the table.
TEST_F(StoreCli, CollectWatchingShowsTheStoresWordWhileItRuns) {
    std::filesystem::create_directory(dir.file("nosocket"));
    const std::string uri = "postgresql://stock@%2F" + dir.path().substr(1) + "%2Fnosocket/kesta";
    Uploader peer = uploader("W1,5\nW2,6\n");
    ASSERT_FALSE(peer.device.empty());
    ChildProcess cli(ChildSetup{{KESTA_CLI_PATH, "collect", "--port", peer.device, "--archive",
                                 archive(), "--watch", "--store", uri},
                                {},
                                "/dev/null",
                                "",
                                dir.file("cli.err")});
    const std::string waiting = "1 receive waits for " + uri + ": ";
    std::string err;
    for (int i = 0; i < kWaitMs / 20; ++i) {
        err = readFileBytes(dir.file("cli.err")).value_or("");
        if (err.find("records store  " + waiting) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(err.find("records store  " + waiting), std::string::npos) << err;
    cli.signal(SIGINT);
    EXPECT_EQ(cli.wait(kWaitMs), 0);
    peer.end();
    err = readFileBytes(dir.file("cli.err")).value_or("");
    // After the table, the last word as without --watch.
    EXPECT_NE(err.find("kesta-cli: " + waiting), std::string::npos) << err;
}

TEST_F(StoreCli, AStoreThatCannotBeReachedLeavesTheReceiveAsItWasAndShowsNoPassword) {
    std::filesystem::create_directory(dir.file("nosocket"));
    const std::string uri =
        "postgresql://stock:s3cret@%2F" + dir.path().substr(1) + "%2Fnosocket/kesta";
    // %2F in the host part: a socket folder, as libpq reads URIs.
    std::string shownUri = uri;
    shownUri.erase(shownUri.find(":s3cret"), 7);
    const CliRun run = receive("a,1\nb,2\n", {"--store", uri});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFileBytes(dir.file("OUT.TXT")), "a,1\r\nb,2\r\n");
    EXPECT_NE(run.err.find("1 receive waits for " + shownUri + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    // No file the program made holds it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file() || e.path().filename() == "cli.err") continue;
        EXPECT_EQ(readFileBytes(e.path().string()).value_or("").find("s3cret"), std::string::npos)
            << e.path();
    }
    const ProgramRun info =
        runProgram({KESTA_CLI_PATH, "store", "info", "--store", uri, "--archive", archive()});
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.out.find("waiting files: 1"), std::string::npos) << info.out;
    EXPECT_EQ((info.out + info.err).find("s3cret"), std::string::npos) << info.err;
}

TEST_F(StoreCli, RecordsOfAPortAndADayAreExactlyTheArchivedOnes) {
    writeArchive(archive(), {{"2026-12-22_080000_COM1.TXT", "early,1\r\n"},
                             {"2026-12-22_143005_COM2.TXT", "0012345678905,3\r\nsay \"hi\",12\r\n"},
                             {"2026-12-22_235959_COM2.TXT", "last,7\r\n"},
                             {"2026-12-23_000000_COM2.TXT", "next day,1\r\n"}});
    const std::string store = dir.file("records.sqlite");
    const ProgramRun sync =
        runProgram({KESTA_CLI_PATH, "store", "sync", "--store", store, "--archive", archive()});
    ASSERT_EQ(sync.status, 0) << sync.err;
    const ProgramRun csv =
        runProgram({KESTA_CLI_PATH, "records", "--store", store, "--port", "COM2", "--since",
                    "2026-12-22", "--until", "2026-12-22", "-o", dir.file("day.csv")});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::string host = store::hostName();
    EXPECT_EQ(readFileBytes(dir.file("day.csv")),
              "received at,host,port,receive id,line,Field 1,Field 2\r\n"
              "2026-12-22T14:30:05," +
                  host +
                  ",COM2,2,1,0012345678905,3\r\n"
                  "2026-12-22T14:30:05," +
                  host +
                  ",COM2,2,2,\"say \"\"hi\"\"\",12\r\n"
                  "2026-12-22T23:59:59," +
                  host + ",COM2,3,1,last,7\r\n");
    const ProgramRun jsonl = runProgram({KESTA_CLI_PATH, "records", "--store", store, "--receive",
                                         "4", "-o", dir.file("one.jsonl")});
    ASSERT_EQ(jsonl.status, 0) << jsonl.err;
    EXPECT_EQ(readFileBytes(dir.file("one.jsonl")),
              "{\"received at\": \"2026-12-23T00:00:00\", \"host\": \"" + host +
                  "\", \"port\": \"COM2\", \"receive id\": \"4\", \"line\": 1, "
                  "\"Field 1\": \"next day\", \"Field 2\": \"1\"}\n");

    const ProgramRun summary = runProgram({KESTA_CLI_PATH, "records", "--store", store});
    ASSERT_EQ(summary.status, 0) << summary.err;
    // The host column is as wide as the widest host name, at least its title.
    const std::size_t w = std::max<std::size_t>(host.size(), 4);
    const std::string hostCell = host + std::string(w - host.size(), ' ');
    EXPECT_EQ(summary.out, "Day         " + std::string("Host") + std::string(w - 4, ' ') +
                               "  Port  Receives  Records\n" + "2026-12-22  " + hostCell +
                               "  COM1         1        1\n" + "2026-12-22  " + hostCell +
                               "  COM2         2        3\n" + "2026-12-23  " + hostCell +
                               "  COM2         1        1\n" + "Total       " +
                               std::string(w, ' ') + "               4        5\n");
    const ProgramRun bad =
        runProgram({KESTA_CLI_PATH, "records", "--store", store, "--since", "yesterday"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--since \"yesterday\": give a date"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kesta::test
