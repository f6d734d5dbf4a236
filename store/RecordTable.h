#pragma once
// Stored records as a table for data/'s writers and the viewer: the source columns first
// ("received at", "host", "port", "receive id", "line"), then the record's fields, with the
// numeric rules of every export (data/FORMATS.md).

#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableWriter.h"
#include "store/RecordStore.h"
#include "template/Result.h"

namespace kesta::store {

// The source columns' titles; the last is data::kLineColumn.
std::vector<std::string> recordSourceTitles();

struct RecordTable {
    data::DataFile fields;        // row n: the fields of stored record n, split as stored
    data::ExportColumns columns;  // the source columns, then "Field 1", ...
};

// The table of `rows`. Fails only when the records use every byte value (no byte is left to
// stand between the fields as data/ holds them).
Result<RecordTable> recordTable(const std::vector<StoredRecord>& rows);

// Row `row` as a record for a TableWriter.
void tableRecord(const RecordTable& table, const std::vector<StoredRecord>& rows, std::size_t row,
                 data::TableRecord& record);

// Writes the whole table to `path` ("-": stdout) in `format`, record by record.
Status writeRecords(const std::string& path, data::TableFormat format,
                    const std::vector<StoredRecord>& rows);

// The rows as one data file whose fields are the source columns and then the record's (the
// viewer shows and exports it as any data file), with the columns' titles.
Result<data::DataFile> recordsAsDataFile(const std::vector<StoredRecord>& rows,
                                         std::vector<std::string>& titles);

}  // namespace kesta::store
