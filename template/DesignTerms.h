#pragma once
// The design in the editor's terms: every setting a page or dialog edits, as one key of the
// text form, with the bytes and bits it lives in. The text writer, the text reader and the
// diff all walk this one list, so a setting is named, placed and checked in one place.
//
// A term is "expressible" when its bytes hold a value the editor could have stored (a choice
// with an entry, a text with its terminator and within its limit, a number in range);
// whatever else a file holds is carried as raw bytes (the residue of the text form).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/CodeLists.h"

namespace kesta::terms {

// The table a term's key stands in.
enum class Section {
    Top,     // keys before any table
    Form,    // [[form]]
    Line,    // [[form.line]]
    Menu,    // [[menu]]
    Item,    // [[menu.item]]
    Lookup,  // [[lookup]]
    Table,   // a plain table named by `table`: settings, wedge, barcode, pages, ...
};

enum class Kind {
    Flag,        // true / false: a whole byte 0 or 1, or one bit
    Number,      // an integer in [min, max], stored minus `bias`
    Choice,      // one of `choices`, indexed by the stored value (empty entries: none)
    Text,        // a text in a slot of `width` bytes, at most `limit` characters
    Character,   // one character, "" for the code 0
    Delimiters,  // the data field delimiters: up to two characters
    Numbers,     // up to 8 integers in [min, max], one byte each
    Rows,        // the rows of a message page
};

struct Term {
    Section section = Section::Top;
    std::string table;  // Table: its dotted name ("barcode.code39_parameters")
    int element = 0;    // Form, Menu, Lookup: 1-based number; Line, Item: of the owner
    int sub = 0;        // Line, Item: 1-based number
    std::string key;
    std::string altKey;  // a second name for the same bytes (on lookup lines)
    Kind kind = Kind::Flag;
    std::size_t offset = 0;      // in ApplicationTemplate
    int hi = 7, lo = 0;          // Flag, Number, Choice: the bits of the byte (7..0: the byte)
    bool wholeByteFlag = false;  // Flag: the byte holds 0 or 1
    int min = 0, max = 255, bias = 0;
    codes::Labels choices;
    int width = 0;             // Text: slot bytes; Rows: row bytes; Numbers: entries
    int limit = 0;             // Text: characters; Rows: rows
    bool fullAllowed = false;  // Text: a text of `width` characters has no terminator
    bool secret = false;       // the diff says "changed" instead of showing the values
    bool runtime = false;      // a run-time or derived byte: set when the design is tried or
                               // downloaded, written in the text's [runtime] table
};

// A term's value. Flag and Number use `number`; Choice, Text and Character use `text`;
// Delimiters and Rows use `texts`; Numbers uses `numbers`.
struct Value {
    long number = 0;
    std::string text;  // bytes of the template's single-byte texts
    std::vector<std::string> texts;
    std::vector<long> numbers;
    bool operator==(const Value&) const = default;
};

// Every term, in the order the text form writes them.
const std::vector<Term>& designTerms();
// Builds that list (DesignSchema.cpp); designTerms() keeps the one copy.
std::vector<Term> makeDesignTerms();

// The value the term's bytes hold, or nothing when they hold no value the term can state.
// `base` matters for Numbers and Rows, whose value stops after the last entry that differs
// from it.
std::optional<Value> readTerm(const Term& t, const ApplicationTemplate& d,
                              const ApplicationTemplate& base, bool all);

// Writes a value (already checked) into the design; every bit written is set in `mask`.
using Mask = std::array<std::uint8_t, sizeof(ApplicationTemplate)>;
void writeTerm(const Term& t, const Value& v, ApplicationTemplate& d, Mask& mask);

// Every bit the term can ever write: what the diff compares as the term's own.
void termCoverage(const Term& t, Mask& mask);

// What the term's bytes show, for the diff: the value as the text form writes it, or the
// raw number or text when it is not a value of the term.
std::string showTerm(const Term& t, const ApplicationTemplate& d);

// The place of a term as the diff names it: "form 2 line 3", "menu 1 item 4",
// "1st lookup file", "barcode.code39_parameters"; empty for the keys before any table.
std::string placeOf(const Term& t);
// The same for a table given by its parts (`table` names a plain table).
std::string placeOf(Section section, int element, int sub, std::string_view table = {});

// A text as a TOML basic string: `"` and `\` escaped, every byte outside 0x20-0x7E as
// \u00XX (the template's texts are single bytes; the reader takes U+0000-U+00FF back).
std::string quoteText(std::string_view text);
// The other way: a TOML string's UTF-8 as the template's bytes, or nothing when it holds a
// character outside U+0001-U+00FF.
std::optional<std::string> templateBytes(std::string_view utf8);
// Bytes written as pairs of hexadecimal digits, blanks between ("00 4A FF"); nothing when the
// text is anything else or empty.
std::optional<std::vector<std::uint8_t>> hexBytes(std::string_view text);

// Names: a label as a key ("Code 39 Full ASCII" -> "code39_full_ascii").
std::string keyOf(std::string_view label);
// The single-space names of targets: "Main", "form 1" .. "form 10", "menu 1" .. "menu 10".
const std::array<std::string_view, 21>& targetNames();
// The keys of the 18 pages, in template order (the Startup page's button names).
const std::array<std::string_view, 18>& pageKeys();
// "1st lookup file" ... as the Lookup page names them.
std::string_view lookupName(int n);

// The design with every run-time and derived byte as a new design has it: what a file that
// was never tried or downloaded holds.
ApplicationTemplate withoutRuntime(const ApplicationTemplate& d);

// A new design: all zero, then newTemplate, as at start-up.
const ApplicationTemplate& newDesign();

}  // namespace kesta::terms
