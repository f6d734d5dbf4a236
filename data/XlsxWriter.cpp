/*
 * Builds a workbook with libxlsxwriter in a temporary folder, then copies the finished file to its
 * target through the atomic writer. Calls must run open, add for each record, then finish: open
 * writes the titles on sheet row 0, add moves row_ on and writes its cells from left to right, and
 * finish sets the widths, closes the workbook and copies it. Book holds the library's handles and
 * the folder from open until finish succeeds or the writer is destroyed. widths_ gathers the
 * longest text of each column on the way.
 */
#include "data/XlsxWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <xlsxwriter.h>

#include "template/AtomicFile.h"
#include "template/InputFile.h"

namespace kesta::data {
namespace {

// A private folder for the library's own output, removed with its content.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kesta-xlsx-XXXXXX";
        // mkdtemp replaces the XXXXXX in pattern itself. If it fails, path_ stays empty, which
        // open tests for and the destructor takes as nothing to remove.
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A cell's UTF-8 text with the two things the library leaves to us escaped the way
// spreadsheets read them back: NUL (which XML cannot carry) as "_x0000_", and a literal
// "_xHHHH_" as "_x005F_xHHHH_" so that it is not read as such an escape. The library escapes
// the other control characters itself.
std::string cellText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\0') {
            text += "_x0000_";
        } else if (c == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && isHex(utf8[i + 2]) &&
                   isHex(utf8[i + 3]) && isHex(utf8[i + 4]) && isHex(utf8[i + 5]) &&
                   utf8[i + 6] == '_') {
            // Only the leading underscore is replaced, and the rest passes through on later turns:
            // "_x0041_" becomes "_x005F_x0041_". The closing underscore is tested again in its
            // turn, so both escapes in "_x0041_x0042_" are caught.
            text += "_x005F_";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

// Characters, not bytes, as a spreadsheet counts a cell's length.
std::size_t characters(std::string_view utf8) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9 and counts
    // as 1.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// The destructor closes a workbook that is still open before the members go, so the library's last
// writes find the scratch folder still there. A null workbook means it is already closed;
// workbook_close frees it, so a second call would touch freed memory.
struct XlsxWriter::Book {
    ScratchFolder scratch;
    std::string built;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    ~Book() {
        if (workbook) workbook_close(workbook);
    }
};

XlsxWriter::XlsxWriter(const ExportColumns& columns) : columns_(columns) {}

// Defined here because unique_ptr needs the complete Book to delete it, and the header only
// declares it.
XlsxWriter::~XlsxWriter() = default;

Status XlsxWriter::open(const std::string& path) {
    path_ = path;
    auto fail = [&](const std::string& reason) { return Status::failure(path + ": " + reason); };
    const std::size_t width = columns_.sources.size() + columns_.titles.size();
    if (width > kXlsxMaxColumns)
        return fail("too many fields for one sheet (at most " + std::to_string(kXlsxMaxColumns) +
                    ")");
    if (Status target = checkWritableTarget(path); !target) return fail(target.reason());
    // The library writes a file of its own choosing; it is made in a private folder and put
    // in place by the atomic writer, so that a failure never leaves half a workbook.
    book_ = std::make_unique<Book>();
    if (book_->scratch.path().empty()) return fail(std::strerror(errno));
    book_->built = book_->scratch.path() + "/book.xlsx";
    lxw_workbook_options options{};
    // In this mode a row is written out once a later one starts, so cells must arrive in row
    // order; add keeps to that, as row_ only grows between open calls.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    options.tmpdir = const_cast<char*>(book_->scratch.path().c_str());
    book_->workbook = workbook_new_opt(book_->built.c_str(), &options);
    if (!book_->workbook) return fail("cannot start a workbook");
    book_->sheet = workbook_add_worksheet(book_->workbook, "Data");
    book_->bold = workbook_add_format(book_->workbook);
    if (!book_->sheet || !book_->bold) return fail("out of memory");
    format_set_bold(book_->bold);
    worksheet_freeze_panes(book_->sheet, 1, 0);
    widths_.assign(width, 0);
    std::size_t c = 0;
    // Sources come first, then titles; c runs on over both, which is the column order that add
    // follows.
    for (const auto* list : {&columns_.sources, &columns_.titles})
        for (const std::string& title : *list) {
            widths_[c] = characters(title);
            const lxw_error e = worksheet_write_string(book_->sheet, 0, static_cast<lxw_col_t>(c),
                                                       cellText(title).c_str(), book_->bold);
            if (e != LXW_NO_ERROR) return fail(lxw_strerror(e));
            ++c;
        }
    // Row 0 holds the titles and add increments before it writes, so the first record lands on row
    // 1.
    row_ = 0;
    return {};
}

Status XlsxWriter::cell(std::size_t column, std::string_view text, bool number) {
    if (text.empty()) return {};
    const std::size_t length = characters(text);
    if (length > kXlsxMaxCellText)
        return Status::failure(path_ + ": line " + std::to_string(row_) +
                               " holds a field too long for a cell (" + std::to_string(length) +
                               " characters, at most " + std::to_string(kXlsxMaxCellText) + ")");
    widths_[column] = std::max(widths_[column], length);
    const auto sheetRow = static_cast<lxw_row_t>(row_);
    const auto col = static_cast<lxw_col_t>(column);
    const lxw_error e =
        number
            ? worksheet_write_number(book_->sheet, sheetRow, col,
                                     std::strtod(std::string(text).c_str(), nullptr), nullptr)
            : worksheet_write_string(book_->sheet, sheetRow, col, cellText(text).c_str(), nullptr);
    return e == LXW_NO_ERROR ? Status() : Status::failure(path_ + ": " + lxw_strerror(e));
}

Status XlsxWriter::add(const TableRecord& record) {
    if (!book_ || !book_->sheet) return Status::failure(path_ + ": not open");
    // Tested before the increment: 1048575 records and the title row fill 1048576 rows.
    if (row_ >= kXlsxMaxRecords)
        return Status::failure(path_ + ": too many records for one sheet (at most " +
                               std::to_string(kXlsxMaxRecords) + ")");
    ++row_;
    std::size_t column = 0;
    for (std::size_t s = 0; s < columns_.sources.size(); ++s, ++column) {
        Status done = columns_.sources[s] == kLineColumn
                          ? cell(column, std::to_string(record.line), true)
                          : cell(column, s < record.sources.size() ? record.sources[s] : "", false);
        if (!done) return done;
    }
    // Must come before the loop: it keeps c within titles and column within widths_, which cell
    // indexes without a check.
    if (record.fields.size() > columns_.titles.size())
        return Status::failure(path_ + ": a record has more fields than there are columns");
    for (std::size_t c = 0; c < record.fields.size(); ++c, ++column) {
        const std::string& field = record.fields[c];
        if (Status s = cell(column, field, columns_.numeric[c] && isDecimalNumber(field)); !s)
            return s;
    }
    return {};
}

Status XlsxWriter::finish() {
    if (!book_ || !book_->workbook) return Status::failure(path_ + ": not open");
    for (std::size_t c = 0; c < widths_.size(); ++c) {
        // Two characters of margin, held between 8 and 60: a longest text of 4 gives 6 and so 8,
        // 12 gives 14, and 100 gives 60.
        const double width = static_cast<double>(std::clamp<std::size_t>(widths_[c] + 2, 8, 60));
        worksheet_set_column(book_->sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             width, nullptr);
    }
    const lxw_error closed = workbook_close(book_->workbook);  // also frees the workbook
    // Cleared before the error test, since the workbook is freed even when closing fails and ~Book
    // would otherwise close it again.
    book_->workbook = nullptr;
    if (closed != LXW_NO_ERROR) return Status::failure(path_ + ": " + lxw_strerror(closed));

    // Copied in pieces: a workbook of a million records is tens of megabytes.
    InputFile in;
    if (Status s = in.open(book_->built); !s) return Status::failure(path_ + ": " + s.reason());
    AtomicWriter out;
    if (Status s = out.open(path_); !s) return Status::failure(path_ + ": " + s.reason());
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status::failure(path_ + ": " + std::strerror(errno));
        if (n == 0) break;
        if (Status s = out.write({buffer.data(), static_cast<std::size_t>(n)}); !s)
            return Status::failure(path_ + ": " + s.reason());
    }
    if (Status s = out.commit(); !s) return Status::failure(path_ + ": " + s.reason());
    // Removes the scratch folder now; a later add or finish then reports that the writer is not
    // open.
    book_.reset();
    return {};
}

Status writeXlsx(const std::string& path, const DataFile& file, const ExportColumns& columns) {
    // Refuses before anything is opened; add would find the excess only after 1048575 records had
    // been written.
    if (file.recordCount() > kXlsxMaxRecords)
        return Status::failure(path + ": too many records for one sheet (" +
                               std::to_string(file.recordCount()) + ", at most " +
                               std::to_string(kXlsxMaxRecords) + ")");
    return writeTable(path, TableFormat::Xlsx, file, columns);
}

}  // namespace kesta::data
