/*
 * Writes table records as JSON text, either one document or one object a line, and appends it
 * piece by piece to a TableOutput. The calls go in the order open, add for each record, then
 * finish, which closes the document and commits the output. Both shapes start a record with its
 * source pairs and pass field values through the same choice of null, number or string. The count
 * of records added decides the separators, so the document never has a trailing comma.
 */
#include "data/JsonWriter.h"

#include <algorithm>
#include <cstdio>

namespace kesta::data {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there, and so taken for a control character. Bytes from 0x20 up pass
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

// The sign is set aside so that the zeros behind it can be dropped: "-007.50" gives "-7.50". One
// digit stays before the point or the end, so "0.5" is kept and "000" gives "0".
std::string jsonNumber(std::string_view number) {
    std::string out;
    if (!number.empty() && number.front() == '-') {
        out.push_back('-');
        number.remove_prefix(1);
    }
    // JSON allows no leading zero before another digit of the whole part.
    while (number.size() > 1 && number[0] == '0' && number[1] != '.') number.remove_prefix(1);
    out.append(number);
    return out;
}

JsonWriter::JsonWriter(const ExportColumns& columns, bool lines)
    : columns_(columns), lines_(lines) {
    lineInSources_ = std::find(columns_.sources.begin(), columns_.sources.end(), kLineColumn) !=
                     columns_.sources.end();
}

Status JsonWriter::open(const std::string& path) {
    if (lines_) {
        for (const std::string& title : columns_.titles) {
            const bool taken = title == kLineColumn ||
                               std::find(columns_.sources.begin(), columns_.sources.end(), title) !=
                                   columns_.sources.end();
            // Checked before the output is opened, so a refused title leaves no output begun.
            if (taken)
                return Status::failure((path == "-" ? std::string("the output") : path) +
                                       ": the column name \"" + title +
                                       "\" is a key of every record already; name the "
                                       "column otherwise");
        }
    }
    if (Status s = out_.open(path); !s) return s;
    if (lines_) return {};
    out_.append("{\n  \"columns\": [");
    for (std::size_t i = 0; i < columns_.titles.size(); ++i) {
        if (i > 0) out_.append(", ");
        out_.append(jsonString(columns_.titles[i]));
    }
    out_.append("],\n  \"records\": [");
    return {};
}

void JsonWriter::value(std::size_t column, std::string_view field) {
    // A column past the end of the marks counts as unmarked. In a marked column, a value that is
    // no decimal number still goes out as a string.
    const bool numeric = column < columns_.marked.size() && columns_.marked[column];
    if (numeric && field.empty())
        out_.append("null");
    else if (numeric && isDecimalNumber(field))
        out_.append(jsonNumber(field));
    else
        out_.append(jsonString(field));
}

void JsonWriter::sources(const TableRecord& record) {
    if (!lineInSources_) out_.append("\"line\": " + std::to_string(record.line));
    for (std::size_t s = 0; s < columns_.sources.size(); ++s) {
        // The first pair has no comma before it. When the line number is one of the sources it is
        // written at its place among them, otherwise it comes first; either way at least one pair
        // is written, so add can go on with a comma.
        if (s > 0 || !lineInSources_) out_.append(", ");
        out_.append(jsonString(columns_.sources[s]));
        out_.append(": ");
        if (columns_.sources[s] == kLineColumn)
            out_.append(std::to_string(record.line));
        else
            out_.append(jsonString(s < record.sources.size() ? record.sources[s] : ""));
    }
}

Status JsonWriter::add(const TableRecord& record) {
    if (lines_) {
        out_.append('{');
        sources(record);
        for (std::size_t c = 0; c < columns_.titles.size(); ++c) {
            out_.append(", ");
            out_.append(jsonString(columns_.titles[c]));
            out_.append(": ");
            // A record shorter than the titles gets null for the rest, so the objects all have the
            // same keys.
            if (c < record.fields.size())
                value(c, record.fields[c]);
            else
                out_.append("null");
        }
        out_.append("}\n");
    } else {
        out_.append(count_ == 0 ? "\n    {" : ",\n    {");
        sources(record);
        out_.append(", \"fields\": [");
        for (std::size_t c = 0; c < record.fields.size(); ++c) {
            if (c > 0) out_.append(", ");
            value(c, record.fields[c]);
        }
        out_.append("]}");
    }
    ++count_;
    return out_.flushIfFull();
}

Status JsonWriter::finish() {
    // Without records the bracket closes on the line that opened it, as "records": []. JSON Lines
    // has nothing to close.
    if (!lines_) out_.append(count_ > 0 ? "\n  ]\n}\n" : "]\n}\n");
    return out_.commit();
}

std::string jsonText(const DataFile& file, const ExportColumns& columns) {
    return tableText(TableFormat::Json, columns, tableRecords(file));
}

Status writeJson(const std::string& path, const DataFile& file, const ExportColumns& columns) {
    return writeTable(path, TableFormat::Json, file, columns);
}

}  // namespace kesta::data
