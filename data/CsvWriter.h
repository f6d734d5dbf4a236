#pragma once
// Comma-separated values as spreadsheets read them: UTF-8 without a byte-order mark, lines
// ended by CR LF, a header line of the column titles, every record padded to the same number
// of fields. A field holding a comma, a quote, CR or LF is put in quotes, its quotes doubled.

#include <string>
#include <string_view>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "template/Result.h"

namespace kesta::data {

// One field as it goes into a CSV line (already UTF-8).
std::string csvField(std::string_view text);

// The whole CSV text of `file` under `columns`' titles.
std::string csvText(const DataFile& file, const ExportColumns& columns);

// Writes csvText to `path` through the atomic writer; the failure names the file.
Status writeCsv(const std::string& path, const DataFile& file, const ExportColumns& columns);

}  // namespace kesta::data
