// Reading the text form (toml++ parses; the terms check and place every value).

#include <algorithm>
#include <cctype>
#include <optional>
#include <cstring>
#include <map>
#include <set>
#include <toml++/toml.h>

#include "template/DesignTerms.h"
#include "template/DesignText.h"
#include "template/TemplateFile.h"

namespace kesta::text {
namespace {

using terms::Kind;
using terms::Section;
using terms::Term;
using terms::Value;

// Joins the five parts that identify a term into one map key. KeyIndex builds its ids here and
// value() looks them up here, so both sides agree by construction. The key stands last, so a bar
// inside a key from the text cannot shift the fields before it. Top-level keys use an empty table
// and 0 for element and sub.
std::string termId(Section s, std::string_view table, int element, int sub, std::string_view key) {
    return std::to_string(static_cast<int>(s)) + "|" + std::string(table) + "|" +
           std::to_string(element) + "|" + std::to_string(sub) + "|" + std::string(key);
}

// Every key a text may hold, and the plain tables that may stand in it.
struct KeyIndex {
    // Maps an id to an index into terms::designTerms(). A term with an altKey has two ids leading
    // to the same index, which lets value() notice that both spellings set one thing.
    std::map<std::string, std::size_t> terms;
    // Dotted paths of the plain tables, with their parents, so that read() and table() can tell a
    // table from a setting on the way down.
    std::set<std::string> tables;
    KeyIndex() {
        const auto& all = terms::designTerms();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Term& t = all[i];
            terms[termId(t.section, t.table, t.element, t.sub, t.key)] = i;
            if (!t.altKey.empty())
                terms[termId(t.section, t.table, t.element, t.sub, t.altKey)] = i;
            // Inserts each leading part of a dotted table name. For "barcode.code39_parameters"
            // the first find stops at 7 and adds "barcode"; the next, from 8, finds no dot, adds
            // the whole name and ends the loop. The condition tests the section alone, so the
            // break is what stops it.
            for (std::size_t dot = 0; t.section == Section::Table; ++dot) {
                dot = t.table.find('.', dot);
                tables.insert(t.table.substr(0, dot));
                if (dot == std::string::npos) break;
            }
        }
    }
};
// The index is built on the first call and shared by later readers; it holds nothing that belongs
// to one text.
const KeyIndex& keyIndex() {
    static const KeyIndex index;
    return index;
}

// Shortens each run of blanks to one: "form  2" becomes "form 2". Nothing is trimmed, so a name
// with a leading blank keeps one and will not match. Tabs stay as they are.
std::string collapseBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

// Makes the list of accepted words for an error message. Empty labels are left out, as parse()
// does not accept them either.
std::string listOf(codes::Labels choices) {
    std::string out;
    for (std::string_view c : choices) {
        if (c.empty()) continue;
        out += (out.empty() ? "" : ", ") + terms::quoteText(c);
    }
    return out;
}

// Far more than any design needs ([barcode.code39_parameters] has three parts, a value one
// list), and far less than what takes the parser's stack: a header of 40,000 dotted parts
// used to end the program.
constexpr int kMaxKeyParts = 16;
// Counts open brackets of both sorts, so a [[form]] header reaches a depth of 2 and is back at 0
// by its end.
constexpr int kMaxNesting = 16;

// Looks for keys of too many dotted parts and lists or inline tables nested too deep, before
// the text goes to the parser. Strings and comments are stepped over as TOML has them.
std::optional<TextError> tooDeep(std::string_view text) {
    // parts starts at 1 because the first part of a key has no dot before it; line and column
    // start at 1 as TextError wants them.
    int line = 1, column = 1, depth = 0, parts = 1;
    bool inKey = false;  // the last token was part of a key (or a bare word or number)
    std::size_t i = 0;
    // Moves on by n bytes while keeping line and column in step, and stops at the end of the text.
    // Callers may therefore ask for more than is left, as with a backslash that is the last byte.
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < text.size(); ++k, ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    };
    // Steps over a string from its opening quote, so that dots, brackets and # inside it are not
    // counted. An empty "" is not taken for a triple quote, since three equal quotes are needed;
    // its second quote closes it at once.
    auto skipString = [&] {
        const char quote = text[i];
        const bool triple = text.substr(i, 3) == std::string(3, quote);
        advance(triple ? 3 : 1);
        while (i < text.size()) {
            // A backslash escapes only in double-quoted strings. Skipping two bytes keeps \" from
            // ending the string; in single quotes a backslash is an ordinary character.
            if (quote == '"' && text[i] == '\\') {
                advance(2);
                continue;
            }
            if (triple ? text.substr(i, 3) == std::string(3, quote) : text[i] == quote) {
                advance(triple ? 3 : 1);
                // A multi-line string may end in up to two more quotes of its own.
                while (triple && i < text.size() && text[i] == quote) advance(1);
                return;
            }
            if (!triple && text[i] == '\n') return;  // the parser reports it
            advance(1);
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        const int atLine = line, atColumn = column;
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') advance(1);
            continue;
        }
        if (c == '"' || c == '\'') {
            skipString();
            // A quoted string may be a part of a dotted key, so a dot after it counts just as one
            // after a bare word.
            inKey = true;
            continue;
        }
        // Blanks leave inKey and parts alone, because TOML allows them around the dots: a . b is
        // still one key of two parts.
        if (c == ' ' || c == '\t') {
            advance(1);
            continue;
        }
        if (c == '.' && inKey) {
            // Fifteen dots make 16 parts and pass; the sixteenth makes 17 and is refused at its
            // own place. A number such as 1.5 counts as two parts too, which does no harm because
            // the count starts again after the value.
            if (++parts > kMaxKeyParts)
                return TextError{atLine, atColumn,
                                 "a key of more than " + std::to_string(kMaxKeyParts) +
                                     " dotted parts: no key of a design has more than three"};
            inKey = false;
            advance(1);
            continue;
        }
        // '+' and ':' are no bare key characters, but taking them here lets signed numbers and
        // times pass as one word. The cast matters: isalnum is undefined for the negative char
        // values that UTF-8 bytes can give.
        const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                          c == '+' || c == ':';
        if (word) {
            inKey = true;
            advance(1);
            continue;
        }
        inKey = false;
        // Whatever gets this far, such as '=', a comma, a bracket or a line end, closes the key,
        // so the next one counts from 1 again.
        parts = 1;
        if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                return TextError{atLine, atColumn,
                                 "lists and tables nested more than " +
                                     std::to_string(kMaxNesting) +
                                     " deep: no design needs more than two"};
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket with none open is ignored, which keeps depth from going below 0;
            // the parser will complain about it.
            --depth;
        }
        advance(1);
    }
    return std::nullopt;
}

// Reads one text into one BuildResult. read() screens and parses the text and hands each node down
// until value() finds its term, checks it and writes it into design_, marking the bits in mask_.
// residue() only collects bytes. finish() then puts signature, design and residue together.
// Mistakes go into errors_ and the walk continues, so one run can report many. finish() moves the
// lists out, so a Reader serves for a single text.
class Reader {
public:
    // Too deep a text or a syntax error ends the reading with that one error, since there is no
    // tree to walk. After a successful parse the mistakes are gathered together.
    BuildResult read(std::string_view text) {
        if (auto deep = tooDeep(text)) {
            errors_.push_back(*deep);
            return finish();
        }
        toml::table root;
        try {
            root = toml::parse(text);
        } catch (const toml::parse_error& e) {
            error(e.source(), std::string(e.description()));
            return finish();
        }
        // toml++ keeps a table's keys sorted by name, so nodes do not come in the order of the
        // text. Nothing below may depend on that order, and finish() has to sort the errors.
        for (auto&& [key, node] : root) {
            const std::string k(key.str());
            if (k == "form" || k == "menu" || k == "lookup") {
                elements(k, key, node);
            } else if (k == "residue") {
                residue(key, node);
            } else if (keyIndex().tables.count(k)) {
                // Tested before the fall-through to value(), so a plain value under a table's name
                // is told that it must be a table instead of being called an unknown key.
                table(k, key, node);
            } else {
                // Names that are neither elements, residue nor tables are tried as top-level
                // settings; value() reports the ones it does not know.
                value(Section::Top, "", 0, 0, key, node);
            }
        }
        return finish();
    }

private:
    void error(const toml::source_region& at, std::string message) {
        // A place is never before the first line or column, even at the end of the text.
        errors_.push_back({std::max(1, static_cast<int>(at.begin.line)),
                           std::max(1, static_cast<int>(at.begin.column)), std::move(message)});
    }

    void place(Section s, int element, int sub, std::string key, const toml::source_region& at) {
        positions_.push_back({s, element, sub, std::move(key),
                              std::max(1, static_cast<int>(at.begin.line)),
                              std::max(1, static_cast<int>(at.begin.column))});
    }

    // Runs in a fixed order: errors found in the walk stop it before any bytes are made; then come
    // the design's image, the file size and the residue, and last the checks that need the
    // finished bytes. Positions are returned even when there are errors.
    BuildResult finish() {
        BuildResult r;
        // A stable sort leaves errors at the same place in the order they were found.
        std::stable_sort(errors_.begin(), errors_.end(),
                         [](const TextError& a, const TextError& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        r.errors = std::move(errors_);
        r.positions = std::move(positions_);
        // Beyond this point errors_ is empty and can receive only what the residue brings up.
        if (!r.ok()) return r;
        // The file is the signature followed by the raw image of design_. Bytes behind that image,
        // up to kTemplateFileSize, stay zero unless the residue sets them.
        r.bytes.assign(kTemplateFileSize, 0);
        std::memcpy(r.bytes.data(), kSignatureWritten, kSignatureSize);
        std::memcpy(r.bytes.data() + kSignatureSize, &design_, sizeof design_);
        const std::size_t size = size_.value_or(kTemplateFileSize);
        // A [residue] size shortens the file or extends it with zeros. residue() refuses a size
        // below kSignatureSize, so the signature compare further down stays within the bytes.
        r.bytes.resize(size, 0);
        for (const auto& [at, byte] : residue_) {
            if (at >= size) {
                error(residueSource_[at], "residue byte " + std::to_string(at) +
                                              " lies beyond the file's size of " +
                                              std::to_string(size) + " bytes");
                continue;
            }
            std::uint8_t keep = 0;  // bits a key of the text has written win
            if (at >= kSignatureSize && at < kSignatureSize + sizeof design_)
                keep = mask_[at - kSignatureSize];
            // Mixes the two bit by bit. With keep 0x0F, a built byte 0x25 and a residue byte 0xA3,
            // the result is 0x05 | 0xA0 = 0xA5. Outside the design keep is 0 and the residue byte
            // replaces the whole byte.
            r.bytes[at] = static_cast<std::uint8_t>((r.bytes[at] & keep) | (byte & ~keep));
        }
        // The residue may rewrite the signature, but only to the other one Open reads.
        if (std::memcmp(r.bytes.data(), kSignatureWritten, kSignatureSize) != 0 &&
            std::memcmp(r.bytes.data(), kSignatureOld, kSignatureSize) != 0) {
            // Finds the first signature byte that the residue set, to place the error there. One
            // must exist, because the file began with kSignatureWritten and only the residue can
            // have changed it; so the search may stop at the last byte without looking.
            std::size_t at = 0;
            while (at + 1 < kSignatureSize && !residueSource_.count(at)) ++at;
            error(residueSource_[at], "residue: the file would start with neither \"" +
                                          std::string(kSignatureWritten, kSignatureSize) +
                                          "\" nor \"" + std::string(kSignatureOld, kSignatureSize) +
                                          "\", and Open would refuse it");
        }
        if (!errors_.empty()) {
            r.bytes.clear();
            r.errors = std::move(errors_);
        }
        return r;
    }

    // Handles a plain table and calls itself for the tables inside it that the index knows. Other
    // entries go to value(), so an unknown nested table is reported as an unknown key. Recursion
    // goes no deeper than the index's own paths.
    void table(const std::string& path, const toml::key& key, const toml::node& node) {
        const toml::table* t = node.as_table();
        if (!t) {
            error(key.source(), path + " must be a table ([" + path + "])");
            return;
        }
        for (auto&& [k, n] : *t) {
            const std::string sub = path + "." + std::string(k.str());
            if (n.is_table() && keyIndex().tables.count(sub))
                table(sub, k, n);
            else
                value(Section::Table, path, 0, 0, k, n);
        }
    }

    // [[form]], [[menu]], [[lookup]]: each names its element, or is the one after the last.
    void elements(const std::string& name, const toml::key& key, const toml::node& node) {
        // The test for an array of tables is what allows as_table() to be dereferenced for each
        // entry below.
        const toml::array* list = node.as_array();
        if (!list || !list->is_array_of_tables()) {
            error(key.source(), name + " must be written as [[" + name + "]] tables");
            return;
        }
        const Section section = name == "form"   ? Section::Form
                                : name == "menu" ? Section::Menu
                                                 : Section::Lookup;
        const int count = name == "form" ? kFormCount : name == "menu" ? kMenuCount : kLookupCount;
        std::set<int> seen;
        int previous = 0;
        for (const toml::node& e : *list) {
            const toml::table& t = *e.as_table();
            // An unnamed table follows the last accepted number: after "form 4" it is form 5. A
            // table refused for its name or number does not move the count.
            int n = previous + 1;
            if (const toml::node* id = t.get("name")) {
                n = elementNumber(section, *id);
                if (n == 0) {
                    error(
                        id->source(),
                        "name: " + shown(*id) + " is not " +
                            (section == Section::Lookup
                                 ? std::string(
                                       "a lookup file (\"1st lookup file\" to \"3rd lookup file\")")
                                 : "a " + name + " (\"" + name + " 1\" to \"" + name + " " +
                                       std::to_string(count) + "\")"));
                    continue;
                }
            } else if (n > count) {
                error(e.source(), "there are only " + std::to_string(count) + " " + name +
                                      (section == Section::Lookup ? " files" : "s"));
                continue;
            }
            // Set before the duplicate check, so counting goes on from the repeated number: form
            // 1, form 1 again, then an unnamed one gives form 2 and a single error.
            previous = n;
            if (!seen.insert(n).second) {
                error(e.source(), elementName(section, n) + " is given twice");
                continue;
            }
            // An empty key marks the table itself, which positionOf() falls back on when a key is
            // not in the text.
            place(section, n, 0, {}, e.source());
            for (auto&& [k, v] : t) {
                const std::string_view ks = k.str();
                if (ks == "name") continue;
                if (section == Section::Form && ks == "line")
                    subElements(Section::Line, n, k, v);
                else if (section == Section::Menu && ks == "item")
                    subElements(Section::Item, n, k, v);
                else
                    value(section, "", n, 0, k, v);
            }
        }
    }

    // The same scheme for [[form.line]] and [[menu.item]], except that the entry names itself by a
    // whole number. The owner becomes the term's element and the entry's number its sub; counting
    // starts afresh for each owner.
    void subElements(Section section, int owner, const toml::key& key, const toml::node& node) {
        const char* name = section == Section::Line ? "line" : "item";
        const int count = section == Section::Line ? kLineCount : kItemCount;
        const toml::array* list = node.as_array();
        if (!list || !list->is_array_of_tables()) {
            error(key.source(), std::string(name) + " must be written as [[" +
                                    (section == Section::Line ? "form.line" : "menu.item") +
                                    "]] tables");
            return;
        }
        std::set<int> seen;
        int previous = 0;
        for (const toml::node& e : *list) {
            const toml::table& t = *e.as_table();
            int n = previous + 1;
            if (const toml::node* id = t.get(name)) {
                const auto number = id->value<std::int64_t>();
                // is_integer() comes first because value<std::int64_t>() also converts a
                // fraction-free float such as 2.0, and is empty for a text, which must not be
                // dereferenced.
                if (!id->is_integer() || *number < 1 || *number > count) {
                    error(id->source(), std::string(name) + ": " + shown(*id) + " is not a " +
                                            name + " number (1 to " + std::to_string(count) + ")");
                    continue;
                }
                n = static_cast<int>(*number);
            } else if (n > count) {
                error(e.source(),
                      "a " +
                          elementName(section == Section::Line ? Section::Form : Section::Menu,
                                      owner) +
                          " has only " + std::to_string(count) + " " + name + "s");
                continue;
            }
            previous = n;
            if (!seen.insert(n).second) {
                error(e.source(), std::string(name) + " " + std::to_string(n) + " is given twice");
                continue;
            }
            place(section, owner, n, {}, e.source());
            for (auto&& [k, v] : t)
                if (k.str() != name) value(section, "", owner, n, k, v);
        }
    }

    static std::string tableName(Section s, const std::string& table) {
        switch (s) {
            case Section::Top: return {};
            case Section::Table: return " in [" + table + "]";
            case Section::Form: return " in [[form]]";
            case Section::Line: return " in [[form.line]]";
            case Section::Menu: return " in [[menu]]";
            case Section::Item: return " in [[menu.item]]";
            case Section::Lookup: return " in [[lookup]]";
        }
        return {};
    }

    // Gives the name used in messages and also the spelling elementNumber() compares with, so
    // changing it changes what a text may say.
    static std::string elementName(Section s, int n) {
        if (s == Section::Lookup) return std::string(terms::lookupName(n));
        return std::string(s == Section::Form ? "form " : "menu ") + std::to_string(n);
    }

    // Compares the name with each element's own, after shortening runs of blanks. The match is
    // exact otherwise, so "form 02" is not form 2. Returns 0 for no match or for a value that is
    // not a text; elements count from 1, so 0 is free.
    static int elementNumber(Section s, const toml::node& id) {
        const auto text = id.value<std::string>();
        if (!text) return 0;
        const std::string wanted = collapseBlanks(*text);
        const int count = s == Section::Form   ? kFormCount
                          : s == Section::Menu ? kMenuCount
                                               : kLookupCount;
        for (int n = 1; n <= count; ++n)
            if (wanted == elementName(s, n)) return n;
        return 0;
    }

    // Describes a wrong value for a message. value_exact() does not convert, so 2.0 is called a
    // number with a fraction and not shown as 2. What is left after the tests is one of TOML's
    // date and time types.
    static std::string shown(const toml::node& n) {
        if (auto s = n.value<std::string>()) return terms::quoteText(*s);
        if (auto i = n.value_exact<std::int64_t>()) return std::to_string(*i);
        if (auto b = n.value_exact<bool>()) return *b ? "true" : "false";
        if (n.is_floating_point()) return "a number with a fraction";
        if (n.is_array()) return "a list";
        if (n.is_table()) return "a table";
        return "a date or time";
    }

    // The one way from a key of the text into the design: find the term, refuse a second setting,
    // note the place, check the value, write it. A value that fails its check is not written, so
    // design_ and mask_ hold checked values only.
    void value(Section s, const std::string& table, int element, int sub, const toml::key& key,
               const toml::node& node) {
        const std::string k(key.str());
        const auto& index = keyIndex().terms;
        auto it = index.find(termId(s, table, element, sub, k));
        if (it == index.end()) {
            error(key.source(), "unknown key \"" + k + "\"" + tableName(s, table));
            return;
        }
        const Term& t = terms::designTerms()[it->second];
        // Works on the term's index, so key and altKey together count as twice. The term is marked
        // before its value is checked, so a bad first value still makes the second a repeat.
        if (!given_.insert(it->second).second) {
            error(key.source(), k + ": this setting is already given" +
                                    (t.altKey.empty() ? ""
                                                      : " (" + t.key + " and " + t.altKey +
                                                            " are the same byte)"));
            return;
        }
        // Records the term's main key even when the text used altKey, so positionOf() must be
        // asked for the main one. It comes before parse(), so a refused value has a position as
        // well.
        place(s, element, sub, t.key, key.source());
        if (auto v = parse(t, k, node)) terms::writeTerm(t, *v, design_, mask_);
    }

    // Turns a TOML string into the template's bytes and checks its length. The limit applies after
    // the conversion, so a character that takes two bytes in UTF-8 is not measured by those two.
    // An empty text passes; callers that need a character must check for it.
    std::optional<std::string> textValue(const Term& t, const std::string& k, const toml::node& n,
                                         std::size_t limit) {
        const auto s = n.value<std::string>();
        if (!n.is_string()) {
            error(n.source(), k + ": expected a text in double quotes");
            return std::nullopt;
        }
        const auto bytes = terms::templateBytes(*s);
        if (!bytes) {
            error(n.source(),
                  k + ": " + terms::quoteText(*s) +
                      " holds a character the terminal does not have (only U+0001 to U+00FF)");
            return std::nullopt;
        }
        if (bytes->size() > limit) {
            error(n.source(), k + ": " + terms::quoteText(*bytes) + " is too long for its slot (" +
                                  std::to_string(bytes->size()) + " characters, at most " +
                                  std::to_string(limit) + ")");
            return std::nullopt;
        }
        (void)t;
        return bytes;
    }

    // Fills the field of Value that suits the term's kind: number, text, texts or numbers. An
    // empty result means that the error has already been reported, so the caller has nothing to
    // add.
    std::optional<Value> parse(const Term& t, const std::string& k, const toml::node& n) {
        Value v;
        switch (t.kind) {
            case Kind::Flag:
                if (!n.is_boolean()) {
                    error(n.source(), k + ": expected true or false");
                    return std::nullopt;
                }
                v.number = *n.value<bool>() ? 1 : 0;
                return v;
            case Kind::Number: {
                if (!n.is_integer()) {
                    error(n.source(), k + ": expected a whole number");
                    return std::nullopt;
                }
                const std::int64_t x = *n.value<std::int64_t>();
                // The range is checked on the 64-bit value before the cast to long, which has only
                // 32 bits on some platforms.
                if (x < t.min || x > t.max) {
                    error(n.source(), k + ": " + std::to_string(x) + " is out of its range " +
                                          std::to_string(t.min) + " to " + std::to_string(t.max));
                    return std::nullopt;
                }
                v.number = static_cast<long>(x);
                return v;
            }
            case Kind::Choice: {
                if (!n.is_string()) {
                    error(n.source(), k + ": expected one of " + listOf(t.choices));
                    return std::nullopt;
                }
                const std::string s = *n.value<std::string>();
                // Destinations may be written as the editor's lists show them ("form  2").
                const bool target = t.choices.data() == terms::targetNames().data();
                // A choice list is recognised by the address of its table, not its contents, so a
                // copy of targetNames() or kStartFrom would lose the looser treatment of blanks.
                const bool named = target || t.choices.data() == codes::kStartFrom.data();
                // Other lists must be matched blank for blank.
                const std::string wanted = named ? collapseBlanks(s) : s;
                for (std::string_view c : t.choices)
                    if (!c.empty() && c == wanted) {
                        v.text = wanted;
                        return v;
                    }
                if (target)
                    error(n.source(), k + ": " + terms::quoteText(s) +
                                          " does not exist (\"Main\", \"form 1\" to \"form 10\", "
                                          "\"menu 1\" to \"menu 10\")");
                else
                    error(n.source(),
                          k + ": " + terms::quoteText(s) + " is not one of " + listOf(t.choices));
                return std::nullopt;
            }
            case Kind::Text:
                if (auto s = textValue(t, k, n, static_cast<std::size_t>(t.limit))) {
                    v.text = *s;
                    return v;
                }
                return std::nullopt;
            case Kind::Character:
                if (auto s = textValue(t, k, n, 1)) {
                    v.text = *s;
                    return v;
                }
                return std::nullopt;
            case Kind::Delimiters:
            case Kind::Rows:
            case Kind::Numbers: return parseArray(t, k, n);
        }
        return std::nullopt;
    }

    // Shared by the three list kinds: at most 2 delimiters, t.limit rows or t.width numbers. A
    // shorter list is accepted. One bad entry refuses the whole list, but the loop goes on so that
    // the other bad entries are reported too.
    std::optional<Value> parseArray(const Term& t, const std::string& k, const toml::node& n) {
        const toml::array* a = n.as_array();
        const std::size_t most = t.kind == Kind::Delimiters ? 2
                                 : t.kind == Kind::Rows     ? static_cast<std::size_t>(t.limit)
                                                            : static_cast<std::size_t>(t.width);
        if (!a) {
            error(n.source(), k + ": expected a list in [ ]");
            return std::nullopt;
        }
        if (a->size() > most) {
            error(n.source(), k + ": at most " + std::to_string(most) + " entries, not " +
                                  std::to_string(a->size()));
            return std::nullopt;
        }
        Value v;
        bool ok = true;
        for (const toml::node& e : *a) {
            if (t.kind == Kind::Numbers) {
                // The type test stands first so that the dereferences are reached for whole
                // numbers only. An entry of another type gets the same out-of-range message, with
                // shown() naming it.
                if (!e.is_integer() || *e.value<std::int64_t>() < t.min ||
                    *e.value<std::int64_t>() > t.max) {
                    error(e.source(), k + ": " + shown(e) + " is out of its range " +
                                          std::to_string(t.min) + " to " + std::to_string(t.max));
                    ok = false;
                    continue;
                }
                v.numbers.push_back(static_cast<long>(*e.value<std::int64_t>()));
                continue;
            }
            // A row may use all but one byte of its width: with a width of 21 it takes up to 20
            // characters.
            const std::size_t limit =
                t.kind == Kind::Rows ? static_cast<std::size_t>(t.width - 1) : 1;
            auto s = textValue(t, k, e, limit);
            // textValue() lets an empty text through, so the missing character is caught here.
            if (s && t.kind == Kind::Delimiters && s->empty()) {
                error(e.source(), k + ": a delimiter is one character");
                s.reset();
            }
            if (!s) {
                ok = false;
                continue;
            }
            v.texts.push_back(*s);
        }
        if (!ok) return std::nullopt;
        return v;
    }

    // Collects the size and the bytes without touching the design. They can be laid down only in
    // finish(), when the size is known and mask_ shows which bits the keys have written.
    void residue(const toml::key& key, const toml::node& node) {
        const toml::table* t = node.as_table();
        if (!t) {
            error(key.source(), "residue must be a table ([residue])");
            return;
        }
        for (auto&& [k, n] : *t) {
            const std::string ks(k.str());
            if (ks == "size") {
                const auto size = n.value<std::int64_t>();
                // The lower bound keeps room for the signature that finish() compares.
                if (!n.is_integer() || *size < static_cast<std::int64_t>(kSignatureSize) ||
                    *size > static_cast<std::int64_t>(kMaxDesignFileSize)) {
                    error(n.source(), "size: expected a file size of " +
                                          std::to_string(kSignatureSize) + " to " +
                                          std::to_string(kMaxDesignFileSize) + " bytes");
                    continue;
                }
                size_ = static_cast<std::size_t>(*size);
                continue;
            }
            // Seven digits reach 9,999,999, enough for any offset within kMaxDesignFileSize
            // (1,048,576) and small enough that stoul cannot overflow and throw.
            if (ks.empty() || ks.size() > 7 ||
                !std::all_of(ks.begin(), ks.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                error(k.source(),
                      "unknown key \"" + ks + "\" in [residue] (a file offset or size)");
                continue;
            }
            const std::size_t at = std::stoul(ks);
            const auto bytes =
                n.is_string() ? terms::hexBytes(*n.value<std::string>()) : std::nullopt;
            if (!bytes) {
                error(n.source(), ks + ": expected bytes in hexadecimal, such as \"00 4A FF\"");
                continue;
            }
            for (std::size_t i = 0; i < bytes->size(); ++i) {
                // Runs may not overlap: a key 10 with "00 4A FF" fills 10, 11 and 12, so a key 12
                // is then refused. The break gives one error for the run instead of one for each
                // shared byte.
                if (!residue_.emplace(at + i, (*bytes)[i]).second) {
                    error(n.source(), "residue byte " + std::to_string(at + i) + " is given twice");
                    break;
                }
                // Kept for each byte because finish() finds some mistakes by offset, long after
                // the node has been left.
                residueSource_[at + i] = n.source();
            }
        }
    }

    // Starts as a new design, so a setting the text leaves out keeps its new-design value.
    ApplicationTemplate design_ = terms::newDesign();
    // The bits written by keys, counted from the start of design_; finish() takes kSignatureSize
    // off a file offset before looking here.
    terms::Mask mask_{};
    std::set<std::size_t> given_;
    // Keyed by offset in the file, signature included, unlike mask_.
    std::map<std::size_t, std::uint8_t> residue_;
    std::map<std::size_t, toml::source_region> residueSource_;
    // Empty when the text gives no size; the file then has kTemplateFileSize bytes.
    std::optional<std::size_t> size_;
    std::vector<TextError> errors_;
    std::vector<TextPosition> positions_;
};

}  // namespace

BuildResult buildDesign(std::string_view text) {
    return Reader().read(text);
}

std::pair<int, int> positionOf(const BuildResult& built, Section section, int element, int sub,
                               std::string_view key) {
    auto find = [&](Section s, int e, int n, std::string_view k) -> const TextPosition* {
        for (const TextPosition& p : built.positions)
            if (p.section == s && p.element == e && p.sub == n && p.key == k) return &p;
        return nullptr;
    };
    if (section == Section::Lookup) sub = 0;  // a field has no table of its own
    const TextPosition* p = find(section, element, sub, key);
    if (!p && !key.empty()) p = find(section, element, sub, {});
    if (!p && section == Section::Line) p = find(Section::Form, element, 0, {});
    if (!p && section == Section::Item) p = find(Section::Menu, element, 0, {});
    return p ? std::pair{p->line, p->column} : std::pair{1, 1};
}

}  // namespace kesta::text
