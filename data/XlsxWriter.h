#pragma once
// The records as a spreadsheet workbook (.xlsx): one sheet "Data", the column titles in bold
// on the first row (kept in view while scrolling), one row a record. A field is a text cell,
// so codes keep every digit; in a numeric column a field that is a decimal number is a number
// cell. Empty fields are empty cells. The library writes in its constant-memory mode: each
// row goes to its scratch file as it is added, strings inline.

#include <memory>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableWriter.h"
#include "template/Result.h"

namespace kesta::data {

// The most records one sheet holds (the header takes its first row).
inline constexpr std::size_t kXlsxMaxRecords = 1048575;
// The most columns and the longest text of one cell.
inline constexpr std::size_t kXlsxMaxColumns = 16384;
inline constexpr std::size_t kXlsxMaxCellText = 32767;

class XlsxWriter : public TableWriter {
public:
    explicit XlsxWriter(const ExportColumns& columns);
    ~XlsxWriter() override;
    // Checks the target and starts the workbook in a private scratch folder.
    Status open(const std::string& path);
    Status add(const TableRecord& record) override;
    // Closes the workbook and puts it in place through the atomic writer.
    Status finish() override;

private:
    struct Book;
    Status cell(std::size_t column, std::string_view text, bool number);
    const ExportColumns columns_;
    std::string path_;
    std::unique_ptr<Book> book_;
    std::vector<std::size_t> widths_;
    std::size_t row_ = 0;
};

// Writes the workbook of `file` to `path` through the atomic writer; the failure names the
// file.
Status writeXlsx(const std::string& path, const DataFile& file, const ExportColumns& columns);

}  // namespace kesta::data
