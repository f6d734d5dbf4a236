/*
 * Turns the rows of a DataFile into one table and sends them to the writer that matches the
 * format. writeTable opens the writer first, then addRecords converts one row at a time from
 * Latin-1 to UTF-8 and adds it, and finish comes last. A failed Status ends the run at once, which
 * drops the writer unfinished. tableText follows the same order of open, add and finish but
 * returns the output as a string.
 */
#include "data/TableWriter.h"

#include <algorithm>
#include <cctype>

#include "data/CsvWriter.h"
#include "data/JsonWriter.h"
#include "data/XlsxWriter.h"

namespace kesta::data {

std::optional<TableFormat> tableFormatOf(std::string_view path) {
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "out.v2/table" has its last dot in
    // "out.v2", a slash follows it, and so there is no format.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == "csv") return TableFormat::Csv;
    if (ext == "xlsx") return TableFormat::Xlsx;
    if (ext == "json") return TableFormat::Json;
    if (ext == "jsonl") return TableFormat::Jsonl;
    return {};
}

// Each case calls open on the concrete type, because TableWriter itself has only add and finish.
// If open fails, the new writer is destroyed here and the caller gets just the Status.
Result<std::unique_ptr<TableWriter>> openTableWriter(const std::string& path, TableFormat format,
                                                     const ExportColumns& columns,
                                                     const TableOptions& options) {
    switch (format) {
        case TableFormat::Csv: {
            auto writer = std::make_unique<CsvWriter>(columns, options);
            if (Status s = writer->open(path); !s) return s;
            return std::unique_ptr<TableWriter>(std::move(writer));
        }
        case TableFormat::Json:
        case TableFormat::Jsonl: {
            auto writer = std::make_unique<JsonWriter>(columns, format == TableFormat::Jsonl);
            if (Status s = writer->open(path); !s) return s;
            return std::unique_ptr<TableWriter>(std::move(writer));
        }
        case TableFormat::Xlsx: {
            if (path == "-") return Status::failure("a workbook cannot go to stdout");
            auto writer = std::make_unique<XlsxWriter>(columns);
            if (Status s = writer->open(path); !s) return s;
            return std::unique_ptr<TableWriter>(std::move(writer));
        }
    }
    return Status::failure(path + ": unknown format");
}

std::string tableText(TableFormat format, const ExportColumns& columns,
                      const std::vector<TableRecord>& records, const TableOptions& options) {
    // Generic, since open and output are not part of TableWriter. A failure at any step comes back
    // as an empty string, so no reason reaches the caller.
    auto write = [&](auto& writer) {
        if (!writer.open("").ok()) return std::string();
        for (const TableRecord& r : records)
            if (!writer.add(r).ok()) return std::string();
        if (!writer.finish().ok()) return std::string();
        return writer.output().text();
    };
    if (format == TableFormat::Csv) {
        CsvWriter writer(columns, options);
        return write(writer);
    }
    JsonWriter writer(columns, format == TableFormat::Jsonl);
    return write(writer);
}

void tableRecord(const DataFile& file, std::size_t row, TableRecord& record) {
    record.line = row + 1;
    const auto fields = file.fields(row);
    // The record may still hold the previous row, so a shorter row must drop the extra fields.
    record.fields.resize(fields.size());
    for (std::size_t c = 0; c < fields.size(); ++c) record.fields[c] = latin1ToUtf8(fields[c]);
}

std::vector<TableRecord> tableRecords(const DataFile& file) {
    std::vector<TableRecord> records(file.recordCount());
    for (std::size_t row = 0; row < file.recordCount(); ++row) tableRecord(file, row, records[row]);
    return records;
}

namespace {

Status addRecords(TableWriter& writer, const DataFile& file, std::vector<std::string> sources) {
    TableRecord record;
    record.sources = std::move(sources);
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        tableRecord(file, row, record);
        if (Status s = writer.add(record); !s) return s;
    }
    return {};
}

}  // namespace

Status writeTable(const std::string& path, TableFormat format, const DataFile& file,
                  const ExportColumns& columns, const TableOptions& options) {
    auto writer = openTableWriter(path, format, columns, options);
    if (!writer) return writer.status();
    if (Status s = addRecords(**writer, file, {}); !s) return s;
    return (*writer)->finish();
}

Status writeTable(const std::string& path, TableFormat format, const std::vector<DataFile>& files,
                  const std::vector<TableSource>& sources, const ExportColumns& columns,
                  const TableOptions& options) {
    auto writer = openTableWriter(path, format, columns, options);
    if (!writer) return writer.status();
    for (std::size_t f = 0; f < files.size(); ++f) {
        // A file beyond the end of sources gets default values. Line numbers restart at 1 for each
        // file, as addRecords counts the rows of one file.
        const TableSource source = f < sources.size() ? sources[f] : TableSource{};
        if (Status s = addRecords(**writer, files[f], sourceValues(source, columns.sources)); !s)
            return s;
    }
    return (*writer)->finish();
}

}  // namespace kesta::data
