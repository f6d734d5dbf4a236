/*
 * Decides which fields read as numbers and builds the export columns of a file held in memory. The
 * number tests share one splitter that takes a field apart at the point. The overload taking
 * titles turns them into flags by index and calls the other one, which runs each record through an
 * ExportScan and asks it for the columns.
 */
#include "data/ExportColumns.h"

#include <algorithm>

#include "data/ExportScan.h"

namespace kesta::data {
namespace {

// Empty text does not count as digits, so "-", ".5" and "5." are all refused as numbers.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Splits "-12.50" into "12" and "50"; false when it is not a plain decimal number.
bool decimalParts(std::string_view field, std::string_view& whole, std::string_view& fraction) {
    if (!field.empty() && field.front() == '-') field.remove_prefix(1);
    const auto point = field.find('.');
    whole = field.substr(0, point);
    fraction = point == std::string_view::npos ? std::string_view{} : field.substr(point + 1);
    if (!allDigits(whole)) return false;
    return point == std::string_view::npos || allDigits(fraction);
}

}  // namespace

bool isDecimalNumber(std::string_view field) {
    std::string_view whole, fraction;
    return decimalParts(field, whole, fraction);
}

bool isQuantity(std::string_view field) {
    std::string_view whole, fraction;
    if (!decimalParts(field, whole, fraction)) return false;
    if (whole.size() > 6) return false;
    // decimalParts has made sure there is at least one digit, so front() is valid. "0.5" passes by
    // its single digit, "10" by its first one, and "007" fails.
    return whole.size() == 1 || whole.front() != '0';
}

ExportColumns exportColumns(const DataFile& file, const std::vector<std::string>& names,
                            const std::vector<bool>& userNumeric) {
    ExportScan scan;
    for (std::size_t row = 0; row < file.recordCount(); ++row)
        (void)scan.add(0, row + 1, file.fields(row));  // a record too wide only widens the table
    return scan.columns(names, userNumeric);
}

Result<ExportColumns> exportColumns(const DataFile& file, const std::vector<std::string>& names,
                                    const std::vector<std::string>& numericNames) {
    // Sized by the longer of the two, so a column that exists only through its name can be marked
    // numeric as well.
    const auto titles = columnTitles(std::max(file.columnCount(), names.size()), names);
    std::vector<bool> userNumeric(titles.size(), false);
    for (const auto& name : numericNames) {
        // When two columns share a title, the first one is marked.
        const auto it = std::find(titles.begin(), titles.end(), name);
        if (it == titles.end()) return Status::failure("no column is named \"" + name + "\"");
        userNumeric[static_cast<std::size_t>(it - titles.begin())] = true;
    }
    return exportColumns(file, names, userNumeric);
}

}  // namespace kesta::data
