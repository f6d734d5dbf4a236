#pragma once
// Stored records as a table for data/'s writers and the viewer: the source columns first
// ("Received at", "Host", "Port", "Receive", "Line"), then the record's fields.

#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "store/RecordStore.h"
#include "template/Result.h"

namespace kesta::store {

inline constexpr std::size_t kSourceColumns = 5;

struct RecordTable {
    data::DataFile file;              // one record a row, source columns first
    std::vector<std::string> titles;  // the source columns' titles
};

// The rows as a DataFile whose fields are the source columns, then each record's fields split
// by its receive's delimiters. Fails only when the records use every byte value, so that no
// byte is left to stand between the fields.
Result<RecordTable> recordTable(const std::vector<StoredRecord>& rows);

// The export columns of a table: source titles, "Field 1", ... after; quantities numeric as
// data/ decides.
data::ExportColumns recordColumns(const RecordTable& table);

}  // namespace kesta::store
