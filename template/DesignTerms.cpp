/*
 * Moves single settings between the raw bytes of an ApplicationTemplate and typed values, driven
 * by a list of terms that give kind, offset, bit range and limits. readTerm turns bytes into a
 * Value or refuses, writeTerm puts a Value back and marks the written bits in a mask, and
 * termCoverage marks the term's full extent. Other functions turn values, places and labels into
 * text for the diff and the text form, or parse such text back into bytes. The term list and the
 * new design are each built once, on first use, and shared by the callers.
 */
#include "template/DesignTerms.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "template/BitField.h"
#include "template/TemplateRules.h"

namespace kesta::terms {
namespace {

const std::uint8_t* bytesOf(const ApplicationTemplate& d) {
    return reinterpret_cast<const std::uint8_t*>(&d);
}
std::uint8_t* bytesOf(ApplicationTemplate& d) {
    return reinterpret_cast<std::uint8_t*>(&d);
}

// Covers bits hi down to lo inclusive: hi 5 and lo 3 give (1 << 3) - 1 = 7, shifted by 3 to 0x38.
// Needs 7 >= hi >= lo >= 0.
std::uint8_t bitMask(int hi, int lo) {
    return static_cast<std::uint8_t>(((1u << (hi - lo + 1)) - 1u) << lo);
}

// A slot's text when the term can state it: a terminator within the slot (or a full slot
// where that is allowed) and at most `limit` characters.
std::optional<std::string> slotValue(const std::uint8_t* slot, int width, int limit, bool full) {
    int n = 0;
    while (n < width && slot[n] != 0) ++n;
    if ((n == width && !full) || n > limit) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(slot), static_cast<std::size_t>(n));
}

// Marks just the bytes it writes. For "AB" in a slot of 5, bytes 0 to 2 are set, while 3 and 4
// keep what the design held and stay unmarked. A text that fills the slot gets no terminator.
void writeSlot(std::uint8_t* slot, std::uint8_t* mask, int width, const std::string& text) {
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n && i < width; ++i) {
        slot[i] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
        mask[i] = 0xFF;
    }
    if (n < width) {
        slot[n] = 0;
        mask[n] = 0xFF;
    }
}

std::string quotedText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string quoteText(std::string_view text) {
    return quotedText(text);
}

// Each one- or two-byte UTF-8 sequence becomes one template byte: C3 A9 gives (3 << 6) | 0x29 =
// 0xE9. Two bytes reach up to U+07FF, so the check after decoding still has to refuse C4 80, which
// is 0x100. Code 0 is refused because it would end the text in its slot. Empty input gives an
// empty text, not a failure.
std::optional<std::string> templateBytes(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code;
        if (c < 0x80) {
            code = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            return std::nullopt;  // three or four bytes: above U+07FF
        }
        if (code == 0 || code > 0xFF) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

// Blanks are skipped only where a pair may start: "004A" and "00 4A" give the same two bytes,
// while "0 04A" or a lone last digit fails.
std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || digit(text[i]) < 0 || digit(text[i + 1]) < 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The list does not change once built, so an index names the same term in each walk; the text
// writer keeps its values by that index.
const std::vector<Term>& designTerms() {
    static const std::vector<Term> all = makeDesignTerms();
    return all;
}

// Puts back one whole byte per run-time term, not just bits hi to lo, so a run-time term must fit
// in a single byte.
ApplicationTemplate withoutRuntime(const ApplicationTemplate& d) {
    ApplicationTemplate out = d;
    for (const Term& t : designTerms())
        if (t.runtime) bytesOf(out)[t.offset] = bytesOf(newDesign())[t.offset];
    return out;
}

const ApplicationTemplate& newDesign() {
    static const ApplicationTemplate d = [] {
        ApplicationTemplate t{};
        newTemplate(t);
        return t;
    }();
    return d;
}

// Flag, Number, Choice and Text can refuse. The other kinds return a value in each case, perhaps
// an empty or shortened one, and showTerm relies on that.
std::optional<Value> readTerm(const Term& t, const ApplicationTemplate& d,
                              const ApplicationTemplate& base, bool all) {
    const std::uint8_t* p = bytesOf(d) + t.offset;
    Value v;
    switch (t.kind) {
        case Kind::Flag:
            v.number = t.wholeByteFlag ? p[0] : getBits(p[0], t.hi, t.lo);
            if (v.number > 1) return std::nullopt;
            return v;
        case Kind::Number:
            // With a bias of 1, a stored 4 reads as 5. The sum is signed, so the range test also
            // sees results below zero.
            v.number = static_cast<long>(getBits(p[0], t.hi, t.lo)) + t.bias;
            if (v.number < t.min || v.number > t.max) return std::nullopt;
            return v;
        case Kind::Choice: {
            const unsigned i = getBits(p[0], t.hi, t.lo);
            if (i >= t.choices.size() || t.choices[i].empty()) return std::nullopt;
            v.text = std::string(t.choices[i]);
            return v;
        }
        case Kind::Text:
            if (auto s = slotValue(p, t.width, t.limit, t.fullAllowed)) {
                v.text = *s;
                return v;
            }
            return std::nullopt;
        case Kind::Character:
            if (p[0] != 0) v.text = std::string(1, static_cast<char>(p[0]));
            return v;
        case Kind::Delimiters:
            for (int i = 0; i < 2 && p[i] != 0; ++i)
                v.texts.push_back(std::string(1, static_cast<char>(p[i])));
            return v;
        case Kind::Numbers: {
            const std::uint8_t* q = bytesOf(base) + t.offset;
            // n counts the entries to state. Their position matters, so equal entries before the
            // last difference are kept: against a base of 1 2 3 4, the bytes 1 9 3 4 give n = 2
            // and the value [1, 9].
            int n = all ? t.width : 0;
            for (int i = 0; i < t.width; ++i)
                if (p[i] != q[i]) n = std::max(n, i + 1);
            // An entry out of range ends the list, since a gap could not be stated; the entries
            // after it are left out as well.
            for (int i = 0; i < n && p[i] >= t.min && p[i] <= t.max; ++i) v.numbers.push_back(p[i]);
            return v;
        }
        case Kind::Rows:
            for (int r = 0; r < t.limit; ++r) {
                // The first row without a terminator ends the list; neither `base` nor `all` plays
                // a part here.
                auto s = slotValue(p + r * t.width, t.width, t.width - 1, false);
                if (!s) break;
                v.texts.push_back(*s);
            }
            return v;
    }
    return std::nullopt;
}

// Expects a value that fits the term: a text found in `choices`, a number that fits the bits once
// the bias is taken off, lists no longer than their place. Nothing of this is tested here. Bits
// outside the term are kept, so terms can share a byte.
void writeTerm(const Term& t, const Value& v, ApplicationTemplate& d, Mask& mask) {
    std::uint8_t* p = bytesOf(d) + t.offset;
    std::uint8_t* m = mask.data() + t.offset;
    switch (t.kind) {
        case Kind::Flag:
            if (t.wholeByteFlag) {
                p[0] = static_cast<std::uint8_t>(v.number);
                m[0] = 0xFF;
                return;
            }
            [[fallthrough]];
        // Flags held in bits come through here too. A value of 5 with a bias of 1 is stored as 4.
        // The mask is or-ed because another term may have marked bits of this byte already.
        case Kind::Number:
            setBits(p[0], t.hi, t.lo, static_cast<unsigned>(v.number - t.bias));
            m[0] |= bitMask(t.hi, t.lo);
            return;
        case Kind::Choice: {
            auto it = std::find(t.choices.begin(), t.choices.end(), v.text);
            setBits(p[0], t.hi, t.lo, static_cast<unsigned>(it - t.choices.begin()));
            m[0] |= bitMask(t.hi, t.lo);
            return;
        }
        case Kind::Text: writeSlot(p, m, t.width, v.text); return;
        case Kind::Character:
            p[0] = v.text.empty() ? 0 : static_cast<std::uint8_t>(v.text[0]);
            m[0] = 0xFF;
            return;
        case Kind::Delimiters:
            // No delimiter clears the first byte only: the second then means nothing.
            p[0] = v.texts.empty() ? 0 : static_cast<std::uint8_t>(v.texts[0][0]);
            m[0] = 0xFF;
            if (!v.texts.empty()) {
                p[1] = v.texts.size() > 1 ? static_cast<std::uint8_t>(v.texts[1][0]) : 0;
                m[1] = 0xFF;
            }
            return;
        case Kind::Numbers:
            // Entries past the end of a shortened list keep what `d` held.
            for (std::size_t i = 0; i < v.numbers.size(); ++i) {
                p[i] = static_cast<std::uint8_t>(v.numbers[i]);
                m[i] = 0xFF;
            }
            return;
        case Kind::Rows:
            for (std::size_t r = 0; r < v.texts.size(); ++r)
                writeSlot(p + r * static_cast<std::size_t>(t.width),
                          m + r * static_cast<std::size_t>(t.width), t.width, v.texts[r]);
            return;
    }
}

// Takes the whole extent of the term, where writeTerm marks what one value touched: a Text of
// width 5 covers 5 bytes here, yet writing "AB" marks 3. Keep the two in step, or written bits
// could fall outside the coverage.
void termCoverage(const Term& t, Mask& mask) {
    std::uint8_t* m = mask.data() + t.offset;
    int bytes = 1;
    switch (t.kind) {
        case Kind::Flag:
        case Kind::Number:
        case Kind::Choice: m[0] |= t.wholeByteFlag ? 0xFF : bitMask(t.hi, t.lo); return;
        case Kind::Text: bytes = t.width; break;
        case Kind::Character: bytes = 1; break;
        case Kind::Delimiters: bytes = 2; break;
        case Kind::Numbers: bytes = t.width; break;
        case Kind::Rows: bytes = t.width * t.limit; break;
    }
    std::fill(m, m + bytes, 0xFF);
}

std::string showTerm(const Term& t, const ApplicationTemplate& d) {
    const std::uint8_t* p = bytesOf(d) + t.offset;
    const std::optional<Value> v = readTerm(t, d, newDesign(), true);
    auto list = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
        return out + "]";
    };
    switch (t.kind) {
        case Kind::Flag:
            if (v) return v->number ? "on" : "off";
            return std::to_string(p[0]);
        case Kind::Number:
            if (v) return std::to_string(v->number);
            return std::to_string(getBits(p[0], t.hi, t.lo) + static_cast<unsigned>(t.bias));
        case Kind::Choice:
            if (v) return v->text;
            return std::to_string(getBits(p[0], t.hi, t.lo));
        case Kind::Text: {
            int n = 0;
            while (n < t.width && p[n] != 0) ++n;
            // Read straight from the slot, so a text over its limit or without a terminator is
            // shown too.
            return quotedText(
                std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
        }
        // `v` needs no test here or for Delimiters: readTerm has no refusing path for these two
        // kinds.
        case Kind::Character: return quotedText(v->text);
        case Kind::Delimiters: {
            std::vector<std::string> items;
            for (const std::string& s : v->texts) items.push_back(quotedText(s));
            return list(items);
        }
        case Kind::Numbers: {
            std::vector<std::string> items;
            // Taken from the bytes, not from `v`, whose list ends at the first entry out of range.
            for (int i = 0; i < t.width; ++i) items.push_back(std::to_string(p[i]));
            return list(items);
        }
        case Kind::Rows: break;  // the diff compares pages row by row
    }
    return {};
}

std::string placeOf(const Term& t) {
    return placeOf(t.section, t.element, t.sub, t.table);
}

std::string placeOf(Section section, int element, int sub, std::string_view table) {
    switch (section) {
        case Section::Top: return {};
        case Section::Form: return "form " + std::to_string(element);
        case Section::Line:
            return "form " + std::to_string(element) + " line " + std::to_string(sub);
        case Section::Menu: return "menu " + std::to_string(element);
        case Section::Item:
            return "menu " + std::to_string(element) + " item " + std::to_string(sub);
        case Section::Lookup: return std::string(lookupName(element));
        case Section::Table: return std::string(table);
    }
    return {};
}

// Joins runs of letters and digits with '_', except before a run of digits alone: "Code 39 Full
// ASCII" grows as code, code39, code39_full, code39_full_ascii. Several separators in a row count
// as one break, and leading or trailing ones leave no '_'.
std::string keyOf(std::string_view label) {
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        const bool digits = std::all_of(word.begin(), word.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (!out.empty() && !digits) out += '_';
        out += word;
        word.clear();
    };
    for (char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            word += static_cast<char>(std::tolower(u));
        else
            flush();
    }
    flush();
    return out;
}

std::string_view lookupName(int n) {
    return codes::label(codes::kLookupFile, static_cast<std::size_t>(n));
}

}  // namespace kesta::terms
