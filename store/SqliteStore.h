#pragma once
// The records store in one SQLite file: WAL mode, synchronous=FULL (a committed receive
// survives a power cut), private to the user. Migrations count in PRAGMA user_version.

#include <memory>

#include "store/RecordStore.h"

struct sqlite3;

namespace kesta::store {

class SqliteStore : public RecordStore {
public:
    static Result<std::unique_ptr<RecordStore>> open(const StoreLocation& where,
                                                     const OpenOptions& options);
    ~SqliteStore() override;

    const std::string& shown() const override { return shown_; }
    Result<AddOutcome> addReceive(const ReceiveEntry& entry,
                                  const data::DataFile& records) override;
    Result<bool> hasReceive(const std::string& host, const std::string& archiveFile,
                            const std::string& contentHash) override;
    Result<std::set<std::string>> archiveFilesOf(const std::string& host) override;
    Result<std::vector<StoredRecord>> records(const RecordQuery& query) override;
    Result<std::vector<SummaryRow>> summary(const RecordQuery& query) override;
    Result<StoreCounts> counts() override;

private:
    SqliteStore(sqlite3* db, std::string shown) : db_(db), shown_(std::move(shown)) {}
    Status migrate(int upTo);
    Status fail(const std::string& doing) const;

    sqlite3* db_;
    std::string shown_;
};

}  // namespace kesta::store
