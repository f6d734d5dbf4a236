/*
 * Turns table records into CSV lines and appends them to a TableOutput, which open() opens, add()
 * fills and finish() commits, so the calls come in that order. The header and each record lay out
 * the source columns first and the field columns after them, which keeps values under their
 * titles. The free functions at the end go through the shared table code with the CSV format.
 */
#include "data/CsvWriter.h"

namespace kesta::data {

// Quotes the text only when it holds a comma, a quote, CR or LF: a"b comes out as "a""b", while a
// b is returned unchanged.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

CsvWriter::CsvWriter(const ExportColumns& columns, const TableOptions& options)
    : columns_(columns), options_(options) {}

// The comma goes in front of every field but the first, so a line never ends in a stray separator.
void CsvWriter::field(bool first, std::string_view text) {
    if (!first) out_.append(',');
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        out_.append(text);
    else
        out_.append(csvField(text));
}

Status CsvWriter::open(const std::string& path) {
    if (Status s = out_.open(path); !s) return s;
    if (options_.byteOrderMark) out_.append("\xEF\xBB\xBF");
    bool first = true;
    for (const auto* list : {&columns_.sources, &columns_.titles})
        for (const std::string& title : *list) {
            field(first, title);
            first = false;
        }
    out_.append("\r\n");
    return {};
}

Status CsvWriter::add(const TableRecord& record) {
    // Checked before anything is appended, so a refused record leaves no half-written line in the
    // output.
    if (record.fields.size() > columns_.titles.size())
        return Status::failure(out_.name() + ": a record has more fields than there are columns");
    bool first = true;
    for (std::size_t s = 0; s < columns_.sources.size(); ++s) {
        // The line column is known by its title and takes its number from the record; whatever
        // record.sources holds at this index is passed over, but the index still counts.
        if (columns_.sources[s] == kLineColumn)
            field(first, std::to_string(record.line));
        else
            field(first, s < record.sources.size() ? record.sources[s] : std::string_view{});
        first = false;
    }
    for (std::size_t c = 0; c < columns_.titles.size(); ++c) {
        // Missing fields are written empty: with no source columns, a record of a and b under four
        // titles gives a,b,, and the line end.
        field(first, c < record.fields.size() ? record.fields[c] : std::string_view{});
        first = false;
    }
    out_.append("\r\n");
    return out_.flushIfFull();
}

Status CsvWriter::finish() {
    return out_.commit();
}

std::string csvText(const DataFile& file, const ExportColumns& columns) {
    return tableText(TableFormat::Csv, columns, tableRecords(file));
}

Status writeCsv(const std::string& path, const DataFile& file, const ExportColumns& columns,
                const TableOptions& options) {
    return writeTable(path, TableFormat::Csv, file, columns, options);
}

}  // namespace kesta::data
