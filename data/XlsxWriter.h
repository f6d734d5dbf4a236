#pragma once
// The records as a spreadsheet workbook (.xlsx): one sheet "Data", the column titles in bold
// on the first row (kept in view while scrolling), one row a record. A field is a text cell,
// so codes keep every digit; in a numeric column a field that is a decimal number is a number
// cell. Empty fields are empty cells.

#include <string>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "template/Result.h"

namespace kesta::data {

// The most records one sheet holds (the header takes its first row).
inline constexpr std::size_t kXlsxMaxRecords = 1048575;

// Writes the workbook to `path` through the atomic writer; the failure names the file.
Status writeXlsx(const std::string& path, const DataFile& file, const ExportColumns& columns);

}  // namespace kesta::data
