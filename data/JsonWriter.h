#pragma once
// The records as JSON for scripts: {"columns": [titles], "records": [{"line": n, "fields":
// [...]}]}. Every field is a string, exactly the record's bytes as Latin-1 characters; a
// record keeps its own number of fields.

#include <string>
#include <string_view>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "template/Result.h"

namespace kesta::data {

// A JSON string literal of UTF-8 `text`, with its quotes.
std::string jsonString(std::string_view text);

std::string jsonText(const DataFile& file, const ExportColumns& columns);

// Writes jsonText to `path` through the atomic writer; the failure names the file.
Status writeJson(const std::string& path, const DataFile& file, const ExportColumns& columns);

}  // namespace kesta::data
