#pragma once
// A received data file as rows of fields. The terminal writes one record a line (its bytes,
// then CR LF); the design's two data field delimiters separate the fields of a record. Every
// byte is kept: fields are never trimmed and numbers never reformatted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/Result.h"

namespace kesta::data {

// The character codes that separate fields; 0 = none. Either one ends a field.
struct FieldDelimiters {
    std::uint8_t first = 0;
    std::uint8_t second = 0;

    // The design's pair; the second counts only when the first is set.
    static FieldDelimiters fromDesign(const ApplicationTemplate& design);
    bool isDelimiter(std::uint8_t byte) const {
        return byte != 0 && (byte == first || (first != 0 && byte == second));
    }
};

// Splits one record into its fields: none set gives one field; a delimiter at the end gives
// an empty last field; two delimiters side by side an empty field between them.
std::vector<std::string_view> splitFields(std::string_view record, FieldDelimiters delimiters);

// The bytes of a data file and where each record lies in them. Records end at CR LF; a file
// with no CR at all (written by hand on Linux) ends them at LF. Bytes after the last line end
// are a record of their own.
class DataFile {
public:
    DataFile() = default;
    static DataFile fromBytes(std::string bytes, FieldDelimiters delimiters);
    // Reads the whole file; the failure names the file and the system's reason.
    static Result<DataFile> read(const std::string& path, FieldDelimiters delimiters);

    std::size_t recordCount() const { return lines_.size(); }
    // The record's bytes without its line end; row 0 is line 1 of the file.
    std::string_view record(std::size_t row) const;
    std::vector<std::string_view> fields(std::size_t row) const;
    // The most fields any record has (1 for a file without records).
    std::size_t columnCount() const { return columns_; }
    FieldDelimiters delimiters() const { return delimiters_; }

private:
    struct Line {
        std::size_t offset;
        std::size_t length;
    };
    std::string bytes_;
    std::vector<Line> lines_;
    FieldDelimiters delimiters_;
    std::size_t columns_ = 1;
};

// Bytes as Latin-1 characters in UTF-8: ASCII stays, every other byte is the character of
// that code (0xE9 is "é").
std::string latin1ToUtf8(std::string_view bytes);

// The column titles: "Field 1", "Field 2", ... for `count` columns, the first ones replaced
// by `names` where a name is given (an empty name keeps the default title).
std::vector<std::string> columnTitles(std::size_t count, const std::vector<std::string>& names);

// A comma-separated list of names as typed on a command line ("Item, Qty"): each name
// without the blanks around it.
std::vector<std::string> splitNameList(std::string_view list);

}  // namespace kesta::data
