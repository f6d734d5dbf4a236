#pragma once
// The first look an export takes at its records, before it writes anything: how many columns
// the table needs, which columns hold only quantities, and what would come out wrong without
// a word. It holds counts, never the records, so a file of any size is scanned in bounded
// memory; a caller with several files adds them one after another.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ExportColumns.h"
#include "template/Result.h"

namespace kesta::data {

// The most fields a record may have: the columns of a spreadsheet. A wider record would pad
// every row of the table to a width no spreadsheet opens.
inline constexpr std::size_t kMaxFields = 16384;

// Something the table would show that the user probably did not mean.
struct ExportWarning {
    enum class Kind {
        FieldCount,  // the record has `fields` fields where most have `usual`
        TextColumn,  // a column of quantities but for `value` (and `others` more) goes as text
    };
    Kind kind = Kind::FieldCount;
    std::size_t source = 0;  // which file, in the order they were added
    std::uint64_t line = 0;  // of that file, from 1
    std::size_t fields = 0;
    std::size_t usual = 0;
    std::size_t column = 0;  // TextColumn: the column, from 0
    std::string value;       // TextColumn: quoted (quotedValue), at most 60 characters
    std::uint64_t others = 0;
};

// Where a record lies: its file (in the order added) and line.
struct RecordPlace {
    std::size_t source = 0;
    std::uint64_t line = 0;
};

class ExportScan {
public:
    // Takes one record's fields (the data file's bytes). Fails, naming nothing but the count,
    // for a record with more than kMaxFields fields.
    Status add(std::size_t source, std::uint64_t line, const std::vector<std::string_view>& fields);

    std::uint64_t recordCount() const { return records_; }
    // The most fields any record has (1 without records).
    std::size_t columnCount() const { return columns_; }
    // The number of fields most records have (1 without records).
    std::size_t usualFieldCount() const;
    // The longest field in characters, and where.
    std::size_t longestField() const { return longest_; }
    RecordPlace longestFieldPlace() const { return longestPlace_; }

    // The columns with the user's `names` (the first ones; more names than fields add
    // columns) and `userNumeric` marks (by index); a column is numeric also when it has values
    // and every one that is not empty is a quantity.
    ExportColumns columns(const std::vector<std::string>& names,
                          const std::vector<bool>& userNumeric) const;

    // Records with more or fewer fields than most (at most kListedLines of each count, in
    // the order read; `others` of the last one listed says how many more have that count),
    // then, when `quantityRule` (the table decides numbers by it, as XLSX does), the columns
    // of quantities but for a few values that go out as text.
    std::vector<ExportWarning> warnings(const ExportColumns& columns, bool quantityRule) const;

    static constexpr std::size_t kListedLines = 10;

private:
    struct FieldCount {
        std::uint64_t records = 0;
        std::vector<RecordPlace> first;  // at most kListedLines
    };
    struct Column {
        std::uint64_t quantities = 0;
        std::uint64_t others = 0;  // values that are not quantities
        std::optional<RecordPlace> firstOther;
        std::string firstOtherValue;  // quoted
    };
    std::uint64_t records_ = 0;
    std::size_t columns_ = 1;
    std::size_t longest_ = 0;
    RecordPlace longestPlace_;
    std::map<std::size_t, FieldCount> counts_;
    std::vector<Column> perColumn_;
};

}  // namespace kesta::data
