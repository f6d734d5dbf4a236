#pragma once
// The records store on a PostgreSQL server that several PCs feed at once: the server makes
// the ids, and the feed's note of each (host, archive file, content hash) is unique, so two
// feeders of one file never both add it. Migrations count in the table kesta_schema, taken
// under an advisory lock so that two PCs starting together do not both apply them.

#include <memory>

#include "store/RecordStore.h"

struct pg_conn;

namespace kesta::store {

class PostgresStore : public RecordStore {
public:
    static Result<std::unique_ptr<RecordStore>> open(const StoreLocation& where,
                                                     const OpenOptions& options);
    ~PostgresStore() override;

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
    PostgresStore(pg_conn* conn, StoreLocation where)
        : conn_(conn), where_(std::move(where)), shown_(where_.shown) {}
    Status migrate(int upTo);
    Status fail(const std::string& doing);

    pg_conn* conn_;
    StoreLocation where_;
    std::string shown_;
};

// libpq's message in a few words: "connection refused" from "connection to server at ...
// failed: Connection refused\n\tIs the server running ...".
std::string shortPostgresReason(std::string_view message);

}  // namespace kesta::store
