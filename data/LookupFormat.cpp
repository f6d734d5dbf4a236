/*
 * Copies one lookup file's layout out of a design, decides whether that layout can be worked with,
 * and quotes values for messages. lookupFormat takes the stored numbers without judging them,
 * apart from working out a delimited layout; usableFormat then tests the result and returns the
 * first obstacle it meets. The offsets count from 1 in both.
 */
#include "data/LookupFormat.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "data/TerminalText.h"
#include "link/LookupLines.h"

namespace kesta::data {
namespace {

std::string num(int v) {
    return std::to_string(v);
}

constexpr int kLineLimit = static_cast<int>(link::kLookupLineMax);

}  // namespace

// The number is not tested here: it must be from 1 up to the count of definitions in the template,
// since number - 1 is used directly as an index.
LookupFormat lookupFormat(const ApplicationTemplate& t, int number) {
    const LookupDefinition& d = t.lookups[number - 1];
    LookupFormat f;
    f.number = number;
    f.memberLength = d.memberLength;
    f.delimiter = t.extra.delimiter[number - 1];
    f.keyField = d.keyField;
    // At most 8 fields are read, even if the stored count is larger.
    const int count = std::min<int>(d.fieldCount, 8);
    for (int k = 0; k < count; ++k) f.fields.push_back({d.fieldOffset[k], d.fieldLength[k]});
    if (f.delimited()) {
        // The layout the Lookup page works out: fields at their longest, one delimiter
        // between each two. Worked out here too, so a page never applied still counts.
        int offset = 1;
        for (auto& field : f.fields) {
            field.offset = offset;
            offset += field.length + 1;
        }
        // After the loop the offset is two past the last character. Lengths 5, 3 and 4 give
        // offsets 1, 7 and 11 and end with offset 16, so 14 characters: 12 of data and 2
        // delimiters. Without fields the result is -1, which usableFormat never reaches because it
        // refuses an empty field list first.
        f.memberLength = offset - 2;
    }
    return f;
}

Status usableFormat(const LookupFormat& f, bool building) {
    const std::string name = f.name();
    const int count = static_cast<int>(f.fields.size());
    if (count == 0) return Status::failure(name + " has no fields on the Lookup page");
    if (f.keyField >= count)
        return Status::failure("the key of " + name + " is field " + num(f.keyField + 1) +
                               ", but it has only " + num(count) + " field" +
                               (count == 1 ? "" : "s"));
    // This must follow the test above, which keeps keyField below the number of fields before it
    // is used as an index.
    if (f.fields[f.keyField].length == 0)
        return Status::failure("the key of " + name + " (field " + num(f.keyField + 1) +
                               ") has length 0, so no member could be found by it");
    if (f.delimited()) {
        if (f.delimiter == '\r' || f.delimiter == '\n')
            return Status::failure("the delimiter of " + name + " is a line end (code " +
                                   num(f.delimiter) +
                                   "), which would split every member into lines");
        if (f.memberLength > kLineLimit)
            return Status::failure("the fields of " + name +
                                   " at their longest, with a delimiter between each two, take " +
                                   num(f.memberLength) + " characters, more than the " +
                                   num(kLineLimit) + " a line can carry");
        return {};
    }
    if (f.memberLength == 0) return Status::failure("the member length of " + name + " is 0");
    if (f.memberLength > kLineLimit)
        return Status::failure("the members of " + name + " are " + num(f.memberLength) +
                               " characters long, more than the " + num(kLineLimit) +
                               " a line can carry");
    for (int k = 0; k < count; ++k) {
        const LookupFieldLayout& a = f.fields[k];
        if (a.length == 0) continue;
        // The last character is inclusive: offset 11 with length 5 ends at 15.
        const int last = a.offset + a.length - 1;
        if (a.offset == 0 || last > f.memberLength)
            return Status::failure("field " + num(k + 1) + " of " + name + " takes characters " +
                                   num(a.offset) + " to " + num(last) +
                                   ", outside its members of " + num(f.memberLength) +
                                   " characters");
        for (int j = 0; building && j < k; ++j) {
            const LookupFieldLayout& b = f.fields[j];
            if (b.length == 0) continue;
            // Two fields are apart only when one starts after the other ends. Characters 1-5 and
            // 6-8 pass, while 1-5 and 5-8 share character 5 and are refused.
            if (a.offset > b.offset + b.length - 1 || b.offset > last) continue;
            return Status::failure("fields " + num(j + 1) + " and " + num(k + 1) + " of " + name +
                                   " overlap, so one value would overwrite the other");
        }
    }
    return {};
}

std::string quotedValue(std::string_view utf8) {
    std::string out = "\"";
    std::size_t shown = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++shown) {
        // Tested before the next character is read, so a value of exactly 60 characters closes
        // normally and only a 61st brings the dots.
        if (shown == kQuotedCharacters) return out + "\"...";
        const std::size_t start = pos;
        const std::optional<char32_t> c = decodeUtf8(utf8, pos);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(*c));
            out += code;
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out + "\"";
}

}  // namespace kesta::data
