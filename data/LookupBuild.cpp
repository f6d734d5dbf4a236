/*
 * Builds the bytes of a lookup file from CSV rows and collects findings about what did not fit.
 * The column list is resolved once, before the first row, into one CSV column index per field;
 * after that each row is converted by itself into a member. A problem in a row does not stop the
 * build: the value is cut, replaced or left empty, the member is written, and a finding tells of
 * it. LookupBuilder does this row by row, with the caller taking bytes and findings as it goes,
 * while buildLookupFile runs it over a whole table and merges in the reader's notices.
 */
#include "data/LookupBuild.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <optional>
#include <utility>

#include "data/DataFile.h"
#include "data/TerminalText.h"

namespace kesta::data {
namespace {

// Stands in the resolved list for a field that takes no column; real entries are indexes from 0.
constexpr int kNoColumn = -1;

std::string num(int v) {
    return std::to_string(v);
}

std::string quote(std::string_view text) {
    return quotedValue(text);
}

std::string trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, as this form of std::equal reads as many characters of b
    // as a has. Only A to Z are folded, so "É" and "é" remain different.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

// How a character the terminal cannot show is named in a finding.
std::string describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c == '\n') return "a line break";
    // A control character is named by its code alone, as showing it would garble the finding.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::string("the control character ") + code;
    std::string shown;
    appendUtf8(shown, c);
    return quote(shown) + " (" + code + ")";
}

// Gives one entry per field, holding the index of its CSV column or kNoColumn. For a definition of
// three fields, "3,,1" gives 2, kNoColumn, 0. An empty list takes the columns in order.
Result<std::vector<int>> resolveColumns(const LookupFormat& format, const CsvRow* header,
                                        const std::string& list) {
    const int count = static_cast<int>(format.fields.size());
    std::vector<int> columns;
    if (list.empty()) {
        for (int k = 0; k < count; ++k) columns.push_back(k);
        return columns;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // For the last entry comma is npos, and substr stops at the end of the list whatever the
        // length computed here.
        const std::string entry = trimBlanks(list.substr(start, comma - start));
        if (entry.empty()) {
            columns.push_back(kNoColumn);
        } else if (entry.find_first_not_of("0123456789") == std::string::npos) {
            // More than six digits are refused like 0, which keeps std::stol from throwing and the
            // value within an int. An entry of digits is always taken as a number, so a column
            // titled "2024" can be picked only by its position.
            const long n = entry.size() > 6 ? 0 : std::stol(entry);
            if (n < 1) return Status::failure("--columns: " + entry + " is not a column number");
            // No upper limit is checked here, as rows may differ in width; fieldValue reports each
            // row that is too short.
            columns.push_back(static_cast<int>(n) - 1);
        } else {
            if (!header)
                return Status::failure("--columns: \"" + entry +
                                       "\" is a name, and names need the header row (--header)");
            std::optional<int> found;
            // An exact match anywhere in the header wins over one that differs in case, and the
            // leftmost wins within a pass. With the header "key,Key", the entry "Key" picks the
            // second column and "KEY" the first.
            for (int pass = 0; pass < 2 && !found; ++pass) {
                for (std::size_t c = 0; c < header->fields.size() && !found; ++c) {
                    const std::string name = trimBlanks(header->fields[c].text);
                    if (pass == 0 ? name == entry : sameIgnoringCase(name, entry))
                        found = static_cast<int>(c);
                }
            }
            if (!found) {
                std::string names;
                for (const CsvField& f : header->fields)
                    names += (names.empty() ? "" : ", ") + quote(f.text);
                return Status::failure("--columns: no column of the header row is named \"" +
                                       entry + "\" (the header row holds " + names + ")");
            }
            columns.push_back(*found);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Empty entries count too, so "1,2," names three columns. This has to come before the key
    // check, which indexes the list by field.
    if (static_cast<int>(columns.size()) != count)
        return Status::failure("--columns names " + num(static_cast<int>(columns.size())) +
                               " column" + (columns.size() == 1 ? "" : "s") + ", but " +
                               format.name() + " has " + num(count) + " field" +
                               (count == 1 ? "" : "s"));
    if (columns[format.keyField] == kNoColumn)
        return Status::failure("--columns leaves the key (field " + num(format.keyField + 1) +
                               ") without a column");
    return columns;
}

class Builder {
public:
    // Format, options and output are held by reference and must outlive the builder.
    Builder(const LookupFormat& format, const LookupBuildOptions& options, std::vector<int> columns,
            LookupBuild& out)
        : format_(format), options_(options), columns_(std::move(columns)), out_(out) {}

    void add(const CsvRow& row) {
        const int count = static_cast<int>(format_.fields.size());
        // Noted once for the whole file, and only without a column list: a user who picks columns
        // leaves the others out on purpose.
        if (options_.columns.empty() && !extraNoted_ &&
            static_cast<int>(row.fields.size()) > count) {
            extraNoted_ = true;
            note(row.line(), 0,
                 "the row has " + num(static_cast<int>(row.fields.size())) + " columns, but " +
                     format_.name() + " has " + num(count) + " field" + (count == 1 ? "" : "s") +
                     ": the columns after column " + num(count) +
                     " are left out here and in every such row (--columns picks columns)");
        }
        // A fixed-length member starts as blanks over its full length, so positions that no field
        // covers stay blank.
        std::string member =
            format_.delimited() ? std::string() : std::string(format_.memberLength, ' ');
        std::string key;
        for (int k = 0; k < count; ++k) {
            std::string value = fieldValue(row, k);
            const LookupFieldLayout& layout = format_.fields[k];
            if (format_.delimited()) {
                if (k > 0) member += static_cast<char>(format_.delimiter);
                member += value;
            } else {
                // fieldValue has already cut the value to the field, so this only pads. Offsets
                // count from 1: "AB" for a field at offset 5 with length 3 becomes "AB " at
                // indexes 4 to 6, and the member keeps its length.
                value.resize(layout.length, ' ');
                member.replace(layout.offset - 1, value.size(), value);
            }
            // For fixed length this is the padded value, so two keys that differ only in trailing
            // blanks count as the same.
            if (k == format_.keyField) key = value;
        }
        checkKey(row, key);
        out_.bytes += member;
        out_.bytes += "\r\n";
        ++out_.members;
    }

private:
    void note(int line, int column, std::string text) {
        out_.findings.push_back({line, column, std::move(text)});
    }
    // The part of a finding that says what was done about the problem; strict leaves it out. The
    // bytes are made the same way in both cases.
    std::string done(std::string consequence) const {
        return options_.strict ? std::string() : consequence;
    }
    // What stands in for a character that cannot go into the file: '?', unless that is the
    // delimiter, which would split the field.
    char replacement() const { return format_.delimiter == '?' ? '_' : '?'; }

    // The value of field k for the row, as the terminal's bytes and cut to the field.
    std::string fieldValue(const CsvRow& row, int k) {
        const int column = columns_[k];
        if (column == kNoColumn) return {};
        if (column >= static_cast<int>(row.fields.size())) {
            note(row.line(), column + 1,
                 "the row has only " + num(static_cast<int>(row.fields.size())) + " column" +
                     (row.fields.size() == 1 ? "" : "s") + ", so field " + num(k + 1) +
                     " is left empty");
            return {};
        }
        const CsvField& field = row.fields[column];
        const int line = field.line, at = column + 1;
        std::string bytes;
        bool replaced = false, delimiterSeen = false;
        // The loop has no step of its own: decodeUtf8 moves pos on. What cannot be decoded is
        // treated as U+FFFD, which is beyond Latin-1 and so gets replaced.
        for (std::size_t pos = 0; pos < field.text.size();) {
            const char32_t c = decodeUtf8(field.text, pos).value_or(0xFFFD);
            if (c <= 0xFF && terminalShows(static_cast<std::uint8_t>(c))) {
                // A delimiter that the terminal does not show fails the test above and is replaced
                // further down, so in neither case does a value bring a delimiter into the member.
                if (format_.delimited() && c == format_.delimiter) {
                    // One finding per value is enough, though every occurrence is replaced.
                    if (!delimiterSeen)
                        note(line, at,
                             "the value " + quote(field.text) + " holds the delimiter " +
                                 describeDelimiter() + ", which would split it into two fields" +
                                 done("; written as " + std::string(1, replacement())));
                    delimiterSeen = true;
                    bytes += replacement();
                } else {
                    bytes += static_cast<char>(c);
                }
                continue;
            }
            if (!replaced)
                note(line, at,
                     "the value " + quote(field.text) + " holds " + describe(c) +
                         ", which the terminal cannot show (it shows Latin-1)" +
                         done("; written as " + std::string(1, replacement())));
            replaced = true;
            bytes += replacement();
        }
        const int length = format_.fields[k].length;
        // Measured after the conversion, where each character is one byte: "é" takes two bytes in
        // the CSV but one place in the field.
        if (static_cast<int>(bytes.size()) > length) {
            std::string kept = bytes.substr(0, length);
            note(line, at,
                 "the value " + quote(field.text) + " is " + num(static_cast<int>(bytes.size())) +
                     " characters long, but field " + num(k + 1) + " holds " + num(length) +
                     done(": cut to " + quote(latin1ToUtf8(kept))));
            bytes = std::move(kept);
        }
        return bytes;
    }

    std::string describeDelimiter() const {
        const char32_t d = format_.delimiter;
        return terminalShows(format_.delimiter) ? quote(latin1ToUtf8(std::string(1, char(d))))
                                                : describe(d);
    }

    void checkKey(const CsvRow& row, const std::string& key) {
        const int field = format_.keyField;
        const int column = columns_[field] + 1;
        // resolveColumns has made sure that the key has a column, so the index is valid unless the
        // row is too short; then the line of the row stands in.
        const int line = column <= static_cast<int>(row.fields.size()) ? row.fields[column - 1].line
                                                                       : row.line();
        // Also catches a key made of padding alone. The check ends here, so empty keys are not
        // reported as repeats of each other.
        if (key.find_first_not_of(' ') == std::string::npos) {
            note(line, column,
                 "the key (field " + num(field + 1) +
                     ") is empty: the terminal cannot find this member by it");
            return;
        }
        const auto [first, added] = keys_.emplace(key, line);
        if (!added)
            note(line, column,
                 "the key " + quote(latin1ToUtf8(key.substr(0, key.find_last_not_of(' ') + 1))) +
                     " is already the key of line " + num(first->second) +
                     ": the terminal finds only one of the two members");
    }

    const LookupFormat& format_;
    const LookupBuildOptions& options_;
    std::vector<int> columns_;
    LookupBuild& out_;
    std::unordered_map<std::string, int> keys_;  // the only thing kept of every row
    bool extraNoted_ = false;
};

}  // namespace

struct LookupBuilder::Impl {
    // Must be declared before builder, which holds a reference to it. Being on the heap, both keep
    // their addresses when a LookupBuilder is moved, so that reference stays good.
    LookupBuild out;
    Builder builder;
    Impl(const LookupFormat& format, const LookupBuildOptions& options, std::vector<int> columns)
        : builder(format, options, std::move(columns), out) {}
};

LookupBuilder::LookupBuilder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LookupBuilder::~LookupBuilder() = default;
LookupBuilder::LookupBuilder(LookupBuilder&&) noexcept = default;

// The format and the options are kept by reference and must live as long as the builder. The
// header is used only during this call.
Result<LookupBuilder> LookupBuilder::start(const LookupFormat& format, const CsvRow* header,
                                           const LookupBuildOptions& options) {
    if (Status s = usableFormat(format, true); !s.ok()) return s;
    auto columns = resolveColumns(format, header, options.columns);
    if (!columns) return columns.status();
    return LookupBuilder(std::make_unique<Impl>(format, options, std::move(*columns)));
}

void LookupBuilder::add(const CsvRow& row) {
    if (!row.blank()) impl_->builder.add(row);
}

int LookupBuilder::members() const {
    return impl_->out.members;
}

std::string LookupBuilder::takeBytes() {
    // Leaves an empty string behind for the next rows. The member count and the known keys are not
    // touched, so repeats are still found across takes.
    return std::exchange(impl_->out.bytes, {});
}

std::vector<LookupBuildFinding> LookupBuilder::takeFindings() {
    return std::exchange(impl_->out.findings, {});
}

Result<LookupBuild> buildLookupFile(const LookupFormat& format, const CsvTable& table,
                                    const LookupBuildOptions& options) {
    std::size_t first = 0;
    const CsvRow* header = nullptr;
    // With an empty table the header stays null, and a column list that uses names then fails.
    if (options.header && !table.rows.empty()) {
        header = &table.rows.front();
        first = 1;
    }
    auto builder = LookupBuilder::start(format, header, options);
    if (!builder) return builder.status();
    LookupBuild out;
    for (const CsvNotice& n : table.notices) out.findings.push_back({n.line, n.column, n.text});
    for (std::size_t r = first; r < table.rows.size(); ++r) builder->add(table.rows[r]);
    out.bytes = builder->takeBytes();
    out.members = builder->members();
    for (auto& f : builder->takeFindings()) out.findings.push_back(std::move(f));
    // Puts the notices among the row findings by line. The sort is stable, so on the same line a
    // notice stays ahead of the findings about the row.
    std::stable_sort(out.findings.begin(), out.findings.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return out;
}

}  // namespace kesta::data
