#include "data/CsvReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "data/TerminalText.h"
#include "template/InputFile.h"

namespace kesta::data {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// substr stops at the end of s, so a text shorter than the prefix compares unequal and does not
// throw.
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
        // char may be signed; without the cast 0x80 would be negative and miss the range test. As
        // it is, 0x80 takes entry 0, 0x20AC, and is written as E2 82 AC, while 0x81 finds 0 and
        // stays U+0081.
        const auto code = static_cast<std::uint8_t>(b);
        const char16_t windows = code >= 0x80 && code <= 0x9F ? kWindows80To9F[code - 0x80] : 0;
        appendUtf8(out, windows ? windows : code);
    }
    return out;
}

// The text as UTF-8; bytes that are not UTF-8 in a file marked as UTF-8 become U+FFFD and
// are noted with their line.
std::string toUtf8(std::string_view bytes, CsvEncoding encoding, std::vector<CsvNotice>& notices,
                   int& line, bool& noted) {
    if (encoding == CsvEncoding::Latin1) return eightBitToUtf8(bytes);
    std::string out;
    out.reserve(bytes.size());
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

// Reads rows from `text`, all of it (`final`) or the part read so far: a row that reaches
// the end of a part that is not the last is given back (NeedMore) and read again once more
// text follows, so a row never depends on where the file was cut into parts.
class Parser {
public:
    enum class Step { Row, End, NeedMore, Failed };

    Parser(char separator, std::vector<CsvNotice>& notices)
        : separator_(separator), notices_(notices) {}

    void setText(std::string_view text, bool final) {
        text_ = text;
        final_ = final;
    }
    std::size_t consumed() const { return pos_; }
    // The text was cut in front of `pos`: positions move back by it.
    void dropFront(std::size_t count) { pos_ -= count; }
    const Status& failure() const { return failure_; }

    Step next(CsvRow& row) {
        const std::size_t startPos = pos_, startNotices = notices_.size();
        const int startLine = line_;
        const bool startEnded = endedLine_;
        short_ = false;
        row = CsvRow{};
        const Step step = parseRow(row);
        if (short_ && step != Step::Failed) {
            pos_ = startPos;
            line_ = startLine;
            endedLine_ = startEnded;
            notices_.resize(startNotices);
            return Step::NeedMore;
        }
        return step;
    }

private:
    Step parseRow(CsvRow& row) {
        if (pos_ >= text_.size()) {
            if (!final_) short_ = true;
            return Step::End;
        }
        while (true) {
            CsvField field{{}, line_};
            const int column = static_cast<int>(row.fields.size()) + 1;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (Status s = quoted(field.text, column); !s.ok()) {
                    failure_ = s;
                    return Step::Failed;
                }
            } else {
                plain(field.text, column);
            }
            row.fields.push_back(std::move(field));
            if (pos_ >= text_.size()) {
                if (!final_) {
                    short_ = true;
                    return Step::Row;
                }
                // A file that ends with a line end has no empty row after it.
                if (row.fields.size() == 1 && row.fields[0].text.empty() && endedLine_)
                    return Step::End;
                endedLine_ = false;
                return Step::Row;
            }
            if (text_[pos_] == separator_) {
                ++pos_;
                endedLine_ = false;
                if (pos_ >= text_.size() && !final_) {
                    short_ = true;
                    return Step::Row;
                }
                continue;
            }
            lineEnd();  // the only other way a field ends
            endedLine_ = true;
            return Step::Row;
        }
    }

    bool atLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }
    void lineEnd() {
        if (text_[pos_] == '\r') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
                ++pos_;
            else if (pos_ + 1 >= text_.size() && !final_)
                short_ = true;
        }
        ++pos_;
        ++line_;
    }
    void note(int column, std::string text) {
        notices_.push_back({line_, column, std::move(text)});
    }

    void plain(std::string& out, int column) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != separator_ && !atLineEnd()) ++pos_;
        if (pos_ >= text_.size() && !final_) short_ = true;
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
            if (pos_ >= text_.size()) {
                if (!final_) {
                    short_ = true;
                    return {};
                }
                return Status::failure("the quoted field that starts on line " +
                                       std::to_string(startLine) + ", column " +
                                       std::to_string(column) +
                                       " is never closed: a double quote is missing");
            }
            const char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 >= text_.size() && !final_) {
                    short_ = true;
                    return {};
                }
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
    bool final_ = true;
    char separator_;
    std::vector<CsvNotice>& notices_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool endedLine_ = true;  // the start counts as just after a line end
    bool short_ = false;     // the row reached the end of a part that is not the last
    Status failure_;
};

}  // namespace

bool CsvRow::blank() const {
    // A row without fields counts as blank too; a field holding only spaces does not.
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
    int line = 1;
    bool noted = false;
    const std::string text = toUtf8(bytes, table.encoding, table.notices, line, noted);
    Parser parser(options.separator, table.notices);
    parser.setText(text, true);
    for (CsvRow row;;) {
        const Parser::Step step = parser.next(row);
        if (step == Parser::Step::Failed) return parser.failure();
        if (step != Parser::Step::Row) break;
        table.rows.push_back(std::move(row));
    }
    return table;
}

namespace {

constexpr std::size_t kChunk = 1 << 20;

// How many bytes at the end of `bytes` start a UTF-8 sequence that the next part completes.
std::size_t unfinishedTail(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

struct CsvStream::Impl {
    InputFile file;
    std::string carry;  // raw bytes held back for the next part
    std::string text;   // UTF-8 not read into rows yet
    bool eof = false;
    int noticeLine = 1;
    bool noted = false;
    std::vector<CsvNotice> notices;
    std::unique_ptr<Parser> parser;
};

CsvStream::CsvStream() : impl_(std::make_unique<Impl>()) {}
CsvStream::~CsvStream() = default;

Status CsvStream::open(const std::string& path, const CsvOptions& options) {
    impl_ = std::make_unique<Impl>();
    if (Status s = impl_->file.open(path); !s) return s;
    // The first pass: the byte order mark, and whether the text is UTF-8 all through.
    std::string part(kChunk, '\0');
    std::string carry;
    bool valid = true, first = true;
    for (;;) {
        const long n = readFully(impl_->file.fd(), part.data(), part.size());
        if (n < 0) return Status::fromErrno(errno);
        std::string_view bytes(part.data(), static_cast<std::size_t>(n));
        if (first) {
            first = false;
            if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
                return Status::failure(
                    "the file is saved as UTF-16; save it as CSV in UTF-8 (or Latin-1) instead");
            byteOrderMark_ = startsWith(bytes, kUtf8Mark);
        }
        if (valid && !options.encoding && !byteOrderMark_) {
            const std::string joined = carry + std::string(bytes);
            const bool last = static_cast<std::size_t>(n) < part.size();
            const std::size_t tail = last ? 0 : unfinishedTail(joined);
            valid = isValidUtf8(std::string_view(joined).substr(0, joined.size() - tail));
            carry = joined.substr(joined.size() - tail);
        }
        if (static_cast<std::size_t>(n) < part.size()) break;
    }
    if (options.encoding)
        encoding_ = *options.encoding;
    else
        encoding_ = byteOrderMark_ || valid ? CsvEncoding::Utf8 : CsvEncoding::Latin1;
    if (::lseek(impl_->file.fd(), byteOrderMark_ ? 3 : 0, SEEK_SET) < 0)
        return Status::fromErrno(errno);
    impl_->parser = std::make_unique<Parser>(options.separator, impl_->notices);
    return {};
}

bool CsvStream::readMore() {
    Impl& m = *impl_;
    std::string part(kChunk, '\0');
    const long n = readFully(m.file.fd(), part.data(), part.size());
    if (n < 0) {
        failure_ = Status::fromErrno(errno);
        return false;
    }
    part.resize(static_cast<std::size_t>(n));
    m.eof = part.size() < kChunk;
    std::string bytes = m.carry + part;
    m.carry.clear();
    if (!m.eof) {
        // Held back: a sequence the next part completes, and a CR whose LF may follow.
        std::size_t tail = encoding_ == CsvEncoding::Utf8 ? unfinishedTail(bytes) : 0;
        if (tail == 0 && !bytes.empty() && bytes.back() == '\r') tail = 1;
        m.carry = bytes.substr(bytes.size() - tail);
        bytes.resize(bytes.size() - tail);
    }
    // What the parser has read is dropped before the text grows.
    const std::size_t used = m.parser->consumed();
    m.text.erase(0, used);
    m.parser->dropFront(used);
    m.text += toUtf8(bytes, encoding_, m.notices, m.noticeLine, m.noted);
    return true;
}

bool CsvStream::next(CsvRow& row) {
    Impl& m = *impl_;
    if (!failure_.ok() || !m.parser) return false;
    for (;;) {
        m.parser->setText(m.text, m.eof);
        switch (m.parser->next(row)) {
            case Parser::Step::Row: return true;
            case Parser::Step::End: return false;
            case Parser::Step::Failed: failure_ = m.parser->failure(); return false;
            case Parser::Step::NeedMore:
                if (m.text.size() - m.parser->consumed() > kMaxRowBytes) {
                    failure_ = Status::failure(
                        "the row that starts on line " + std::to_string(row.line()) +
                        " is longer than 16 MiB, far more than a lookup member holds: is a "
                        "double quote never closed?");
                    return false;
                }
                if (!readMore()) return false;
                break;
        }
    }
}

std::vector<CsvNotice> CsvStream::takeNotices(int throughLine) {
    std::vector<CsvNotice> taken, kept;
    for (CsvNotice& n : impl_->notices)
        (n.line <= throughLine ? taken : kept).push_back(std::move(n));
    impl_->notices = std::move(kept);
    return taken;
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
