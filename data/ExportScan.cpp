/*
 * Gathers figures about records in one pass and draws the table's columns and the warnings from
 * them afterwards. add() takes each record and keeps counts and a few places instead of the
 * records themselves, so it has to see them all before the other methods are asked. columns()
 * decides from the counts per column what is numeric, and warnings() takes that result to report
 * records of an unusual width and columns that just missed being numeric.
 */
#include "data/ExportScan.h"

#include <algorithm>

#include "data/DataFile.h"
#include "data/LookupFormat.h"

namespace kesta::data {

Status ExportScan::add(std::size_t source, std::uint64_t line,
                       const std::vector<std::string_view>& fields) {
    // Refused before any figure changes, so the record counts nowhere, not even towards the
    // table's width.
    if (fields.size() > kMaxFields)
        return Status::failure(
            "line " + std::to_string(line) + " has " + std::to_string(fields.size()) +
            " fields, more than a table holds (" + "at most 16,384, as in a spreadsheet)");
    const RecordPlace place{source, line};
    ++records_;
    columns_ = std::max(columns_, fields.size());
    FieldCount& count = counts_[fields.size()];
    ++count.records;
    // Only the first places are kept for each width, while the count goes on, so memory does not
    // follow the number of records.
    if (count.first.size() < kListedLines) count.first.push_back(place);
    if (perColumn_.size() < fields.size()) perColumn_.resize(fields.size());
    for (std::size_t c = 0; c < fields.size(); ++c) {
        const std::string_view field = fields[c];
        // Strictly longer, so among equally long fields the place of the first one stays.
        if (field.size() > longest_) {
            longest_ = field.size();
            longestPlace_ = place;
        }
        // An empty field counts neither for nor against, so gaps do not turn a column of
        // quantities into text.
        if (field.empty()) continue;
        Column& column = perColumn_[c];
        if (isQuantity(field)) {
            ++column.quantities;
        } else {
            if (column.others++ == 0) {
                column.firstOther = place;
                // Cut while each character is still one byte; cutting after the conversion could
                // split a UTF-8 character.
                column.firstOtherValue = quotedValue(latin1ToUtf8(field.substr(0, 61)));
            }
        }
    }
    return {};
}

// The width that most records have; 1 when nothing was scanned, and on a tie the width met first
// in counts_.
std::size_t ExportScan::usualFieldCount() const {
    std::size_t usual = 1;
    std::uint64_t most = 0;
    for (const auto& [fields, count] : counts_)
        if (count.records > most) {
            most = count.records;
            usual = fields;
        }
    return usual;
}

ExportColumns ExportScan::columns(const std::vector<std::string>& names,
                                  const std::vector<bool>& userNumeric) const {
    const std::size_t count = std::max(columns_, names.size());
    ExportColumns columns;
    columns.titles = columnTitles(count, names);
    for (std::size_t c = 0; c < count; ++c) {
        const bool marked = c < userNumeric.size() && userNumeric[c];
        // At least one quantity is needed, so a column with no values stays text, as does one that
        // only a name added, unless the user marked it.
        const bool quantities =
            c < perColumn_.size() && perColumn_[c].quantities > 0 && perColumn_[c].others == 0;
        columns.numeric.push_back(marked || quantities);
        columns.marked.push_back(marked);
    }
    return columns;
}

std::vector<ExportWarning> ExportScan::warnings(const ExportColumns& columns,
                                                bool quantityRule) const {
    std::vector<ExportWarning> found;
    const std::size_t usual = usualFieldCount();
    std::vector<ExportWarning> odd;
    for (const auto& [fields, count] : counts_) {
        if (fields == usual) continue;
        for (const RecordPlace& place : count.first) {
            ExportWarning w;
            w.kind = ExportWarning::Kind::FieldCount;
            w.source = place.source;
            w.line = place.line;
            w.fields = fields;
            w.usual = usual;
            odd.push_back(w);
        }
        // The last warning of this width carries how many more records share it: 10 records with 3
        // listed give 7. It has to be set before the sort, while back() is still that warning.
        odd.back().others = count.records - count.first.size();
    }
    // Collected width by width, the warnings are put into the order of the files and their lines.
    std::stable_sort(odd.begin(), odd.end(), [](const auto& a, const auto& b) {
        return a.source != b.source ? a.source < b.source : a.line < b.line;
    });
    found = std::move(odd);
    if (!quantityRule) return found;
    for (std::size_t c = 0; c < perColumn_.size() && c < columns.numeric.size(); ++c) {
        const Column& column = perColumn_[c];
        // The tenth is rounded down: 19 quantities and 2 others make 21 values, whose tenth is 2,
        // so the others are few; with 18 and 3 they are not.
        const std::uint64_t values = column.quantities + column.others;
        // "A few": fewer than the quantities, and at most one value in ten (or just one).
        const bool few = column.others > 0 && column.quantities > column.others &&
                         column.others <= std::max<std::uint64_t>(1, values / 10);
        // A column with other values can be numeric only because the user marked it, and then
        // there is nothing to point out.
        if (columns.numeric[c] || !few) continue;
        ExportWarning w;
        w.kind = ExportWarning::Kind::TextColumn;
        // firstOther is set here, since a column with few others has at least one.
        w.source = column.firstOther->source;
        w.line = column.firstOther->line;
        w.column = c;
        w.value = column.firstOtherValue;
        // The first one is shown by its place and value, so only the rest are counted.
        w.others = column.others - 1;
        found.push_back(w);
    }
    return found;
}

}  // namespace kesta::data
