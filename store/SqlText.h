#pragma once
// The SQL both back ends share: the migrations' steps where the dialects agree, and the
// filter of a RecordQuery. `$n` placeholders (PostgreSQL's) are also understood by SQLite.

#include <string>
#include <string_view>
#include <vector>

#include "data/DataFile.h"
#include "store/RecordQuery.h"

namespace kesta::store {

struct SqlFilter {
    std::string where;  // " WHERE ..." or empty, over receives as `r`
    std::vector<std::string> params;
};

SqlFilter filterFor(const RecordQuery& query);

// The local time now as the store keeps it.
std::string isoNow();

// A record's fields, split at the receive's delimiters, as the JSON array of `records.fields`.
std::string fieldsJson(std::string_view record, data::FieldDelimiters delimiters);

}  // namespace kesta::store
