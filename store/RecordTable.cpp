/*
 * Puts stored records into the form that data/'s writers and the viewer take. joined rebuilds the
 * rows as one data file around an unused delimiter byte. recordTable keeps the source values out
 * of that file and tableRecord adds them row by row, while recordsAsDataFile puts them in as
 * leading fields.
 */
#include "store/RecordTable.h"

#include <array>

namespace kesta::store {
namespace {

// The order must match recordSourceTitles, since values and titles are paired by position.
std::vector<std::string> sourceValues(const StoredRecord& r) {
    return {r.receivedAt, r.host, r.port, std::to_string(r.receiveId), std::to_string(r.line)};
}

// data/ holds a table as a data file and its delimiter: the rows are put together with a
// byte that appears in none of them, so each field comes out as it was stored.
Result<data::DataFile> joined(const std::vector<StoredRecord>& rows, bool withSources) {
    std::array<bool, 256> used{};
    // Line ends separate the rows and 0 is ruled out too, so none of the three can be picked as
    // the delimiter.
    used['\r'] = used['\n'] = used[0] = true;
    for (const StoredRecord& r : rows) {
        for (unsigned char c : r.raw) used[c] = true;
        if (withSources)
            for (const std::string& s : sourceValues(r))
                for (unsigned char c : s) used[c] = true;
    }
    int free = -1;
    // Tries 0x1f down to 1 first, then 0x20 up to 0xff, so a control character is preferred to a
    // printable one. If the rows use 0x1f, the choice falls on 0x1e.
    for (int c = 0x1f; free < 0 && c < 256; c = c == 1 ? 0x20 : (c < 0x20 ? c - 1 : c + 1))
        if (!used[static_cast<unsigned>(c)]) free = c;
    if (free < 0)
        return Status::failure("the records use every byte value; they cannot be put in a table");
    const char d = static_cast<char>(free);
    std::string bytes;
    for (const StoredRecord& r : rows) {
        // Each source value is followed by the delimiter, so the record's first field always
        // starts a new column, even when it is empty.
        if (withSources)
            for (const std::string& s : sourceValues(r)) bytes += s + d;
        // Each row is split at its own receive's delimiters, so rows from receives with different
        // delimiters can share one table.
        const std::vector<std::string_view> fields = data::splitFields(r.raw, r.delimiters);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) bytes += d;
            bytes += fields[i];
        }
        bytes += "\r\n";
    }
    return data::DataFile::fromBytes(std::move(bytes), {static_cast<std::uint8_t>(free), 0});
}

}  // namespace

std::vector<std::string> recordSourceTitles() {
    return {data::kReceivedAtColumn, "host", data::kPortColumn, "receive id", data::kLineColumn};
}

Result<RecordTable> recordTable(const std::vector<StoredRecord>& rows) {
    auto fields = joined(rows, false);
    if (!fields) return fields.status();
    RecordTable table;
    table.fields = std::move(*fields);
    table.columns = data::exportColumns(table.fields, {}, std::vector<bool>{});
    table.columns.sources = recordSourceTitles();
    return table;
}

// The table must come from these same rows in the same order, because `row` indexes both. The line
// and sources are set after the fields, so the record carries its stored line number and not its
// place in the table.
void tableRecord(const RecordTable& table, const std::vector<StoredRecord>& rows, std::size_t row,
                 data::TableRecord& record) {
    data::tableRecord(table.fields, row, record);
    record.line = static_cast<std::uint64_t>(rows[row].line);
    record.sources = sourceValues(rows[row]);
}

Status writeRecords(const std::string& path, data::TableFormat format,
                    const std::vector<StoredRecord>& rows) {
    auto table = recordTable(rows);
    if (!table) return table.status();
    auto writer = data::openTableWriter(path, format, table->columns);
    if (!writer) return writer.status();
    data::TableRecord record;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        tableRecord(*table, rows, row, record);
        // The first failed add ends the export without calling finish.
        if (Status added = (*writer)->add(record); !added) return added;
    }
    return (*writer)->finish();
}

Result<data::DataFile> recordsAsDataFile(const std::vector<StoredRecord>& rows,
                                         std::vector<std::string>& titles) {
    auto file = joined(rows, true);
    if (!file) return file.status();
    titles = recordSourceTitles();
    // Numbering starts after the source titles: with five of them and eight columns, Field 1 to
    // Field 3 are added. The widths can differ from row to row, so the count comes from the file.
    for (std::size_t n = 1; titles.size() < file->columnCount(); ++n)
        titles.push_back("Field " + std::to_string(n));
    return file;
}

}  // namespace kesta::store
