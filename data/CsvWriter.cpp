/*
 * Builds the whole CSV text in memory and hands it to the atomic writer in one call. Titles and
 * records both go through appendLine, so they share the same quoting and line ends.
 */
#include "data/CsvWriter.h"

#include "template/AtomicFile.h"

namespace kesta::data {
namespace {

void appendLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // A quote is written twice: a"b goes out as "a""b".
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csvText(const DataFile& file, const ExportColumns& columns) {
    std::string out;
    appendLine(out, columns.titles);
    std::vector<std::string> fields;
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        // Starting from empty fields pads a short record: with three titles, a record x, y becomes
        // "x,y,". Fields beyond the last title are left out.
        fields.assign(columns.titles.size(), std::string());
        const auto raw = file.fields(row);
        for (std::size_t c = 0; c < raw.size() && c < fields.size(); ++c)
            fields[c] = latin1ToUtf8(raw[c]);
        appendLine(out, fields);
    }
    return out;
}

Status writeCsv(const std::string& path, const DataFile& file, const ExportColumns& columns) {
    const std::string text = csvText(file, columns);
    Status written = replaceFileAtomically(path, text.data(), text.size());
    if (!written) return Status::failure(path + ": " + written.reason());
    return {};
}

}  // namespace kesta::data
