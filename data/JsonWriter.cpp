/*
 * Builds the whole JSON document as one string in memory and then hands it to the atomic file
 * replacement. Titles are UTF-8 already and are escaped as they are, while record fields are
 * converted from Latin-1 before they are escaped.
 */
#include "data/JsonWriter.h"

#include <cstdio>

#include "template/AtomicFile.h"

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

std::string jsonText(const DataFile& file, const ExportColumns& columns) {
    std::string out = "{\n  \"columns\": [";
    for (std::size_t i = 0; i < columns.titles.size(); ++i) {
        if (i > 0) out += ", ";
        out += jsonString(columns.titles[i]);
    }
    out += "],\n  \"records\": [";
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        // The comma goes in front of each record after the first, because JSON allows none after
        // the last.
        out += row == 0 ? "\n" : ",\n";
        // "line" is the record's index plus one, so row 0 gets 1.
        out += "    {\"line\": " + std::to_string(row + 1) + ", \"fields\": [";
        const auto fields = file.fields(row);
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0) out += ", ";
            out += jsonString(latin1ToUtf8(fields[c]));
        }
        out += "]}";
    }
    // Without records the bracket closes where it opened and gives "records": [].
    out += file.recordCount() > 0 ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}

Status writeJson(const std::string& path, const DataFile& file, const ExportColumns& columns) {
    const std::string text = jsonText(file, columns);
    Status written = replaceFileAtomically(path, text.data(), text.size());
    if (!written) return Status::failure(path + ": " + written.reason());
    return {};
}

}  // namespace kesta::data
