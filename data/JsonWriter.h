#pragma once
// The records as JSON for scripts, in two shapes (data/FORMATS.md):
// - a document: {"columns": [titles], "records": [{"line": n, "fields": [...]}]}, each record
//   keeping its own number of fields;
// - JSON Lines: one object a line, keyed by the source columns, "line" and the column titles.
// Fields are strings, exactly the record's bytes as Latin-1 characters, except in a column the
// user marked numeric, where a decimal number is a JSON number and an empty field is null.

#include <string>
#include <string_view>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableOutput.h"
#include "data/TableWriter.h"
#include "template/Result.h"

namespace kesta::data {

// A JSON string literal of UTF-8 `text`, with its quotes.
std::string jsonString(std::string_view text);

// A decimal number as JSON writes it: leading zeros of the whole part dropped ("05" is 5,
// "007.50" is 7.50). `number` must be a decimal number (isDecimalNumber).
std::string jsonNumber(std::string_view number);

class JsonWriter : public TableWriter {
public:
    // `lines`: JSON Lines instead of the document.
    JsonWriter(const ExportColumns& columns, bool lines);
    // Opens the output (see TableOutput); the document's head is written at once. JSON Lines
    // refuses a column title that is also a source column's key, as one would hide the other.
    Status open(const std::string& path);
    Status add(const TableRecord& record) override;
    Status finish() override;
    const TableOutput& output() const { return out_; }

private:
    void value(std::size_t column, std::string_view field);
    void sources(const TableRecord& record);
    const ExportColumns columns_;
    const bool lines_;
    bool lineInSources_ = false;
    std::uint64_t count_ = 0;
    TableOutput out_;
};

std::string jsonText(const DataFile& file, const ExportColumns& columns);

// Writes the JSON document of `file` to `path` through the atomic writer; the failure names
// the file.
Status writeJson(const std::string& path, const DataFile& file, const ExportColumns& columns);

}  // namespace kesta::data
