// The store on both back ends, fed from an archive folder: every file goes in once with where
// it came from, a second feed adds nothing, queries select by port, day, host and receive,
// and a store of schema 1 is brought up to date at open with its rows kept.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "store/ArchiveFeeder.h"
#include "store/BackgroundFeeder.h"
#include "store/ContentHash.h"
#include "store/RecordTable.h"
#include "tests/store/StoreTestSupport.h"

namespace kesta::test {
namespace {

using store::FeedSource;

// The counts the tests expect come from here: 2 + 1 + 2 + 1 = 6 records in 4 files, so a changed
// line means changed numbers below. The ttyUSB0 file starts with an empty record and holds the
// byte E9, which is not valid UTF-8 in that place, so both must survive storing.
const std::map<std::string, std::string> kDay = {
    {"2026-12-22_143005_COM1.TXT", "0012345678905,3\r\n96385074,12\r\n"},
    {"2026-12-22_143005_COM1_2.TXT", "A;1\r\n"},
    {"2026-12-22_160000_ttyUSB0.TXT", "\r\nX,\xE9t\xE9\r\n"},
    {"2026-12-23_080000_COM2.TXT", "late,1\r\n"},
};

// Each TEST_P here runs once per back end, and GetParam() says which one. That matters only where
// a test has to reach behind the store with SQL or file operations of its own.
class RecordStoreTest : public StoreOnBothBackends {
protected:
    // The folder is overwritten whatever the caller set, so a test that feeds another folder calls
    // store::feedArchive itself. The host falls back to "pc1" to keep the expected rows
    // independent of the machine's real name.
    store::FeedReport feed(FeedSource source = {}) {
        source.folder = archive();
        if (source.host.empty()) source.host = "pc1";
        return store::feedArchive(where, source);
    }
};

TEST_P(RecordStoreTest, EveryArchiveFileGoesInOnceWithWhereItCameFrom) {
    writeArchive(archive(), kDay);
    FeedSource source;
    // The details set below belong to this one file of the four; its ';' is looked for again in
    // the third row.
    source.justArchived = "2026-12-22_143005_COM1_2.TXT";
    source.device = "/dev/ttyS0";
    source.designFile = "/home/u/stock.ATX";
    source.started = "2026-12-22T14:29:50";
    source.delimiters = {';', 0};
    const store::FeedReport first = feed(source);
    EXPECT_TRUE(first.ok()) << first.waitingMessage();
    EXPECT_EQ(first.added, 4);
    EXPECT_EQ(first.records, 6);

    // Fed again, the feed's lists gone too: nothing doubles.
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) + "/kesta/feed");
    // With the lists removed the feeder has no notes to skip by, so a count of 0 has to come from
    // what the store itself already holds.
    const store::FeedReport again = feed();
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.added, 0);

    auto s = open();
    ASSERT_TRUE(s);
    // Compares names and bytes both ways: a missing file, an extra one, a lost empty line or a
    // recoded E9 byte would each make the maps differ.
    EXPECT_EQ(storedFiles(*s), kDay);
    const auto counts = s->counts();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->schemaVersion, store::kSchemaVersion);
    EXPECT_EQ(counts->receives, 4);
    EXPECT_EQ(counts->records, 6);

    const auto rows = s->records({});
    ASSERT_TRUE(rows);
    // Fatal on purpose, since the indexes up to 5 below would read past the end of a shorter
    // result.
    ASSERT_EQ(rows->size(), 6u);
    // By the time the receive ended, then receive and line.
    EXPECT_EQ((*rows)[0].receivedAt, "2026-12-22T14:30:05");
    EXPECT_EQ((*rows)[0].port, "COM1");
    EXPECT_EQ((*rows)[0].host, "pc1");
    EXPECT_EQ((*rows)[0].line, 1);
    EXPECT_EQ((*rows)[1].line, 2);
    // This receive ended in the same second as the one before it, so time alone cannot order them.
    // Rows 0 and 1 are the first receive, row 2 is this one, and the later times follow.
    EXPECT_EQ((*rows)[2].archiveFile, "2026-12-22_143005_COM1_2.TXT");
    EXPECT_EQ((*rows)[2].port, "COM1");  // "_2" tells two receives of one second apart
    EXPECT_EQ((*rows)[2].delimiters.first, ';');
    EXPECT_EQ((*rows)[3].port, "ttyUSB0");
    EXPECT_EQ((*rows)[3].raw, "");  // an empty record stays a record
    EXPECT_EQ((*rows)[4].raw, "X,\xE9t\xE9");
    EXPECT_EQ((*rows)[5].receivedAt, "2026-12-23T08:00:00");
}

// The feed's list of confirmed files is a note, not the judge: a store made anew (the file
// deleted, the tables dropped) is filled again from the archive.
TEST_P(RecordStoreTest, AStoreMadeAnewIsFilledAgain) {
    writeArchive(archive(), kDay);
    ASSERT_EQ(feed().added, 4);
    if (GetParam() == Backend::Sqlite) {
        // In WAL mode SQLite keeps recent changes in "-wal" and its index in "-shm", so a leftover
        // of either must not meet a new file of the same name. remove() returns false without
        // throwing when one of them is not there.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(uri + suffix);
    } else {
        // Naming the tables in one DROP lets PostgreSQL take them together, so a reference from
        // one to another does not block it.
        ASSERT_TRUE(runSql(uri, "DROP TABLE records, feed, receives, kesta_schema"));
    }
    // Unlike the test above, the feed's lists are left in place here. They still name the four
    // files as confirmed, and a feeder that went by them alone would add 0.
    EXPECT_EQ(feed().added, 4);
    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(storedFiles(*s), kDay);
}

TEST_P(RecordStoreTest, IdentityIsHostNameAndContent) {
    writeArchive(archive(), {{"2026-12-22_143005_COM1.TXT", "a,1\r\n"}});
    EXPECT_EQ(feed().added, 1);
    FeedSource other;
    other.host = "pc2";  // another PC's receive of the same name
    EXPECT_EQ(feed(other).added, 1);
    // Another folder holding a file of that name with other records.
    const std::string second = dir.file("second");
    writeArchive(second, {{"2026-12-22_143005_COM1.TXT", "b,2\r\n"},
                          {"2026-12-22_150000_COM1.TXT", "c,3\r\n"}});
    FeedSource copy;
    // Fed directly, because the fixture's feed() would put the archive folder back in place of
    // this one.
    copy.folder = second;
    copy.host = "pc1";
    // Both count as new for pc1: the 14:30:05 name is known, but with the content "a,1" rather
    // than "b,2", and the 15:00:00 name has not been seen.
    EXPECT_EQ(store::feedArchive(where, copy).added, 2);
    // The same bytes under the same name are the same receive, wherever the folder.
    std::filesystem::copy_file(second + "/2026-12-22_150000_COM1.TXT",
                               archive() + "/2026-12-22_150000_COM1.TXT");
    // The archive now holds "a,1" and "c,3", and pc1 has fed both before, the second from the
    // other folder.
    EXPECT_EQ(feed().added, 0);
    auto s = open();
    ASSERT_TRUE(s);
    // One from pc1, one from pc2, two from the second folder and none from the copy.
    EXPECT_EQ(s->counts()->receives, 4);
}

TEST_P(RecordStoreTest, QueriesByPortDayHostAndReceive) {
    writeArchive(archive(), kDay);
    ASSERT_TRUE(feed().ok());
    FeedSource other;
    other.host = "pc2";
    const std::string second = dir.file("pc2");
    writeArchive(second, {{"2026-12-22_170000_COM1.TXT", "pc2,9\r\n"}});
    other.folder = second;
    ASSERT_TRUE(store::feedArchive(where, other).ok());
    auto s = open();
    ASSERT_TRUE(s);

    // Turns a query into "host port raw" lines so that one comparison checks selection and order
    // together. A failed query is reported and gives an empty list; EXPECT is used because gtest's
    // ASSERT macros need a function returning void.
    const auto lines = [&](store::RecordQuery q) {
        std::vector<std::string> out;
        const auto rows = s->records(q);
        EXPECT_TRUE(rows) << rows.reason();
        if (rows)
            for (const auto& r : *rows) out.push_back(r.host + " " + r.port + " " + r.raw);
        return out;
    };
    store::RecordQuery com1Day;
    com1Day.ports = {"COM1"};
    // A bare date covers the whole day at both ends: the upper bound of 2026-12-22 still lets in
    // the pc2 receive of 17:00.
    com1Day.since = *store::lowerBound("2026-12-22");
    com1Day.until = *store::upperBound("2026-12-22");
    EXPECT_EQ(lines(com1Day),
              (std::vector<std::string>{"pc1 COM1 0012345678905,3", "pc1 COM1 96385074,12",
                                        "pc1 COM1 A;1", "pc2 COM1 pc2,9"}));
    com1Day.host = "pc2";
    EXPECT_EQ(lines(com1Day), (std::vector<std::string>{"pc2 COM1 pc2,9"}));

    // Ports are alternatives, and the lower bound is inclusive, so the receive of exactly 16:00:00
    // is in. With no upper bound the next day follows, and rows come by time, not in the order the
    // ports are listed. The empty record shows as a line ending in a space.
    store::RecordQuery twoPorts;
    twoPorts.ports = {"COM2", "ttyUSB0"};
    twoPorts.since = *store::lowerBound("2026-12-22T16:00");
    EXPECT_EQ(lines(twoPorts), (std::vector<std::string>{"pc1 ttyUSB0 ", "pc1 ttyUSB0 X,\xE9t\xE9",
                                                         "pc1 COM2 late,1"}));
    store::RecordQuery minute;
    // A bound given to the minute reaches to the end of that minute; read as 14:30:00 it would
    // miss the receives of 14:30:05. The three rows are 2 + 1.
    minute.until = *store::upperBound("2026-12-22T14:30");
    EXPECT_EQ(lines(minute).size(), 3u);  // both receives of 14:30:05

    store::RecordQuery one;
    // The id is taken from a row because the store assigns it. The last row is the COM2 receive of
    // the 23rd, which has a single record.
    one.receiveId = s->records({})->back().receiveId;
    EXPECT_EQ(lines(one).size(), 1u);

    const auto summary = s->summary({});
    ASSERT_TRUE(summary);
    std::vector<std::string> table;
    for (const auto& r : *summary)
        table.push_back(r.day + " " + r.host + " " + r.port + " " + std::to_string(r.receives) +
                        " " + std::to_string(r.records));
    // One row per day, host and port. COM1 on pc1 joins two receives with 2 + 1 records, and the
    // empty ttyUSB0 record is counted as one.
    EXPECT_EQ(table,
              (std::vector<std::string>{"2026-12-22 pc1 COM1 2 3", "2026-12-22 pc1 ttyUSB0 1 2",
                                        "2026-12-22 pc2 COM1 1 1", "2026-12-23 pc1 COM2 1 1"}));
}

TEST_P(RecordStoreTest, TableHasTheSourceColumnsFirst) {
    // The trailing comma gives the second record a third, empty field, so the table gets three
    // field columns and the shorter first record has to be filled up to them.
    writeArchive(archive(), {{"2026-12-22_143005_COM1.TXT", "0012345678905,3\r\n007,12,\r\n"}});
    ASSERT_TRUE(feed().ok());
    auto s = open();
    ASSERT_TRUE(s);
    const auto rows = s->records({});
    ASSERT_TRUE(rows);
    const std::string id = std::to_string(rows->front().receiveId);
    const std::string csv = dir.file("out.csv");
    ASSERT_TRUE(store::writeRecords(csv, data::TableFormat::Csv, *rows));
    EXPECT_EQ(readFileBytes(csv),
              "received at,host,port,receive id,line,Field 1,Field 2,Field 3\r\n"
              "2026-12-22T14:30:05,pc1,COM1," +
                  id +
                  ",1,0012345678905,3,\r\n"
                  "2026-12-22T14:30:05,pc1,COM1," +
                  id + ",2,007,12,\r\n");
    // The numeric flags cover the record's own three fields and leave out the source columns.
    // Field 3 is empty in both records and does not count as numeric.
    const auto table = store::recordTable(*rows);
    ASSERT_TRUE(table);
    // Codes keep their digits; counts are quantities.
    EXPECT_EQ(table->columns.numeric, (std::vector<bool>{false, true, false}));
    // The viewer's form: the source columns are the first fields.
    std::vector<std::string> titles;
    const auto file = store::recordsAsDataFile(*rows, titles);
    ASSERT_TRUE(file);
    EXPECT_EQ(titles, (std::vector<std::string>{"received at", "host", "port", "receive id", "line",
                                                "Field 1", "Field 2", "Field 3"}));
    // Records are indexed from 0, so this is "007,12," with line number 2; its leading zeros and
    // its empty last field must both come through.
    const auto fields = file->fields(1);
    EXPECT_EQ(
        std::vector<std::string>(fields.begin(), fields.end()),
        (std::vector<std::string>{"2026-12-22T14:30:05", "pc1", "COM1", id, "2", "007", "12", ""}));
}

// A store written by the first version of the schema, rows and all, as that version wrote
// them (store/SCHEMA.md, version 1).
void fillSchemaOne(Backend backend, const std::string& uri) {
    // The statements are shared by both back ends except for the raw bytes, whose literal syntax
    // differs; $$OLD$$ holds their place. The receive_id of 1 relies on fresh tables, where the
    // first receive gets id 1. Delimiter 44 is the comma.
    const std::string rows =
        "INSERT INTO receives (host, archive_file, port, device, ended, record_count, "
        "field_delimiter_1, field_delimiter_2) VALUES ('pc1', '2026-01-05_100000_COM1.TXT', "
        "'COM1', NULL, '2026-01-05T10:00:00', 1, 44, 0);"
        "INSERT INTO records (receive_id, line, raw, fields) VALUES (1, 1, $$OLD$$, "
        "'[\"old\"]');"
        "INSERT INTO feed (host, archive_file, content_hash, lines_taken, receive_id, fed_at) "
        "VALUES ('pc1', '2026-01-05_100000_COM1.TXT', 'HASH', 1, 1, '2026-01-05T10:00:01');";
    if (backend == Backend::Postgres) {
        std::string sql = rows;
        // 7 is the length of $$OLD$$. The doubled backslash reaches PostgreSQL as '\x6f6c64', its
        // hex form for the bytes of "old".
        sql.replace(sql.find("$$OLD$$"), 7, "'\\x6f6c64'::bytea");
        ASSERT_TRUE(runSql(uri, sql));
        return;
    }
    std::string sql = rows;
    sql.replace(sql.find("$$OLD$$"), 7, "x'6f6c64'");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(uri.c_str(), &db), SQLITE_OK);
    // EXPECT rather than ASSERT, so that a failure still goes on to close the handle; the message
    // is read while the database is open.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_P(RecordStoreTest, SchemaOneIsMigratedAtOpenAndKeepsItsRows) {
    {
        // The inner scope closes this store before the rows are written by separate SQL and before
        // the feed opens it again.
        auto old = open(1);
        ASSERT_TRUE(old);
        EXPECT_EQ(old->counts()->schemaVersion, 1);
    }
    fillSchemaOne(GetParam(), where.target);
    writeArchive(archive(), {{"2026-12-22_143005_COM1.TXT", "new,1\r\n"}});
    FeedSource source;
    source.justArchived = "2026-12-22_143005_COM1.TXT";
    source.designFile = "/home/u/stock.ATX";
    // This feed is the first to open the old store with the current schema, so the upgrade happens
    // here and the new receive goes in after it.
    const store::FeedReport report = feed(source);
    EXPECT_TRUE(report.ok()) << report.waitingMessage();
    auto s = open();
    ASSERT_TRUE(s);
    // The literal 2, here and in the message the next test looks for, has to change together with
    // store::kSchemaVersion.
    EXPECT_EQ(s->counts()->schemaVersion, 2);
    EXPECT_EQ(storedFiles(*s),
              (std::map<std::string, std::string>{{"2026-01-05_100000_COM1.TXT", "old\r\n"},
                                                  {"2026-12-22_143005_COM1.TXT", "new,1\r\n"}}));
}

TEST_P(RecordStoreTest, AStoreOfANewerSchemaIsRefusedUntouched) {
    { ASSERT_TRUE(open()); }
    // The version lives in a table row on PostgreSQL and in the user_version field of the file
    // header on SQLite, so raising it to 9 takes a different statement for each.
    if (GetParam() == Backend::Postgres) {
        ASSERT_TRUE(runSql(where.target, "UPDATE kesta_schema SET version = 9"));
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(where.target.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const auto s = store::openStore(where);
    ASSERT_FALSE(s);
    EXPECT_NE(s.reason().find("schema version 9, newer than this program's 2"), std::string::npos)
        << s.reason();
}

// Without this the TEST_P bodies above would have no parameters to run with; backendName supplies
// the part of the test name that tells the back ends apart.
INSTANTIATE_TEST_SUITE_P(Backends, RecordStoreTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// The embedded default: one private file in WAL mode, made at first use.
TEST(SqliteStore, FileIsMadePrivateInWalMode) {
    TempDir dir;
    const std::string path = dir.file("kesta/records.sqlite");
    { ASSERT_TRUE(store::openStore(*store::StoreLocation::parse(path))); }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. 0600 is read and write for the
    // owner alone; the folder needs the search bit as well, hence 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("kesta").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is open. The text
    // pointer compared above is not valid after this.
    sqlite3_finalize(mode);
    sqlite3_close(db);
}

// A store the user cannot write: the archive stays as it was, the receives wait, and the
// message names the file and says why.
TEST(SqliteStore, ReadOnlyFileOrFolderLeavesTheArchiveAndSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    // Two separate obstacles: a file that cannot be written, and a writable file in a folder where
    // SQLite cannot create its "-wal" and "-shm" beside it.
    for (const bool folder : {false, true}) {
        TempDir dir;
        const std::string store = dir.file("store/records.sqlite");
        const auto where = *store::StoreLocation::parse(store);
        { ASSERT_TRUE(store::openStore(where)); }
        writeArchive(dir.file("received"), kDay);
        ASSERT_EQ(::chmod(folder ? dir.file("store").c_str() : store.c_str(), folder ? 0500 : 0400),
                  0);
        FeedSource source;
        source.folder = dir.file("received");
        const store::FeedReport report = store::feedArchive(where, source);
        EXPECT_EQ(report.waiting, 4);
        const std::string message = report.waitingMessage();
        EXPECT_TRUE(message.starts_with("4 receives wait for " + store + ": ")) << message;
        EXPECT_NE(message.find(folder ? "is read-only" : "the file is read-only"),
                  std::string::npos)
            << message;
        for (const auto& [name, bytes] : kDay)
            EXPECT_EQ(readFileBytes(dir.file("received/" + name)), bytes);
        // The same number of entries as before shows that the failed feed left no extra file in
        // the archive.
        EXPECT_EQ(folderEntries(dir.file("received")).size(), kDay.size());
        ::chmod(dir.file("store").c_str(), 0700);
        ::chmod(store.c_str(), 0600);
        // Writable again: everything arrives, once.
        EXPECT_EQ(store::feedArchive(where, source).added, 4);
    }
}

// A disk that takes no more (the file size limit stands for a full disk): the feed fails
// saying why, the store keeps what it had, the archive is untouched, and the next feed with
// room takes everything once.
TEST(SqliteStore, AFullDiskLeavesTheStoreAndTheArchiveAsTheyWere) {
    TempDir dir;
    const std::string store = dir.file("records.sqlite");
    const auto where = *store::StoreLocation::parse(store);
    { ASSERT_TRUE(store::openStore(where)); }
    std::map<std::string, std::string> files;
    // The names run from 100000 to 120000. The first file alone must already outgrow the limit set
    // below, since the expected message names it and all three are counted as waiting.
    for (int i = 0; i < 3; ++i)
        files["2026-12-22_1" + std::to_string(i) + "0000_COM1.TXT"] = someRecords("r", 3000);
    writeArchive(dir.file("received"), files);
    store::FeedSource source;
    source.folder = dir.file("received");
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // The limit is set in a child because it binds a whole process, and a lowered hard limit
    // cannot be raised again without privilege. The parent stays free to check the store and feed
    // it afterwards.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        // 64 KiB for each file the child writes, as both soft and hard limit. The pipe is not a
        // regular file and is not bound by it.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const store::FeedReport report = store::feedArchive(where, source);
        // The child cannot report through gtest, so the count and the reason travel as text. It
        // then leaves by _exit, which skips destructors; a normal exit from the test would let its
        // copy of TempDir act on the folder the parent still uses.
        const std::string text = std::to_string(report.waiting) + " " + report.problem;
        [[maybe_unused]] const ssize_t n = ::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    // read() returns 0 only when no write end is open any more, which is why the parent closed its
    // own copy before this loop.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(said.starts_with("3 " + store + ": did not take 2026-12-22_100000_COM1.TXT: "))
        << said;
    // The system's text for EFBIG, showing that the cause of the failed write reaches the report.
    EXPECT_NE(said.find("(File too large)"), std::string::npos) << said;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(readFileBytes(dir.file("received/" + name)), bytes);
    auto s = store::openStore(where);
    ASSERT_TRUE(s) << s.reason();
    // No records at all, not the part of the first file that fitted: a receive goes in whole or
    // not at all.
    EXPECT_EQ((*s)->counts()->records, 0);
    const store::FeedReport later = store::feedArchive(where, source);
    EXPECT_TRUE(later.ok()) << later.waitingMessage();
    EXPECT_EQ(storedFiles(**s), files);
}

// The background feed of collect waits while a receive takes records, and runs at the end.
TEST(SqliteStore, BackgroundFeedWaitsWhileAReceiveTakesRecords) {
    TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    writeArchive(dir.file("received"), kDay);
    const auto where = *store::StoreLocation::parse(dir.file("records.sqlite"));
    // Atomic because the feeder may use them from its own thread, and declared outside the block
    // so that they outlive the feeder, whose destructor still calls both lambdas' owner to finish
    // its work.
    std::atomic<bool> taking{true};
    std::atomic<int> reports{0};
    {
        store::BackgroundFeeder feeder([&](const store::FeedReport&) { ++reports; });
        feeder.setHold([&] { return taking.load(); });
        store::FeedSource source;
        source.folder = dir.file("received");
        feeder.request(where, source);
        // Time enough for a feed that ignored the hold to finish and report, which the next check
        // would catch.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(reports, 0);
        taking = false;
        feeder.wait();
        EXPECT_EQ(reports, 1);
        // The hold is on again before the second request, so that feed can run only when the
        // feeder is destroyed at the end of the block. It reports even though the store already
        // has the files.
        taking = true;
        feeder.request(where, source);
    }  // the end runs what was asked for, busy or not
    EXPECT_EQ(reports, 2);
    auto s = store::openStore(where);
    ASSERT_TRUE(s);
    EXPECT_EQ(storedFiles(**s), kDay);
}

// "none": no store at all, nothing made.
TEST(SqliteStore, NoneFeedsNothingAndMakesNothing) {
    TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    writeArchive(dir.file("received"), kDay);
    store::FeedSource source;
    source.folder = dir.file("received");
    const store::FeedReport report =
        store::feedArchive(*store::StoreLocation::parse("none"), source);
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.added, 0);
    // The archive did hold files to feed, so a missing data folder shows that no lists were
    // written for them either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
}

}  // namespace
}  // namespace kesta::test
