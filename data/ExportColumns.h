#pragma once
// What an export writes above and into each column: its title and whether its values go out
// as numbers. Fields are text unless a column is named numeric or holds only quantities, so
// that codes like 0012345678905 or 96385074 keep every digit.

#include <string>
#include <string_view>
#include <vector>

#include "data/DataFile.h"
#include "template/Result.h"

namespace kesta::data {

// The source columns a table of several data files starts with: where each record came from.
inline constexpr const char* kFileColumn = "file";
inline constexpr const char* kLineColumn = "line";  // the record's line in its file
inline constexpr const char* kPortColumn = "port";
inline constexpr const char* kReceivedAtColumn = "received at";

struct ExportColumns {
    std::vector<std::string> sources;  // titles of the source columns before the fields
    std::vector<std::string> titles;   // one per field column, UTF-8
    // Same length: values that are numbers go out as numbers. `numeric` (XLSX) holds the
    // columns the user marked and those of quantities; `marked` (JSON) the user's alone, so
    // that a script gets numbers only where it asked for them.
    std::vector<bool> numeric;
    std::vector<bool> marked;
};

// A quantity: a decimal number, an optional minus, at most 6 digits before the point and no
// leading zero ("0" and "0.5" are quantities; "007" and "1234567" are not).
bool isQuantity(std::string_view field);
// Any plain decimal number: optional minus, digits, optionally a point and more digits.
bool isDecimalNumber(std::string_view field);

// The columns of `file` with the user's `names` (the first columns; more names than fields
// add empty columns) and the columns named in `numericNames` (by title) marked numeric. A
// column is also numeric when it has values and every value that is not empty is a quantity.
// Fails naming a numeric column that is not one of the titles.
Result<ExportColumns> exportColumns(const DataFile& file, const std::vector<std::string>& names,
                                    const std::vector<std::string>& numericNames);

// The same with columns marked numeric by their index (the viewer's column menu).
ExportColumns exportColumns(const DataFile& file, const std::vector<std::string>& names,
                            const std::vector<bool>& userNumeric);

}  // namespace kesta::data
