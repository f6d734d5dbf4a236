/*
 * Keeps receives and their records in a PostgreSQL database through libpq. Opening connects and
 * brings the schema up to date before the store is handed out; after that one transaction takes in
 * each archive file, and the reading methods turn text results into values. The methods share one
 * connection, so a failed statement goes through fail(), which picks up the error and rolls back
 * to leave the connection usable for the next call.
 */
#include "store/PostgresStore.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>

#include "store/SqlText.h"

namespace kesta::store {
namespace {

// Entry n - 1 takes a database from version n - 1 to n. A database past an entry does not run it
// again, so a schema change belongs in a new entry at the end, not in an old one. The default
// delimiter 44 is the comma's character code.
const char* const kMigrations[] = {
    // 1: receives, their records, and the feed's note of every archive file taken.
    "CREATE TABLE receives ("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " host TEXT NOT NULL,"
    " archive_file TEXT NOT NULL,"
    " port TEXT NOT NULL,"
    " device TEXT,"
    " ended TEXT NOT NULL,"
    " record_count INTEGER NOT NULL,"
    " field_delimiter_1 SMALLINT NOT NULL DEFAULT 44,"
    " field_delimiter_2 SMALLINT NOT NULL DEFAULT 0);"
    "CREATE TABLE records ("
    " receive_id BIGINT NOT NULL REFERENCES receives(id),"
    " line INTEGER NOT NULL,"
    " raw BYTEA NOT NULL,"
    " fields JSON NOT NULL,"
    " PRIMARY KEY (receive_id, line));"
    "CREATE TABLE feed ("
    " host TEXT NOT NULL,"
    " archive_file TEXT NOT NULL,"
    " content_hash TEXT NOT NULL,"
    " lines_taken INTEGER NOT NULL,"
    " receive_id BIGINT REFERENCES receives(id),"
    " fed_at TEXT NOT NULL,"
    " UNIQUE (host, archive_file, content_hash));",
    // 2: the design and the start of a receive, and queries by time.
    "ALTER TABLE receives ADD COLUMN design_file TEXT;"
    "ALTER TABLE receives ADD COLUMN started TEXT;"
    "CREATE INDEX receives_by_ended ON receives (ended);",
};
// A step added without raising the version, or the reverse, stops the build.
static_assert(std::size(kMigrations) == kSchemaVersion);

// Any advisory lock number of our own; it keeps two migrations apart.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(4711202601)";

// One result, cleared on every path out.
class Reply {
public:
    // Takes ownership of the result; PQclear accepts the null that libpq gives when it runs out of
    // memory.
    explicit Reply(PGresult* r) : r_(r) {}
    ~Reply() { PQclear(r_); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool is(ExecStatusType s) const { return r_ && PQresultStatus(r_) == s; }
    int rows() const { return PQntuples(r_); }
    // Copies the bytes, so the string outlives the result. An SQL NULL comes out as an empty
    // string.
    std::string text(int row, int col) const {
        return {PQgetvalue(r_, row, col), static_cast<std::size_t>(PQgetlength(r_, row, col))};
    }
    std::int64_t integer(int row, int col) const {
        return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10);
    }

private:
    PGresult* r_;
};

// Values travel as text, apart from the SQL, and the server works out their types. The pointers
// refer to the caller's strings, which have to live only until the call returns. PQexecParams
// takes a single statement, so the migration steps cannot go through here.
Reply run(PGconn* conn, const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return Reply(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0));
}

// A value in COPY's text format: backslash, tab, CR and LF escaped.
void appendCopyValue(std::string& out, std::string_view value) {
    // In COPY's text format a raw tab ends the column and a raw newline the row, and a single
    // backslash would be read as the start of an escape.
    for (char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

// Record bytes can hold anything, so they go in as hex: "A," is sent as two backslashes and x412c,
// which COPY reads as \x412c and bytea as the bytes 41 and 2c.
void appendHex(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\\\x";  // bytea's hex form, its backslash escaped for COPY
    // Unsigned, so that a byte of 128 or more shifts to an index of 8 to 15 instead of a negative
    // one.
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

// The reverse of appendHex() for a value read back: \x412c gives 4 * 16 + 1 = 65, "A", then 2 * 16
// + 12 = 44, the comma. Text without the prefix is returned unchanged, and an odd last digit is
// dropped.
std::string unhex(std::string_view text) {
    // bytea comes back as "\x4142..."
    std::string out;
    if (!text.starts_with("\\x")) return std::string(text);
    const auto value = [](char c) {
        return c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    };
    for (std::size_t i = 2; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<char>(value(text[i]) * 16 + value(text[i + 1])));
    return out;
}

}  // namespace

// Cuts libpq's message down to a phrase that fits after the store's location. From 'connection to
// server at "db", port 5432 failed: Connection refused' and its hint on the next line, "connection
// refused" is left.
std::string shortPostgresReason(std::string_view message) {
    std::string_view line = message.substr(0, message.find('\n'));
    // The last "failed: " counts, and 8 is its length; what stands before it only repeats where
    // the connection went.
    if (const auto failed = line.rfind("failed: "); failed != std::string_view::npos)
        line.remove_prefix(failed + 8);
    for (std::string_view level : {"FATAL:  ", "ERROR:  "})
        if (line.starts_with(level)) line.remove_prefix(level.size());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.remove_suffix(1);
    std::string out(line);
    if (out.empty()) return "the server gave no reason";
    // "Connection refused" reads as part of a sentence after the location.
    if (out.size() > 1 && std::isupper(static_cast<unsigned char>(out[0])) &&
        std::islower(static_cast<unsigned char>(out[1])))
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    return out;
}

Result<std::unique_ptr<RecordStore>> PostgresStore::open(const StoreLocation& where,
                                                         const OpenOptions& options) {
    // A server that does not answer costs at most this long; a URI may say otherwise.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    // The order matters: libpq expands the target given as dbname, and a later setting replaces an
    // earlier one, so dbname has to follow the timeout for the target to override it.
    const char* values[] = {"10", "kesta", where.target.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) return Status::failure(where.shown + ": out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed connection is still an object to be freed, and its message has to be copied
        // before PQfinish() frees it too.
        const std::string why =
            scrubPassword(shortPostgresReason(PQerrorMessage(conn)), where.target);
        PQfinish(conn);
        return Status::failure(where.shown + ": " + why);
    }
    // From here the store owns the connection, so a failed migration closes it through the
    // destructor.
    std::unique_ptr<PostgresStore> store(new PostgresStore(conn, where));
    // Without this, CREATE TABLE IF NOT EXISTS would send a notice on each later opening, which
    // libpq prints to stderr by default.
    Reply quiet = run(conn, "SET client_min_messages = warning");
    if (Status migrated = store->migrate(options.upToVersion); !migrated) return migrated;
    return std::unique_ptr<RecordStore>(std::move(store));
}

PostgresStore::~PostgresStore() {
    PQfinish(conn_);
}

// The message is read before the ROLLBACK, because the next command replaces it. Outside a
// transaction the ROLLBACK draws only a warning, so the reading methods can use this too.
Status PostgresStore::fail(const std::string& doing) {
    const std::string why =
        scrubPassword(shortPostgresReason(PQerrorMessage(conn_)), where_.target);
    Reply rollback(PQexec(conn_, "ROLLBACK"));
    return Status::failure(shown_ + ": " + (doing.empty() ? "" : doing + ": ") + why);
}

// Runs the missing steps in one transaction: PostgreSQL rolls back table changes as well, so a
// failed step leaves the database at its old version. upTo must not exceed kSchemaVersion, the
// length of the step table; a value at or below the current version changes nothing.
Status PostgresStore::migrate(int upTo) {
    if (!run(conn_, "BEGIN").is(PGRES_COMMAND_OK) ||
        !run(conn_, kMigrationLock).is(PGRES_TUPLES_OK) ||
        !run(conn_, "CREATE TABLE IF NOT EXISTS kesta_schema (version INTEGER NOT NULL)")
             .is(PGRES_COMMAND_OK))
        return fail("cannot be opened");
    // Read only once the lock is held: a program that waited for another's migration then sees the
    // new version and does not repeat the steps.
    Reply version = run(conn_, "SELECT version FROM kesta_schema");
    if (!version.is(PGRES_TUPLES_OK)) return fail("cannot be opened");
    const int at = version.rows() ? static_cast<int>(version.integer(0, 0)) : 0;
    if (at > kSchemaVersion) {
        Reply rollback(PQexec(conn_, "ROLLBACK"));
        return Status::failure(shown_ + ": schema version " + std::to_string(at) +
                               ", newer than this program's " + std::to_string(kSchemaVersion) +
                               "; update kesta");
    }
    // A new database has no version row and counts as 0, so it runs entries 0 and 1 to reach
    // version 2; one at version 1 runs entry 1 only.
    for (int next = at + 1; next <= upTo; ++next) {
        // PQexec() accepts several statements in one string and stops at the first that fails, so
        // this one status covers the whole step.
        Reply step(PQexec(conn_, kMigrations[next - 1]));
        if (!step.is(PGRES_COMMAND_OK))
            return fail("cannot be brought to schema " + std::to_string(next));
    }
    if (upTo > at) {
        const std::string set = at == 0 ? "INSERT INTO kesta_schema (version) VALUES ($1)"
                                        : "UPDATE kesta_schema SET version = $1";
        if (!run(conn_, set, {std::to_string(upTo)}).is(PGRES_COMMAND_OK))
            return fail("cannot be opened");
    }
    // Needed even when no step ran, since the advisory lock is held until the transaction ends.
    if (!run(conn_, "COMMIT").is(PGRES_COMMAND_OK)) return fail("cannot be opened");
    return {};
}

// Puts the note, the receive and its records in one transaction, so that other connections see the
// file whole or not at all. Each early return has to end the transaction, either through fail() or
// by its own ROLLBACK.
Result<AddOutcome> PostgresStore::addReceive(const ReceiveEntry& e, const data::DataFile& file) {
    const std::string doing = "did not take " + e.archiveFile;
    if (!run(conn_, "BEGIN").is(PGRES_COMMAND_OK)) return fail(doing);
    // The note goes first: a second feeder of the same file waits here until the first
    // commits, then finds the note taken and adds nothing.
    Reply note = run(conn_,
                     "INSERT INTO feed (host, archive_file, content_hash, lines_taken, fed_at) "
                     "VALUES ($1, $2, $3, 0, $4) ON CONFLICT DO NOTHING RETURNING 1",
                     {e.host, e.archiveFile, e.contentHash, isoNow()});
    if (!note.is(PGRES_TUPLES_OK)) return fail(doing);
    // RETURNING gives a row only if the insert took place, so no row means that this host, name
    // and hash are already noted.
    if (note.rows() == 0) {
        Reply rollback(PQexec(conn_, "ROLLBACK"));
        return AddOutcome::AlreadyIn;
    }
    const std::string count = std::to_string(file.recordCount());
    std::vector<std::string> params{e.host,
                                    e.archiveFile,
                                    e.port,
                                    e.device,
                                    e.designFile,
                                    e.started,
                                    e.ended,
                                    count,
                                    std::to_string(e.delimiters.first),
                                    std::to_string(e.delimiters.second)};
    // An empty device, design or start is stored as NULL. The new id comes back as text and goes
    // unchanged into the COPY rows and the note.
    Reply receive = run(conn_,
                        "INSERT INTO receives (host, archive_file, port, device, design_file, "
                        "started, ended, record_count, field_delimiter_1, field_delimiter_2) "
                        "VALUES ($1, $2, $3, NULLIF($4, ''), NULLIF($5, ''), NULLIF($6, ''), $7, "
                        "$8::integer, $9::smallint, $10::smallint) RETURNING id",
                        params);
    if (!receive.is(PGRES_TUPLES_OK) || receive.rows() != 1) return fail(doing);
    const std::string id = receive.text(0, 0);

    // The rows go in by COPY: one round trip for the whole file.
    {
        Reply copy(PQexec(conn_, "COPY records (receive_id, line, raw, fields) FROM STDIN"));
        if (!copy.is(PGRES_COPY_IN)) return fail(doing);
    }
    std::string chunk;
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        const std::string_view raw = file.record(row);
        chunk += id;
        chunk += '\t';
        chunk += std::to_string(row + 1);
        chunk += '\t';
        appendHex(chunk, raw);
        chunk += '\t';
        appendCopyValue(chunk, fieldsJson(raw, e.delimiters));
        chunk += '\n';
        // Rows are sent in chunks of about 64 KiB, which bounds the memory used here. The second
        // condition sends the rest after the last row; a file without records sends nothing and
        // ends an empty COPY.
        if (chunk.size() >= 1 << 16 || row + 1 == file.recordCount()) {
            if (PQputCopyData(conn_, chunk.data(), static_cast<int>(chunk.size())) != 1)
                return fail(doing);
            chunk.clear();
        }
    }
    if (PQputCopyEnd(conn_, nullptr) != 1) return fail(doing);
    {
        // The server's verdict on the rows arrives only after the end of the data, so a refused
        // row shows up here and not in the loop. Reading on until null finishes the COPY on
        // libpq's side.
        Reply copied(PQgetResult(conn_));
        if (!copied.is(PGRES_COMMAND_OK)) {
            while (PGresult* more = PQgetResult(conn_)) PQclear(more);
            return fail(doing);
        }
        while (PGresult* more = PQgetResult(conn_)) PQclear(more);
    }
    // Completes the note made at the start with 0 lines and no receive; hasReceive() and
    // archiveFilesOf() count only notes that have a receive.
    if (!run(conn_,
             "UPDATE feed SET lines_taken = $4::integer, receive_id = $5::bigint WHERE host = $1 "
             "AND archive_file = $2 AND content_hash = $3",
             {e.host, e.archiveFile, e.contentHash, count, id})
             .is(PGRES_COMMAND_OK) ||
        !run(conn_, "COMMIT").is(PGRES_COMMAND_OK))
        return fail(doing);
    return AddOutcome::Added;
}

Result<bool> PostgresStore::hasReceive(const std::string& host, const std::string& archiveFile,
                                       const std::string& contentHash) {
    Reply known = run(conn_,
                      "SELECT 1 FROM feed WHERE host = $1 AND archive_file = $2 AND "
                      "content_hash = $3 AND receive_id IS NOT NULL",
                      {host, archiveFile, contentHash});
    if (!known.is(PGRES_TUPLES_OK)) return fail("cannot be read");
    return known.rows() > 0;
}

// A name can be noted under several content hashes; the set keeps it once. Callers that care about
// the content ask hasReceive().
Result<std::set<std::string>> PostgresStore::archiveFilesOf(const std::string& host) {
    Reply rows = run(
        conn_, "SELECT archive_file FROM feed WHERE host = $1 AND receive_id IS NOT NULL", {host});
    if (!rows.is(PGRES_TUPLES_OK)) return fail("cannot be read");
    std::set<std::string> names;
    for (int i = 0; i < rows.rows(); ++i) names.insert(rows.text(i, 0));
    return names;
}

Result<std::vector<StoredRecord>> PostgresStore::records(const RecordQuery& query) {
    // The filter text is pasted directly behind the join, so it has to bring its own space and
    // WHERE or be empty; its values go separately as parameters.
    const SqlFilter f = filterFor(query);
    // Ordering by id after the end time keeps the lines of two receives that ended in the same
    // second from mixing. The column numbers below follow this SELECT list.
    Reply rows = run(conn_,
                     "SELECT r.ended, r.host, r.port, r.id, c.line, c.raw, r.field_delimiter_1, "
                     "r.field_delimiter_2, r.archive_file FROM records c JOIN receives r ON r.id = "
                     "c.receive_id" +
                         f.where + " ORDER BY r.ended, r.id, c.line",
                     f.params);
    if (!rows.is(PGRES_TUPLES_OK)) return fail("cannot be read");
    std::vector<StoredRecord> out;
    out.reserve(static_cast<std::size_t>(rows.rows()));
    for (int i = 0; i < rows.rows(); ++i) {
        StoredRecord r;
        r.receivedAt = rows.text(i, 0);
        r.host = rows.text(i, 1);
        r.port = rows.text(i, 2);
        r.receiveId = rows.integer(i, 3);
        r.line = rows.integer(i, 4);
        r.raw = unhex(rows.text(i, 5));
        r.delimiters = {static_cast<std::uint8_t>(rows.integer(i, 6)),
                        static_cast<std::uint8_t>(rows.integer(i, 7))};
        r.archiveFile = rows.text(i, 8);
        out.push_back(std::move(r));
    }
    return out;
}

Result<std::vector<SummaryRow>> PostgresStore::summary(const RecordQuery& query) {
    const SqlFilter f = filterFor(query);
    // Reads receives alone: joined with records, count(*) would count records and the sum would
    // add each record_count once per line. The first 10 characters of the end time are its day,
    // 2026-12-22 for 2026-12-22T14:30:05.
    Reply rows = run(conn_,
                     "SELECT substr(r.ended, 1, 10) AS day, r.host, r.port, count(*), "
                     "sum(r.record_count)::bigint FROM receives r" +
                         f.where + " GROUP BY day, r.host, r.port ORDER BY day, r.host, r.port",
                     f.params);
    if (!rows.is(PGRES_TUPLES_OK)) return fail("cannot be read");
    std::vector<SummaryRow> out;
    for (int i = 0; i < rows.rows(); ++i)
        out.push_back({rows.text(i, 0), rows.text(i, 1), rows.text(i, 2), rows.integer(i, 3),
                       rows.integer(i, 4)});
    return out;
}

Result<StoreCounts> PostgresStore::counts() {
    // One statement reads the three numbers from the same snapshot, so a receive committed
    // meanwhile cannot show in one count and be absent from the other.
    Reply c = run(conn_,
                  "SELECT (SELECT version FROM kesta_schema), (SELECT count(*) FROM receives), "
                  "(SELECT count(*) FROM records)");
    if (!c.is(PGRES_TUPLES_OK) || c.rows() != 1) return fail("cannot be read");
    return StoreCounts{static_cast<int>(c.integer(0, 0)), c.integer(0, 1), c.integer(0, 2)};
}

}  // namespace kesta::store
