/*
 * Cuts a data file into records and fields without copying them. fromBytes keeps the bytes and
 * notes where each line lies and how many fields the widest has; read only loads the file first.
 * The views from record and fields point into the DataFile's own bytes, so they must not outlive
 * it. The remaining functions turn bytes into UTF-8 and names into column titles.
 */
#include "data/DataFile.h"

#include <algorithm>

#include "template/InputFile.h"

namespace kesta::data {

FieldDelimiters FieldDelimiters::fromDesign(const ApplicationTemplate& design) {
    FieldDelimiters d;
    d.first = design.fieldDelimiters[0];
    d.second = d.first != 0 ? design.fieldDelimiters[1] : 0;
    return d;
}

std::vector<std::string_view> splitFields(std::string_view record, FieldDelimiters delimiters) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (delimiters.isDelimiter(static_cast<std::uint8_t>(record[i]))) {
            fields.push_back(record.substr(start, i - start));
            start = i + 1;
        }
    }
    // Added even when nothing is left, so an empty record has one empty field.
    fields.push_back(record.substr(start));
    return fields;
}

DataFile DataFile::fromBytes(std::string bytes, FieldDelimiters delimiters) {
    DataFile file;
    file.bytes_ = std::move(bytes);
    file.delimiters_ = delimiters;
    const std::string_view all = file.bytes_;
    // A single CR anywhere decides for the whole file: "a\nb\r\n" is then one record with the LF
    // inside it.
    const bool crlf = all.find('\r') != std::string_view::npos;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = crlf ? all.find("\r\n", start) : all.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = all.size();
        // Offsets stay right when the DataFile is moved or copied, where views into its string
        // could be left dangling.
        file.lines_.push_back({start, end - start});
        // One more than the delimiters, which must agree with what splitFields returns.
        std::size_t fields = 1;
        for (std::size_t i = start; i < end; ++i)
            if (delimiters.isDelimiter(static_cast<std::uint8_t>(all[i]))) ++fields;
        file.columns_ = std::max(file.columns_, fields);
        start = last ? end : end + (crlf ? 2 : 1);
    }
    return file;
}

Result<DataFile> DataFile::read(const std::string& path, FieldDelimiters delimiters) {
    // Opened without waiting (a FIFO would hang the open); only a regular file is read.
    Result<std::string> bytes = readInputFile(path);
    if (!bytes) return Status::failure(path + ": " + bytes.reason());
    return fromBytes(std::move(*bytes), delimiters);
}

std::string_view DataFile::record(std::size_t row) const {
    // at() throws for a row past the last record.
    const Line& line = lines_.at(row);
    return std::string_view(bytes_).substr(line.offset, line.length);
}

std::vector<std::string_view> DataFile::fields(std::size_t row) const {
    return splitFields(record(row), delimiters_);
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            text.push_back(c);
        } else {
            // 0xE9 becomes C3 A9: the top two bits go into the first byte, the low six into the
            // second.
            text.push_back(static_cast<char>(0xC0 | (b >> 6)));
            text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return text;
}

std::vector<std::string> columnTitles(std::size_t count, const std::vector<std::string>& names) {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < count; ++i) {
        // Names beyond count are ignored.
        if (i < names.size() && !names[i].empty())
            titles.push_back(names[i]);
        else
            titles.push_back("Field " + std::to_string(i + 1));
    }
    return titles;
}

std::vector<std::string> splitNameList(std::string_view list) {
    std::vector<std::string> names;
    if (list.empty()) return names;
    auto trim = [](std::string_view s) {
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::string_view{};
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without a further comma the length is far past the end, and substr takes the rest.
        // "a,,b" gives an empty middle name, for which columnTitles uses its default.
        names.emplace_back(trim(list.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return names;
}

}  // namespace kesta::data
