#pragma once
// The records store: every archived receive as a row of `receives` and its records as rows of
// `records` (store/SCHEMA.md). One small interface, two back ends: an SQLite file
// (SqliteStore) and a PostgreSQL server (PostgresStore). Opening applies the numbered
// migrations a store lacks, so a newer program opens an older store.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "store/RecordQuery.h"
#include "store/StoreLocation.h"
#include "template/Result.h"

namespace kesta::store {

// The schema this program writes; store/SCHEMA.md lists every version.
inline constexpr int kSchemaVersion = 2;

// One archive file as a receive. Its identity is (host, archiveFile, contentHash).
struct ReceiveEntry {
    std::string host;         // the PC's host name
    std::string archiveFile;  // the archive copy's name, "2026-12-22_143005_COM1.TXT"
    std::string contentHash;  // SHA-256 of its bytes, in hex
    std::string port;         // "COM1", or the last part of a device path
    std::string device;       // the device path when known, else empty
    std::string designFile;   // the design's file when known, else empty
    std::string started;      // local ISO 8601 time its first record came, empty when unknown
    std::string ended;        // local ISO 8601 time it ended ("2026-12-22T14:30:05")
    data::FieldDelimiters delimiters{',', 0};
};

enum class AddOutcome { Added, AlreadyIn };

// One stored record with where it came from.
struct StoredRecord {
    std::string receivedAt;  // the receive's `ended`
    std::string host;
    std::string port;
    std::int64_t receiveId = 0;
    std::int64_t line = 0;  // counted from 1, as in the data file
    std::string archiveFile;
    std::string raw;  // the record's bytes without the line end
    data::FieldDelimiters delimiters;
};

// Receives by day, host and port.
struct SummaryRow {
    std::string day;  // "2026-12-22"
    std::string host;
    std::string port;
    std::int64_t receives = 0;
    std::int64_t records = 0;
};

struct StoreCounts {
    int schemaVersion = 0;
    std::int64_t receives = 0;
    std::int64_t records = 0;
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // The location as shown to the user (no password).
    virtual const std::string& shown() const = 0;

    // In one transaction: the receive, its records (line n is row n-1 of `records`) and the
    // feed's note of the file and how many lines it took. A file whose identity is in already
    // adds nothing, also when another feeder adds it at the same moment.
    virtual Result<AddOutcome> addReceive(const ReceiveEntry& entry,
                                          const data::DataFile& records) = 0;
    // True when the file of this identity went in whole.
    virtual Result<bool> hasReceive(const std::string& host, const std::string& archiveFile,
                                    const std::string& contentHash) = 0;

    // The names of the archive files of `host` that went in whole.
    virtual Result<std::set<std::string>> archiveFilesOf(const std::string& host) = 0;

    // The records the query selects, by receive time, receive and line.
    virtual Result<std::vector<StoredRecord>> records(const RecordQuery& query) = 0;
    virtual Result<std::vector<SummaryRow>> summary(const RecordQuery& query) = 0;
    virtual Result<StoreCounts> counts() = 0;
};

struct OpenOptions {
    // Migrate no further than this version (tests make older stores with it).
    int upToVersion = kSchemaVersion;
};

// Opens (an SQLite file is made at first use, private to the user) and migrates the store.
// The failure names the location and says why ("... : connection refused", "... is
// read-only"), never with a password.
Result<std::unique_ptr<RecordStore>> openStore(const StoreLocation& where,
                                               const OpenOptions& options = {});

}  // namespace kesta::store
