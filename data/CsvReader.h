#pragma once
// Reading CSV as spreadsheet programs export it (RFC 4180): fields separated by commas,
// records by CR LF (a lone CR or LF is taken as well), a field in double quotes may hold
// separators, line breaks and doubled quotes. The text may be UTF-8, with or without a byte
// order mark, or Latin-1 (where 0x80-0x9F, control codes in Latin-1, are read as the
// characters Windows programs put there, such as the euro sign); every field comes out as
// UTF-8.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "template/Result.h"

namespace kesta::data {

enum class CsvEncoding { Utf8, Latin1 };

struct CsvOptions {
    char separator = ',';
    // Nothing: UTF-8 when the file starts with its byte order mark or is valid UTF-8 all
    // through, Latin-1 otherwise.
    std::optional<CsvEncoding> encoding;
};

struct CsvField {
    std::string text;  // UTF-8, quotes removed; a line break inside quotes is one LF
    int line = 0;      // line of the file where the field starts, from 1
};

struct CsvRow {
    std::vector<CsvField> fields;
    int line() const { return fields.empty() ? 0 : fields.front().line; }
    bool blank() const;  // every field empty, as a spreadsheet writes an empty row
};

// Something the reader took its own way, with the place it was found (column from 1).
struct CsvNotice {
    int line = 0;
    int column = 0;
    std::string text;
};

struct CsvTable {
    CsvEncoding encoding = CsvEncoding::Utf8;
    bool byteOrderMark = false;
    std::vector<CsvRow> rows;
    std::vector<CsvNotice> notices;
};

// The separators a CSV is looked at for when none is given, in the order they are preferred.
inline constexpr char kSeparatorCandidates[] = {',', ';', '\t', '|'};
// How many of the first lines separator detection looks at (the header among them).
inline constexpr int kSeparatorSampleLines = 20;

// The number of fields `separator` splits each of the first lines of `text` into, when that
// is the same for all of them (fields in double quotes may hold the separator and line
// breaks); 0 when the lines differ or there is no line.
std::size_t sameFieldCount(std::string_view text, char separator);

// The separator of kSeparatorCandidates that splits the first lines into the same number of
// fields, more than one; the first in their order when several do.
std::optional<char> findSeparator(std::string_view text);

// How a separator is named in a message: ',' or "tab".
std::string separatorName(char separator);

// A CSV file read a row at a time, for files of any size: what is held is the row being read
// and the text of the part of the file (1 MiB) it lies in. Rows, fields and notices are those
// readCsv gives for the same bytes.
class CsvStream {
public:
    // The longest row taken: a row longer is a quote that is never closed.
    static constexpr std::size_t kMaxRowBytes = 16 << 20;

    CsvStream();
    ~CsvStream();
    CsvStream(const CsvStream&) = delete;
    CsvStream& operator=(const CsvStream&) = delete;

    // Opens `path` and looks through it once for its encoding; the reason is the system's
    // words or the refusal of a UTF-16 file (the caller names the file).
    Status open(const std::string& path, const CsvOptions& options = {});
    CsvEncoding encoding() const { return encoding_; }
    bool byteOrderMark() const { return byteOrderMark_; }
    // The next row; false at the end or on a failure (`failure` then says why).
    bool next(CsvRow& row);
    const Status& failure() const { return failure_; }
    // The notices about lines up to `throughLine` not taken yet, in the order found.
    std::vector<CsvNotice> takeNotices(int throughLine);

private:
    struct Impl;
    bool readMore();
    std::unique_ptr<Impl> impl_;
    CsvEncoding encoding_ = CsvEncoding::Utf8;
    bool byteOrderMark_ = false;
    Status failure_;
};

// Fails on text that cannot be read as CSV at all: a quoted field that is never closed
// (it would swallow the rest of the file) or text saved as UTF-16.
Result<CsvTable> readCsv(std::string_view bytes, const CsvOptions& options = {});

}  // namespace kesta::data
