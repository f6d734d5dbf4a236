#include "store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>

#include "store/SqlText.h"

namespace kesta::store {
namespace {

// The steps from each version to the next; step n makes version n.
const char* const kMigrations[] = {
    // 1: receives, their records, and the feed's note of every archive file taken.
    "CREATE TABLE receives ("
    " id INTEGER PRIMARY KEY,"
    " host TEXT NOT NULL,"
    " archive_file TEXT NOT NULL,"
    " port TEXT NOT NULL,"
    " device TEXT,"
    " ended TEXT NOT NULL,"
    " record_count INTEGER NOT NULL,"
    " field_delimiter_1 INTEGER NOT NULL DEFAULT 44,"
    " field_delimiter_2 INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE records ("
    " receive_id INTEGER NOT NULL REFERENCES receives(id),"
    " line INTEGER NOT NULL,"
    " raw BLOB NOT NULL,"
    " fields TEXT NOT NULL,"
    " PRIMARY KEY (receive_id, line)) WITHOUT ROWID;"
    "CREATE TABLE feed ("
    " host TEXT NOT NULL,"
    " archive_file TEXT NOT NULL,"
    " content_hash TEXT NOT NULL,"
    " lines_taken INTEGER NOT NULL,"
    " receive_id INTEGER REFERENCES receives(id),"
    " fed_at TEXT NOT NULL,"
    " UNIQUE (host, archive_file, content_hash));",
    // 2: the design and the start of a receive, and queries by time.
    "ALTER TABLE receives ADD COLUMN design_file TEXT;"
    "ALTER TABLE receives ADD COLUMN started TEXT;"
    "CREATE INDEX receives_by_ended ON receives (ended);",
};
// A new schema version needs its step here: migrate indexes this array by version, so a missing
// step would be read past the end.
static_assert(std::size(kMigrations) == kSchemaVersion);

// SQLite answers BUSY at once in a few cases its busy handler leaves out (two connections
// making a new file WAL at the same moment, a write lock asked for while another commits):
// those are tried again for as long as the handler would wait.
int execPatiently(sqlite3* db, const char* sql) {
    // The deadline bounds when a new try may start. Each try can also wait in the busy handler, so
    // a call can last longer than 30 seconds in all.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int rc;
    // The low byte is the primary result code, so extended forms of BUSY are tried again as well.
    while (((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) & 0xff) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return rc;
}

// One prepared statement, finalized on every path out.
class Statement {
public:
    // A failed prepare leaves stmt_ null and reports nothing, so callers test ok() before they
    // bind or step. The reason stays in the connection, where fail reads it.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary such as the
    // result of fieldsJson may be passed.
    void text(int i, const std::string& v) {
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // Keeps "unknown" apart from a value: the optional columns hold NULL and not an empty text,
    // and columnText turns NULL back into an empty string.
    void textOrNull(int i, const std::string& v) {
        if (v.empty())
            sqlite3_bind_null(stmt_, i);
        else
            text(i, v);
    }
    void blob(int i, std::string_view v) {
        sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    // Binds $1, $2, ... of a shared filter by name.
    void params(const std::vector<std::string>& values) {
        // SQLite treats $1 as a name and not as a position, so the index is looked up: values[0]
        // goes to the parameter named "$1", wherever it stands in the SQL.
        for (std::size_t i = 0; i < values.size(); ++i)
            text(sqlite3_bind_parameter_index(stmt_, ("$" + std::to_string(i + 1)).c_str()),
                 values[i]);
    }
    int step() { return sqlite3_step(stmt_); }
    // A statement that has been stepped must be reset before it takes new values. Clearing the
    // bindings as well keeps a value of one row from reaching the next.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // The length is asked for after the text, because fetching it may convert the value and change
    // its size. Taking the length also keeps any zero bytes inside the value.
    std::string columnText(int i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : "";
    }
    // SQLite returns a null pointer for a blob of length zero as well as for NULL; both come back
    // as an empty string.
    std::string columnBlob(int i) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : "";
    }
    std::int64_t columnInt(int i) { return sqlite3_column_int64(stmt_, i); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The store's file made private before SQLite first writes it; its -wal and -shm files take
// the same permissions.
Status makePrivateFile(const std::string& path) {
    // Returns success both when it made the file and when one was there already. An existing file
    // or folder keeps the permissions it has.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent path and needs no folder made.
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return Status::failure(folder.string() + ": " + ec.message());
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    }
    // O_EXCL makes the existence test and the creation one step, so of two programs starting
    // together one makes the file and the other gets EEXIST. Mode 0600 applies from the moment the
    // file exists.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // The file was already there, which is the usual case after first use.
    if (errno == EEXIST) return {};
    return Status::fromErrno(errno);
}

// Why a store that exists cannot be written: the file, or the folder its journal goes in.
std::string whyNotWritable(const std::string& path) {
    // An empty answer means that neither the file nor its folder explains the failure. open asks
    // before connecting, and fail asks again to add a cause to SQLite's message.
    if (::access(path.c_str(), W_OK) != 0)
        return std::string(std::strerror(errno)) + " (the file is read-only)";
    // WAL mode keeps its -wal and -shm files beside the store, so a writable file in a folder that
    // is not writable still does not do. A bare file name has its folder in the working directory.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK) != 0)
        return std::string(std::strerror(errno)) + " (its folder " + folder + " is read-only)";
    return {};
}

}  // namespace

Result<std::unique_ptr<RecordStore>> SqliteStore::open(const StoreLocation& where,
                                                       const OpenOptions& options) {
    const std::string& path = where.target;
    const std::string& name = path;
    if (Status made = makePrivateFile(path); !made)
        return Status::failure(name + ": " + made.reason());
    if (std::string why = whyNotWritable(path); !why.empty())
        return Status::failure(name + ": " + why);
    sqlite3* db = nullptr;
    // There is no SQLITE_OPEN_CREATE, because makePrivateFile has made the file by now. NOMUTEX
    // means that SQLite does not lock the connection itself, so two threads must not use one store
    // at the same time.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the message and must
        // still be closed; without one, the text comes from the code alone.
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Status::failure(name + ": " + why);
    }
    // From here the store owns the connection, so each early return below closes it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
    // Another feeder's transaction is waited for, not failed on.
    sqlite3_busy_timeout(db, 30000);
    // These run before migrate because SQLite ignores a change of foreign_keys inside a
    // transaction. That setting and synchronous belong to the connection and are made at each
    // open, while WAL mode stays recorded in the file.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        if (execPatiently(db, pragma) != SQLITE_OK) return store->fail("cannot be opened");
    }
    if (Status migrated = store->migrate(options.upToVersion); !migrated) return migrated;
    return std::unique_ptr<RecordStore>(std::move(store));
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

// Builds the message first and rolls back last, since the ROLLBACK would replace the error that
// SQLite holds. Without an open transaction, as after a failed read, the ROLLBACK fails and its
// result is ignored.
Status SqliteStore::fail(const std::string& doing) const {
    // Saved before any other call can change errno.
    const int lastError = errno;
    std::string why = sqlite3_errmsg(db_);
    const int code = sqlite3_extended_errcode(db_);
    // The system's own word where one lies under SQLite's ("disk I/O error (File too large)"):
    // SQLite's note of it, else the last failed call's when it is one a write meets.
    int error = sqlite3_system_errno(db_);
    // errno may be left over from an earlier, unrelated call, so it is believed only when it is an
    // error that writing to a disk gives.
    if (error == 0 && (lastError == EFBIG || lastError == ENOSPC || lastError == EDQUOT ||
                       lastError == EIO || lastError == EROFS))
        error = lastError;
    // The system's word is added only to I/O errors; the low byte of the extended code tells the
    // kind.
    if (error != 0 && (code & 0xff) == SQLITE_IOERR)
        why += std::string(" (") + std::strerror(error) + ")";
    if (code == SQLITE_FULL || (code & 0xff) == SQLITE_FULL) why += " (no space left on the disk)";
    if ((code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_CANTOPEN ||
        (code & 0xff) == SQLITE_IOERR) {
        // A file or folder that lost its write permission after open shows up here.
        if (std::string more = whyNotWritable(shown_); !more.empty()) why += ": " + more;
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Status::failure(shown_ + ": " + doing + ": " + why);
}

// Reads the version and applies the steps under one write lock, so a second program waits and then
// finds the new version. Schema changes and the version number commit together; a failed step
// leaves the store as it was. upTo must not exceed kSchemaVersion, the length of the step array.
Status SqliteStore::migrate(int upTo) {
    if (execPatiently(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("cannot be opened");
    Statement version(db_, "PRAGMA user_version");
    if (!version.ok() || version.step() != SQLITE_ROW) return fail("cannot be opened");
    const int at = static_cast<int>(version.columnInt(0));
    // A store from a newer program is refused before anything is changed.
    if (at > kSchemaVersion) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Status::failure(shown_ + ": schema version " + std::to_string(at) +
                               ", newer than this program's " + std::to_string(kSchemaVersion) +
                               "; update kesta");
    }
    // The step that makes version n is at index n-1. A new file is at 0 and runs steps 1 and 2; a
    // store at 1 runs kMigrations[1] alone.
    for (int next = at + 1; next <= upTo; ++next) {
        if (sqlite3_exec(db_, kMigrations[next - 1], nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot be brought to schema " + std::to_string(next));
    }
    // An upTo below the store's version changes nothing, so the number is not set back.
    if (upTo > at) {
        const std::string set = "PRAGMA user_version=" + std::to_string(upTo);
        if (sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot be opened");
    }
    // Needed even when no step ran, since it releases the write lock.
    if (execPatiently(db_, "COMMIT") != SQLITE_OK) return fail("cannot be opened");
    return {};
}

// Checks the feed's note, then inserts the receive, its records and the note, in that order,
// because records and note refer to the receive's id. Each failure goes through fail, which undoes
// what was inserted so far.
Result<AddOutcome> SqliteStore::addReceive(const ReceiveEntry& e, const data::DataFile& file) {
    const std::string doing = "did not take " + e.archiveFile;
    // IMMEDIATE takes the write lock first, so two feeders of one file wait for each other
    // and the second finds the first's note.
    if (execPatiently(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail(doing);
    {
        // The inner scope finalizes this query before the inserts begin.
        Statement known(db_,
                        "SELECT 1 FROM feed WHERE host = $1 AND archive_file = $2 AND "
                        "content_hash = $3");
        if (!known.ok()) return fail(doing);
        known.params({e.host, e.archiveFile, e.contentHash});
        const int rc = known.step();
        if (rc == SQLITE_ROW) {
            // Nothing has been written yet; the ROLLBACK gives up the write lock so that other
            // feeders can go on.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return AddOutcome::AlreadyIn;
        }
        // Anything but a row or a normal end is an error and must not pass for "not known".
        if (rc != SQLITE_DONE) return fail(doing);
    }
    Statement receive(db_,
                      "INSERT INTO receives (host, archive_file, port, device, design_file, "
                      "started, ended, record_count, field_delimiter_1, field_delimiter_2) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!receive.ok()) return fail(doing);
    receive.text(1, e.host);
    receive.text(2, e.archiveFile);
    receive.text(3, e.port);
    // Device, design file and start time may be unknown and are then stored as NULL; the other
    // texts go into NOT NULL columns.
    receive.textOrNull(4, e.device);
    receive.textOrNull(5, e.designFile);
    receive.textOrNull(6, e.started);
    receive.text(7, e.ended);
    receive.integer(8, static_cast<std::int64_t>(file.recordCount()));
    receive.integer(9, e.delimiters.first);
    receive.integer(10, e.delimiters.second);
    if (receive.step() != SQLITE_DONE) return fail(doing);
    // Read before the note goes in, because an insert into feed sets the last rowid anew. records
    // is a WITHOUT ROWID table and leaves it alone.
    const std::int64_t id = sqlite3_last_insert_rowid(db_);

    Statement record(db_,
                     "INSERT INTO records (receive_id, line, raw, fields) VALUES (?1, ?2, ?3, ?4)");
    if (!record.ok()) return fail(doing);
    // One prepared statement serves all the records; a file without records adds a receive with a
    // count of 0 and a note.
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        const std::string_view raw = file.record(row);
        record.integer(1, id);
        record.integer(2, static_cast<std::int64_t>(row + 1));
        // The raw bytes go in as a blob, untouched by any text encoding; the JSON beside them is
        // the readable form.
        record.blob(3, raw);
        record.text(4, fieldsJson(raw, e.delimiters));
        if (record.step() != SQLITE_DONE) return fail(doing);
        record.reset();
    }
    Statement note(db_,
                   "INSERT INTO feed (host, archive_file, content_hash, lines_taken, receive_id, "
                   "fed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!note.ok()) return fail(doing);
    note.text(1, e.host);
    note.text(2, e.archiveFile);
    note.text(3, e.contentHash);
    note.integer(4, static_cast<std::int64_t>(file.recordCount()));
    note.integer(5, id);
    note.text(6, isoNow());
    if (note.step() != SQLITE_DONE) return fail(doing);
    // Only after this succeeds can other connections see the receive; a COMMIT that fails is
    // rolled back and reported like a failed insert.
    if (execPatiently(db_, "COMMIT") != SQLITE_OK) return fail(doing);
    return AddOutcome::Added;
}

// Looks for the feed's note and not for the receive's row, since the content hash is kept only in
// feed. The note must also name a receive to count.
Result<bool> SqliteStore::hasReceive(const std::string& host, const std::string& archiveFile,
                                     const std::string& contentHash) {
    Statement known(db_,
                    "SELECT 1 FROM feed WHERE host = $1 AND archive_file = $2 AND "
                    "content_hash = $3 AND receive_id IS NOT NULL");
    if (!known.ok()) return fail("cannot be read");
    known.params({host, archiveFile, contentHash});
    const int rc = known.step();
    // A normal end without a row means false; other codes are failures, so a read error is not
    // taken for "not in".
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail("cannot be read");
    return rc == SQLITE_ROW;
}

// The set holds names only: one file name noted with two different hashes appears once.
Result<std::set<std::string>> SqliteStore::archiveFilesOf(const std::string& host) {
    Statement select(db_,
                     "SELECT archive_file FROM feed WHERE host = $1 AND receive_id IS NOT NULL");
    if (!select.ok()) return fail("cannot be read");
    select.params({host});
    std::set<std::string> names;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) names.insert(select.columnText(0));
    if (rc != SQLITE_DONE) return fail("cannot be read");
    return names;
}

// Reads the whole result into memory. The filter names only columns of receives, so a receive
// matches with all its records or with none. Receives that ended in the same second are kept apart
// by id, which stops their lines from mixing.
Result<std::vector<StoredRecord>> SqliteStore::records(const RecordQuery& query) {
    const SqlFilter f = filterFor(query);
    Statement select(db_,
                     "SELECT r.ended, r.host, r.port, r.id, c.line, c.raw, r.field_delimiter_1, "
                     "r.field_delimiter_2, r.archive_file FROM records c JOIN receives r ON r.id = "
                     "c.receive_id" +
                         f.where + " ORDER BY r.ended, r.id, c.line");
    if (!select.ok()) return fail("cannot be read");
    select.params(f.params);
    std::vector<StoredRecord> rows;
    int rc;
    // The column numbers follow the order of the SELECT list above, so a change in one needs the
    // same change in the other.
    while ((rc = select.step()) == SQLITE_ROW) {
        StoredRecord r;
        r.receivedAt = select.columnText(0);
        r.host = select.columnText(1);
        r.port = select.columnText(2);
        r.receiveId = select.columnInt(3);
        r.line = select.columnInt(4);
        r.raw = select.columnBlob(5);
        r.delimiters = {static_cast<std::uint8_t>(select.columnInt(6)),
                        static_cast<std::uint8_t>(select.columnInt(7))};
        r.archiveFile = select.columnText(8);
        rows.push_back(std::move(r));
    }
    // An error part way discards the rows read so far, so a caller does not get a shortened result
    // as if it were complete.
    if (rc != SQLITE_DONE) return fail("cannot be read");
    return rows;
}

// The first ten characters of `ended` are the date: "2026-12-22T14:30:05" counts for "2026-12-22".
// Records are summed from record_count, which addReceive stores with each receive, so the records
// table is not read.
Result<std::vector<SummaryRow>> SqliteStore::summary(const RecordQuery& query) {
    const SqlFilter f = filterFor(query);
    Statement select(db_,
                     "SELECT substr(r.ended, 1, 10) AS day, r.host, r.port, count(*), "
                     "sum(r.record_count) FROM receives r" +
                         f.where + " GROUP BY day, r.host, r.port ORDER BY day, r.host, r.port");
    if (!select.ok()) return fail("cannot be read");
    select.params(f.params);
    std::vector<SummaryRow> rows;
    int rc;
    while ((rc = select.step()) == SQLITE_ROW)
        rows.push_back({select.columnText(0), select.columnText(1), select.columnText(2),
                        select.columnInt(3), select.columnInt(4)});
    if (rc != SQLITE_DONE) return fail("cannot be read");
    return rows;
}

// Counts the rows of records themselves, where summary relies on the stored counts. Each query
// yields exactly one row, so anything else from a step is a failure.
Result<StoreCounts> SqliteStore::counts() {
    StoreCounts c;
    Statement version(db_, "PRAGMA user_version");
    Statement receives(db_, "SELECT count(*) FROM receives");
    Statement records(db_, "SELECT count(*) FROM records");
    if (!version.ok() || !receives.ok() || !records.ok() || version.step() != SQLITE_ROW ||
        receives.step() != SQLITE_ROW || records.step() != SQLITE_ROW)
        return fail("cannot be read");
    c.schemaVersion = static_cast<int>(version.columnInt(0));
    c.receives = receives.columnInt(0);
    c.records = records.columnInt(0);
    return c;
}

}  // namespace kesta::store
