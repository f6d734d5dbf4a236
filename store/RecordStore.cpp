/*
 * Holds what both back ends share: the choice of back end for a location, the WHERE clause of a
 * query, the current time and the JSON form of a record's fields. The SQL built here carries
 * values only as numbered parameters, which the back end binds in the order of SqlFilter::params.
 */
#include "store/RecordStore.h"

#include <ctime>

#include "data/JsonWriter.h"
#include "store/PostgresStore.h"
#include "store/SqlText.h"
#include "store/SqliteStore.h"

namespace kesta::store {

// Since a start time and the ports COM1 and COM2 give " WHERE r.ended >= $1 AND r.port IN ($2,
// $3)" with three params. An empty query gives an empty clause.
SqlFilter filterFor(const RecordQuery& query) {
    SqlFilter f;
    std::vector<std::string> terms;
    // Stores the value before counting, so the first one is $1 and params[i] belongs to $(i+1).
    const auto param = [&f](std::string value) {
        f.params.push_back(std::move(value));
        return "$" + std::to_string(f.params.size());
    };
    if (!query.since.empty()) terms.push_back("r.ended >= " + param(query.since));
    if (!query.until.empty()) terms.push_back("r.ended <= " + param(query.until));
    if (!query.ports.empty()) {
        std::string any = "r.port IN (";
        for (std::size_t i = 0; i < query.ports.size(); ++i)
            any += (i ? ", " : "") + param(query.ports[i]);
        terms.push_back(any + ")");
    }
    if (!query.host.empty()) terms.push_back("r.host = " + param(query.host));
    // Compared as text on both back ends, so the parameter needs no type.
    if (query.receiveId)
        terms.push_back("CAST(r.id AS TEXT) = " + param(std::to_string(*query.receiveId)));
    for (std::size_t i = 0; i < terms.size(); ++i) f.where += (i ? " AND " : " WHERE ") + terms[i];
    return f;
}

// std::tm counts years from 1900 and months from 0, hence the two additions: tm_year 126 and
// tm_mon 11 give "2026-12".
std::string isoNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return isoTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

Result<std::unique_ptr<RecordStore>> openStore(const StoreLocation& where,
                                               const OpenOptions& options) {
    if (where.kind == StoreKind::None)
        return Status::failure(
            "the records store is turned off (\"none\"); name one with "
            "--store or KESTA_STORE");
    if (where.kind == StoreKind::Postgres) return PostgresStore::open(where, options);
    return SqliteStore::open(where, options);
}

std::string fieldsJson(std::string_view record, data::FieldDelimiters delimiters) {
    std::string json = "[";
    bool first = true;
    for (std::string_view field : data::splitFields(record, delimiters)) {
        if (!first) json += ',';
        first = false;
        // Stored bytes are read as Latin-1, so each byte has a UTF-8 form and the JSON stays valid
        // text whatever the record holds.
        json += data::jsonString(data::latin1ToUtf8(field));
    }
    return json + "]";
}

}  // namespace kesta::store
