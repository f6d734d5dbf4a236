/*
 * Builds a workbook from the records with libxlsxwriter and puts it at the wanted path. writeXlsx
 * first refuses what a sheet cannot hold, then lets writeSheet fill a workbook inside a
 * ScratchFolder, closes it, reads the built file back and passes its bytes to the atomic writer.
 * The scratch folder has to outlive both the close and the reading back.
 */
#include "data/XlsxWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <xlsxwriter.h>

#include "template/AtomicFile.h"

namespace kesta::data {
namespace {

constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxCellText = 32767;

// A private folder for the library's own output, removed with its content.
class ScratchFolder {
public:
    // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer. path_ is
    // set only on success; an empty path tells writeXlsx that the folder could not be made, with
    // the reason in errno.
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kesta-xlsx-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A cell's text in UTF-8 with the two things the library leaves to us escaped the way
// spreadsheets read them back: NUL (which XML cannot carry) as "_x0000_", and a literal
// "_xHHHH_" as "_x005F_xHHHH_" so that it is not read as such an escape. The library escapes
// the other control characters itself.
std::string cellText(std::string_view field) {
    const std::string utf8 = latin1ToUtf8(field);
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The library is given a C string, so a raw NUL would also end the cell's text early.
        if (c == '\0') {
            text += "_x0000_";
        } else if (c == '_' && i + 6 < utf8.size() && utf8[i + 1] == 'x' && isHex(utf8[i + 2]) &&
                   isHex(utf8[i + 3]) && isHex(utf8[i + 4]) && isHex(utf8[i + 5]) &&
                   utf8[i + 6] == '_') {
            // This stands for the opening underscore alone and the later turns copy the rest, so
            // "_x0041_" comes out as "_x005F_x0041_". The closing underscore is examined in its
            // own turn, as it may open another such sequence.
            text += "_x005F_";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

Status fail(const std::string& path, const std::string& reason) {
    return Status::failure(path + ": " + reason);
}

// Failures carry only the reason; writeXlsx puts the path in front.
Status writeSheet(lxw_workbook* book, const DataFile& file, const ExportColumns& columns) {
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    lxw_format* bold = workbook_add_format(book);
    if (!sheet || !bold) return Status::failure("out of memory");
    format_set_bold(bold);
    std::vector<std::size_t> widths(columns.titles.size(), 0);
    auto checked = [](lxw_error e) {
        return e == LXW_NO_ERROR ? Status() : Status::failure(lxw_strerror(e));
    };
    for (std::size_t c = 0; c < columns.titles.size(); ++c) {
        widths[c] = columns.titles[c].size();
        if (Status s = checked(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                                      columns.titles[c].c_str(), bold));
            !s)
            return s;
    }
    for (std::size_t row = 0; row < file.recordCount(); ++row) {
        const auto fields = file.fields(row);
        // The library counts rows from 0 and the titles have row 0, so record 0 goes to row 1.
        const auto sheetRow = static_cast<lxw_row_t>(row + 1);
        // widths and columns.numeric are indexed by field without a check, so a record must not
        // have more fields than there are titles and numeric flags.
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const std::string_view field = fields[c];
            if (field.empty()) continue;
            const auto col = static_cast<lxw_col_t>(c);
            widths[c] = std::max(widths[c], field.size());
            lxw_error e;
            // A field in a numeric column that is not a decimal number falls through to text and
            // keeps its characters. The copy into a string gives strtod the terminating NUL that a
            // view lacks.
            if (columns.numeric[c] && isDecimalNumber(field))
                e = worksheet_write_number(sheet, sheetRow, col,
                                           std::strtod(std::string(field).c_str(), nullptr),
                                           nullptr);
            else
                e = worksheet_write_string(sheet, sheetRow, col, cellText(field).c_str(), nullptr);
            if (Status s = checked(e); !s) return s;
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // Two characters of room are added, then the width is held between 8 and 60: a longest
        // value of 3 gives 8, 20 gives 22 and 100 gives 60.
        const double width = static_cast<double>(std::clamp<std::size_t>(widths[c] + 2, 8, 60));
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                             nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return {};
}

}  // namespace

Status writeXlsx(const std::string& path, const DataFile& file, const ExportColumns& columns) {
    if (file.recordCount() > kXlsxMaxRecords)
        return fail(path, "too many records for one sheet (" + std::to_string(file.recordCount()) +
                              ", at most " + std::to_string(kXlsxMaxRecords) + ")");
    if (columns.titles.size() > kMaxColumns)
        return fail(path,
                    "too many fields for one sheet (at most " + std::to_string(kMaxColumns) + ")");
    // The whole record is measured against the limit of one cell, before any workbook is started.
    for (std::size_t row = 0; row < file.recordCount(); ++row)
        if (file.record(row).size() > kMaxCellText)
            return fail(path, "line " + std::to_string(row + 1) + " is too long for a cell");
    if (Status target = checkWritableTarget(path); !target) return fail(path, target.reason());

    // The library writes a file of its own choosing; it is made in a private folder and put
    // in place by the atomic writer, so that a failure never leaves half a workbook.
    ScratchFolder scratch;
    if (scratch.path().empty()) return fail(path, std::strerror(errno));
    const std::string built = scratch.path() + "/book.xlsx";
    lxw_workbook_options options{};
    // The library's temporary files go into the private folder too, and so are removed with it.
    // The option is a plain char pointer, hence the cast.
    options.tmpdir = const_cast<char*>(scratch.path().c_str());
    lxw_workbook* book = workbook_new_opt(built.c_str(), &options);
    if (!book) return fail(path, "cannot start a workbook");
    // The result is looked at only after the close, so that the workbook is freed on failure as
    // well. A sheet error is then reported ahead of a close error.
    Status sheet = writeSheet(book, file, columns);
    const lxw_error closed = workbook_close(book);  // also frees the workbook
    if (!sheet) return fail(path, sheet.reason());
    if (closed != LXW_NO_ERROR) return fail(path, lxw_strerror(closed));

    std::ifstream in(built, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return fail(path, std::strerror(EIO));
    Status written = replaceFileAtomically(path, bytes.data(), bytes.size());
    if (!written) return fail(path, written.reason());
    return {};
}

}  // namespace kesta::data
