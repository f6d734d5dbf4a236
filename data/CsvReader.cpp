#include "data/CsvReader.h"

#include <algorithm>

#include "data/TerminalText.h"

namespace kesta::data {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Bytes 0x80-0x9F are control codes in Latin-1 that no one types; a file that holds them
// comes from a Windows program, whose 8-bit text has these characters there (0 where it has
// none, kept as the control code). So a euro sign is reported as one, not as U+0080.
constexpr char16_t kWindows80To9F[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string eightBitToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        const auto code = static_cast<std::uint8_t>(b);
        const char16_t windows = code >= 0x80 && code <= 0x9F ? kWindows80To9F[code - 0x80] : 0;
        appendUtf8(out, windows ? windows : code);
    }
    return out;
}

// The text as UTF-8; bytes that are not UTF-8 in a file marked as UTF-8 become U+FFFD and
// are noted with their line.
std::string toUtf8(std::string_view bytes, CsvEncoding encoding, std::vector<CsvNotice>& notices) {
    if (encoding == CsvEncoding::Latin1) return eightBitToUtf8(bytes);
    std::string out;
    out.reserve(bytes.size());
    int line = 1;
    bool noted = false;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        if (auto c = decodeUtf8(bytes, pos)) {
            out.append(bytes.substr(start, pos - start));
            if (*c == '\n' || (*c == '\r' && (pos >= bytes.size() || bytes[pos] != '\n'))) {
                ++line;
                noted = false;
            }
            continue;
        }
        appendUtf8(out, 0xFFFD);
        if (!noted)
            notices.push_back({line, 0,
                               "bytes that are not UTF-8 in a file marked as UTF-8 are read as "
                               "\xEF\xBF\xBD (save the file as UTF-8 again)"});
        noted = true;
    }
    return out;
}

class Parser {
public:
    Parser(std::string_view text, char separator, CsvTable& table)
        : text_(text), separator_(separator), table_(table) {}

    Status run() {
        CsvRow row;
        while (true) {
            CsvField field{{}, line_};
            const int column = static_cast<int>(row.fields.size()) + 1;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (Status s = quoted(field.text, column); !s.ok()) return s;
            } else {
                plain(field.text, column);
            }
            row.fields.push_back(std::move(field));
            if (pos_ >= text_.size()) {
                // A file that ends with a line end has no empty row after it.
                if (!(row.fields.size() == 1 && row.fields[0].text.empty() && endedLine_))
                    table_.rows.push_back(std::move(row));
                return {};
            }
            if (text_[pos_] == separator_) {
                ++pos_;
                endedLine_ = false;
                continue;
            }
            lineEnd();  // the only other way a field ends
            table_.rows.push_back(std::move(row));
            row = CsvRow{};
            endedLine_ = true;
        }
    }

private:
    bool atLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }
    void lineEnd() {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }
    void note(int column, std::string text) {
        table_.notices.push_back({line_, column, std::move(text)});
    }

    void plain(std::string& out, int column) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != separator_ && !atLineEnd()) ++pos_;
        out.assign(text_.substr(start, pos_ - start));
        if (out.find('"') != std::string::npos)
            note(column,
                 "a double quote inside a field that does not start with one is kept "
                 "as it is");
    }

    Status quoted(std::string& out, int column) {
        const int startLine = line_;
        ++pos_;
        while (true) {
            if (pos_ >= text_.size())
                return Status::failure("the quoted field that starts on line " +
                                       std::to_string(startLine) + ", column " +
                                       std::to_string(column) +
                                       " is never closed: a double quote is missing");
            const char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            if (c == '\r' || c == '\n') {
                // A line break inside the field is part of its text, one LF for any line end.
                lineEnd();
                out += '\n';
                continue;
            }
            out += c;
            ++pos_;
        }
        if (pos_ < text_.size() && text_[pos_] != separator_ && !atLineEnd()) {
            std::string rest;
            plain(rest, column);
            out += rest;
            note(column, "text after the closing double quote is kept as part of the field");
        }
        return {};
    }

    std::string_view text_;
    char separator_;
    CsvTable& table_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool endedLine_ = true;  // the start counts as just after a line end
};

}  // namespace

bool CsvRow::blank() const {
    return std::all_of(fields.begin(), fields.end(),
                       [](const CsvField& f) { return f.text.empty(); });
}

Result<CsvTable> readCsv(std::string_view bytes, const CsvOptions& options) {
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        return Status::failure(
            "the file is saved as UTF-16; save it as CSV in UTF-8 (or Latin-1) instead");
    CsvTable table;
    table.byteOrderMark = startsWith(bytes, kUtf8Mark);
    if (table.byteOrderMark) bytes.remove_prefix(kUtf8Mark.size());
    if (options.encoding)
        table.encoding = *options.encoding;
    else
        table.encoding =
            table.byteOrderMark || isValidUtf8(bytes) ? CsvEncoding::Utf8 : CsvEncoding::Latin1;
    const std::string text = toUtf8(bytes, table.encoding, table.notices);
    Parser parser(text, options.separator, table);
    if (Status s = parser.run(); !s.ok()) return s;
    return table;
}

std::size_t sameFieldCount(std::string_view text, char separator) {
    if (startsWith(text, kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    std::size_t count = 0, fields = 1;
    int lines = 0;
    bool quoted = false, blank = true;
    auto endLine = [&] {
        const std::size_t seen = fields;
        fields = 1;
        if (blank) return true;  // an empty line says nothing
        blank = true;
        ++lines;
        if (count == 0) count = seen;
        return count == seen;
    };
    for (std::size_t i = 0; i < text.size() && lines < kSeparatorSampleLines; ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
        if (quoted) {
            blank = false;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!endLine()) return 0;
            continue;
        }
        blank = false;
        if (c == separator) ++fields;
    }
    // A last line cut by the end of the sample is still looked at, unless inside quotes.
    if (lines < kSeparatorSampleLines && !quoted && !endLine()) return 0;
    return count;
}

std::optional<char> findSeparator(std::string_view text) {
    for (char candidate : kSeparatorCandidates)
        if (sameFieldCount(text, candidate) > 1) return candidate;
    return std::nullopt;
}

std::string separatorName(char separator) {
    if (separator == '\t') return "tab";
    return std::string("'") + separator + "'";
}

}  // namespace kesta::data
