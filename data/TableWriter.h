#pragma once
// Writing a table of records for a spreadsheet or a script, one record at a time, so that
// the memory an export takes does not grow with the records: the columns are given first,
// then each record is added, then `finish` puts the file in place. Until `finish` succeeds
// nothing replaces the target (the atomic writer's rules); a writer dropped unfinished
// leaves the old file as it was.
//
// The formats (data/FORMATS.md): CSV, XLSX (one sheet), a JSON document and JSON Lines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableSources.h"
#include "template/Result.h"

namespace kesta::data {

enum class TableFormat { Csv, Xlsx, Json, Jsonl };

// The format a file name asks for by its extension (any case): .csv, .xlsx, .json, .jsonl.
std::optional<TableFormat> tableFormatOf(std::string_view path);

struct TableOptions {
    bool byteOrderMark = false;  // CSV: start with the UTF-8 byte order mark
};

// One record. `sources` holds one value per ExportColumns::sources (UTF-8); the value of the
// source column kLineColumn is ignored, `line` is written there. `fields` holds the fields
// in UTF-8; a record may have fewer fields than there are columns (never more).
struct TableRecord {
    std::uint64_t line = 0;  // of its data file, from 1
    std::vector<std::string> sources;
    std::vector<std::string> fields;
};

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // Adds one record; the failure names the output.
    virtual Status add(const TableRecord& record) = 0;
    // Ends the table and puts the file in place; the failure names the output.
    virtual Status finish() = 0;
};

// A writer of `format` to `path` ("-": stdout, for the text formats) with `columns`' titles.
// The target is checked (and for the text formats its temporary file made) before this
// returns, so a target that cannot be written fails here, before any record is read.
Result<std::unique_ptr<TableWriter>> openTableWriter(const std::string& path, TableFormat format,
                                                     const ExportColumns& columns,
                                                     const TableOptions& options = {});

// The whole table as text, for a text format (tests and small callers).
std::string tableText(TableFormat format, const ExportColumns& columns,
                      const std::vector<TableRecord>& records, const TableOptions& options = {});

// Row `row` of `file` as a record: its line number and its fields in UTF-8.
void tableRecord(const DataFile& file, std::size_t row, TableRecord& record);
std::vector<TableRecord> tableRecords(const DataFile& file);

// Writes every record of `file` (held in memory, as the viewer holds it) to `path`.
Status writeTable(const std::string& path, TableFormat format, const DataFile& file,
                  const ExportColumns& columns, const TableOptions& options = {});

// The same for several files, one table: each record starts with its file's values of
// `columns.sources` (`sources` holds one a file, in the order of `files`).
Status writeTable(const std::string& path, TableFormat format, const std::vector<DataFile>& files,
                  const std::vector<TableSource>& sources, const ExportColumns& columns,
                  const TableOptions& options = {});

}  // namespace kesta::data
