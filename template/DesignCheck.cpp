/*
 * Examines a design for mistakes and returns them as a list of findings. checkDesign() hands the
 * design to a Checker, which prepares a copy as the terminal would receive it, walks the
 * destinations from the start item, and then looks at menus, forms, lookup files and the password
 * in turn. That walk has to come first, because the menu and form checks consult the reached_
 * marks it leaves. Each finding joins a code, whose severity comes from kCodes, with a place for
 * people, a path into the data and a sentence. The functions at the end filter, summarise and
 * print such lists.
 */
#include "template/DesignCheck.h"

#include <algorithm>
#include <array>

#include "template/CodeLists.h"
#include "template/TemplateDump.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta::check {
namespace {

using dump::formLinePlace;
using dump::formPlace;
using dump::lookupFieldPlace;
using dump::lookupPlace;
using dump::menuItemPlace;
using dump::menuPlace;
using dump::quoteText;

// Font 0 is the small one, so menus are measured in small-font rows.
constexpr int kScreenRows = lineCount(0);  // rows of the terminal's screen
// For delimited files checkLookup() counts the separators against this limit as well as the
// fields.
constexpr int kMaxMemberLength = 250;      // the most a lookup member can hold
// Destination codes run from the main menu through the forms to the menus, as kTarget lists them,
// so the last menu has the highest valid code. It bounds every check of a stored destination and
// sizes reached_.
constexpr int kLastTarget = targetMenu(kMenuCount);

// The one place where a code gets its severity: callers of add() pass the code alone. A new check
// needs its row here first. The texts describe the kind of problem in general, while the finding
// itself carries the numbers.
constexpr CheckCode kCodes[] = {
    {"K101", Severity::Error,
     "the design cannot start: its start form has no input line, or its start menu no items"},
    {"K102", Severity::Error,
     "an Esc, Next or item destination is a code that is neither the main menu nor a form or menu"},
    {"K103", Severity::Warning,
     "a destination is an empty form: the terminal shows a blank screen there"},
    {"K104", Severity::Warning,
     "a destination is a menu without items: the terminal shows an empty menu"},
    {"K105", Severity::Warning, "a menu needs more rows than the screen has"},
    {"K106", Severity::Warning, "a menu item after a blank item cannot be chosen"},
    {"K107", Severity::Warning, "a form that can be reached has no input line"},
    {"K108", Severity::Warning, "a large-font form uses lines 5 to 8, which the download clears"},
    {"K109", Severity::Warning, "an extension line has no input line above it to continue"},
    {"K110", Severity::Warning, "an extension line continues a line that takes no input"},
    {"K111", Severity::Warning, "a prompt is longer than a line of the form's font"},
    {"K112", Severity::Error, "a prefix or suffix code list holds a number above 255"},
    {"K113", Severity::Warning, "a leading code fills its slot and leaves no end mark"},
    {"K114", Severity::Error, "a line's lookup code names no lookup field"},
    {"K115", Severity::Error, "a line uses a lookup field, but its form has no lookup file chosen"},
    {"K116", Severity::Error, "a line uses a lookup file that is not defined"},
    {"K117", Severity::Error, "a line uses a field its lookup file does not have"},
    {"K118", Severity::Warning, "a delimited lookup file has no fields"},
    {"K119", Severity::Error, "a delimited lookup file's fields take more than 250 characters"},
    {"K120", Severity::Error, "a fixed-length lookup field runs past the end of the member"},
    {"K121", Severity::Error, "a lookup file's key field is beyond its fields"},
    {"K122", Severity::Warning, "two fixed-length lookup fields overlap"},
    {"K123", Severity::Warning, "the password holds characters other than digits"},
};

// Searches the table from the top, which is cheap enough for one search per finding. The fallback
// is the strict one: a code missing from the table would count as an error and make hasErrors()
// true.
Severity severityOf(std::string_view code) {
    for (const CheckCode& c : kCodes)
        if (c.code == code) return c.severity;
    return Severity::Error;  // not reached: every code used is in the table
}

// This and the helpers below fill a Place by position: section, element, sub-element, key and
// file. They leave the file empty, which makes placeText() describe the place in words.
Place top(std::string key) {
    return {terms::Section::Top, 0, 0, std::move(key), {}};
}
// Forms are numbered from 1. Without a key the place means the whole form, and placeText() then
// prints no colon and key after it.
Place formAt(int n, std::string key = {}) {
    return {terms::Section::Form, n, 0, std::move(key), {}};
}
// The line is counted from 1 too, so loops over array index i pass i + 1. The key has no default
// because line findings always concern one setting.
Place lineAt(int n, int line, std::string key) {
    return {terms::Section::Line, n, line, std::move(key), {}};
}
Place menuAt(int n, std::string key = {}) {
    return {terms::Section::Menu, n, 0, std::move(key), {}};
}
// The key is left out when the item as a whole is meant, as for K106, and is "next" when its
// destination is at fault.
Place itemAt(int n, int item, std::string key = {}) {
    return {terms::Section::Item, n, item, std::move(key), {}};
}
// `field` (from 1) names the field a finding is about; the text form has no table of its own
// for a field, so it is no part of the place's words.
Place lookupAt(int n, std::string key, int field = 0) {
    return {terms::Section::Lookup, n, field, std::move(key), {}};
}

// Byte values widen to int on the way in, so a data type of 11 is printed as the digits "11" and
// not as a character.
std::string num(int v) {
    return std::to_string(v);
}

// "1 field", "3 fields"
std::string fields(int n) {
    return num(n) + (n == 1 ? " field" : " fields");
}

// Type 10 gives "counter". A stored type beyond the list still gets a usable name, so 11 gives
// "type 11" and the message has no hole in it.
std::string typeName(std::uint8_t type) {
    const std::string_view label = codes::label(codes::kDataType, type);
    return label.empty() ? "type " + num(type) : std::string(label);
}

// Every nonzero font counts as large, matching the test in checkForm(); a lookup in kFont would
// give no text for 2 and above.
std::string fontName(std::uint8_t font) {
    return font ? "large" : "small";
}

// Looks at line types alone: a form whose lines are all nil is empty even if prompts are still
// stored in it.
bool isEmptyForm(const FormRecord& f) {
    return std::all_of(std::begin(f.dataType), std::end(f.dataType),
                       [](std::uint8_t type) { return type == kTypeNil; });
}

// Whether item i counts as named, by the one rule that counts a menu's items.
bool isNamed(const MenuRecord& m, int i) {
    // Works on a copy in which every other name is blanked, then asks countMenuItems() whether one
    // item is left. This way the definition of a blank name stays in that function and cannot
    // differ from the count the checks compare with.
    MenuRecord one = m;
    for (int k = 0; k < kItemCount; ++k)
        if (k != i) emptySlot(one.itemName[k]);
    return countMenuItems(one) == 1;
}

// The first number above 255 in a code list (a text of digits and blanks only), or an empty
// view when there is none or the text is not a code list but literal characters.
std::string_view numberAbove255(std::string_view text) {
    // One character other than a digit or blank makes the whole text literal, so "300A" is never
    // reported although it contains 300.
    if (text.find_first_not_of("0123456789 ") != std::string_view::npos) return {};
    std::size_t pos = 0;
    // Takes one number per round, with any amount of blanks between them. For "13 300 10" the
    // first round accepts 13 and the second returns "300"; the 10 is not looked at.
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        unsigned value = 0;
        for (std::size_t k = pos; k < end; ++k) {
            value = value * 10 + static_cast<unsigned>(text[k] - '0');
            // Testing after each digit also keeps the sum small: it is at most 255 before the next
            // digit, so it cannot pass 2559 however long the number is. The result is a slice of
            // the caller's text and lives no longer than that text.
            if (value > 255) return text.substr(pos, end - pos);
        }
        pos = end;
    }
    return {};
}

// Good for one run: reached_ and out_ start empty and are not reset, and run() gives its result
// away. The design passed in must outlive the object, since it is kept by reference.
class Checker {
public:
    // The forms are looked at as a download cleans them and the menus with the item count
    // the terminal gets, so the findings speak of what the terminal receives.
    explicit Checker(const ApplicationTemplate& t) : original_(t), t_(t) {
        // The cleaning comes before the last input line is derived, because that line has to be
        // worked out from the types that remain. In the other order a line removed by the cleaning
        // could still make a form look usable.
        normaliseFormRecords(t_);
        deriveLastInputLine(t_);
        deriveItemCount(t_);
    }

    // After checkStart() the order affects just the order of the findings: menus, forms, lookup
    // files, password. Elements are numbered from 1 here, and each check subtracts one to index
    // its array.
    std::vector<Finding> run() {
        checkStart();
        for (int n = 1; n <= kMenuCount; ++n) checkMenu(n);
        for (int n = 1; n <= kFormCount; ++n) checkForm(n);
        for (int n = 1; n <= kLookupCount; ++n) checkLookup(n);
        checkPassword();
        // out_ is a member, so a plain return would copy the list; moving it leaves the Checker
        // without findings.
        return std::move(out_);
    }

private:
    // Findings stay in the order in which they are added; nothing sorts them later.
    void add(std::string_view code, Place place, std::string path, std::string text) {
        out_.push_back({std::string(code), severityOf(code), std::move(place), std::move(path),
                        std::move(text)});
    }

    void checkStart() {
        // A design starts at menu 1 or form 1, never at another number, so those two elements
        // decide whether it can run.
        const bool fromMenu = t_.startFrom != 0;
        const bool runnable =
            fromMenu ? t_.menus[0].itemCount != 0 : t_.forms[0].lastInputLine != 0;
        // If the start is unusable nothing gets marked as reached. The later checks then skip the
        // destinations, and K101 is not buried under findings about places nobody can get to.
        if (runnable) {
            markReached(fromMenu ? targetMenu(1) : targetForm(1));
            return;
        }
        add("K101", top("start"), "startFrom",
            std::string("the design starts from ") +
                (fromMenu ? "menu 1, but menu 1 has no items"
                          : "form 1, but form 1 has no input line") +
                ": the design cannot be run, and the simulator refuses to start it");
    }

    // Every form and menu that can be reached from the start item; only their destinations
    // matter to the terminal.
    void markReached(TargetCode start) {
        // A walk with an explicit stack. A code is marked before it is pushed, so each is handled
        // once and a circle such as form 1 to menu 1 and back ends. The start code goes in
        // untested and must be a real form or menu.
        std::vector<TargetCode> todo{start};
        reached_[start] = true;
        auto visit = [&](TargetCode next) {
            // The range test has to stand before reached_[next], since a stored destination can be
            // any number and would index past the array. The main menu ends a path, so entry 0
            // stays false.
            if (next == kTargetMain || next > kLastTarget || reached_[next]) return;
            reached_[next] = true;
            todo.push_back(next);
        };
        while (!todo.empty()) {
            const TargetCode code = todo.back();
            todo.pop_back();
            // Form n has code n, and the menus follow. With the ten forms of kTarget, code 12 is
            // menu 2, found at index 12 - 11 = 1.
            if (code <= kFormCount) {
                const FormRecord& f = t_.forms[code - 1];
                visit(f.escTarget);
                visit(f.nextTarget);
            } else {
                const MenuRecord& m = t_.menus[code - targetMenu(1)];
                // Follows the items the terminal offers; a destination stored behind them cannot
                // be taken. The second limit keeps the index inside the array whatever the count
                // says.
                for (int i = 0; i < m.itemCount && i < kItemCount; ++i) visit(m.itemNext[i]);
                visit(m.escTarget);
            }
        }
    }

    // `what` leads to `code`: "Esc", "Next" or "item 3".
    void checkTarget(const Place& place, std::string path, const std::string& what,
                     TargetCode code) {
        if (code == kTargetMain) return;
        // Must come before the two branches below, which use the code as an array index. They can
        // then assume a form or a menu.
        if (code > kLastTarget) {
            add("K102", place, std::move(path),
                what + " leads to code " + num(code) +
                    ", which is neither the main menu nor a form or menu: "
                    "the terminal cannot follow it");
        } else if (code <= kFormCount) {
            // Asks the cleaned copy, so the form is judged by the lines left after the download.
            if (isEmptyForm(t_.forms[code - 1]))
                add("K103", place, std::move(path),
                    what + " leads to form " + num(code) +
                        ", which is empty: the terminal shows a blank screen "
                        "there");
        } else if (t_.menus[code - targetMenu(1)].itemCount == 0) {
            // Subtracting the number of forms turns the code into the menu's number: with ten
            // forms, code 13 is menu 3.
            add("K104", place, std::move(path),
                what + " leads to menu " + num(code - kFormCount) +
                    ", which has no items: the terminal shows an empty menu "
                    "with nothing to choose");
        }
    }

    void checkMenu(int n) {
        const MenuRecord& m = t_.menus[n - 1];
        // The limit protects the loops below, which use count as a bound for arrays of kItemCount
        // entries.
        const int count = std::min<int>(m.itemCount, kItemCount);
        const std::string place = menuPlace(n);

        // The caption takes a row of its own. On a screen of 8 rows, 8 items fit without a caption
        // but need 9 with one.
        const int rows = count + (m.captionOn ? 1 : 0);
        if (rows > kScreenRows) {
            add("K105", menuAt(n), place,
                "menu " + num(n) + " needs " + num(rows) + " rows (" +
                    (m.captionOn ? "its caption and " : "") + num(count) +
                    " items), but the screen has " + num(kScreenRows) +
                    ": not all of them can be seen at once");
        }

        // The terminal offers items 1 to the number of named items, wherever the names are.
        for (int i = count; i < kItemCount; ++i) {
            // With names in items 1 and 3 the count is 2, so the terminal offers items 1 and 2.
            // Item 3 is named but lies behind the count and gets K106, with item 2 as the blank
            // one.
            if (!isNamed(m, i)) continue;
            int blank = 0;
            while (blank < i && isNamed(m, blank))
                ++blank;  // a blank item lies before i, or i would count
            add("K106", itemAt(n, i + 1), menuItemPlace(n, i + 1),
                "item " + num(i + 1) + " " + quoteText(slotText(m.itemName[i])) +
                    " cannot be chosen: item " + num(blank + 1) +
                    " before it is blank, and the terminal offers only " +
                    (count == 1 ? "item 1" : "items 1 to " + num(count)) + ", item " +
                    num(blank + 1) + " as an empty row");
        }

        // A menu without items is already reported where it is reached from.
        if (!reached_[targetMenu(n)] || count == 0) return;
        // From here on only menus that can be reached matter, whereas the row and blank-item
        // checks above apply to every menu.
        checkTarget(menuAt(n, "esc"), place + ".escTarget", "Esc", m.escTarget);
        for (int i = 0; i < count; ++i)
            checkTarget(itemAt(n, i + 1, "next"), menuItemPlace(n, i + 1) + ".itemNext",
                        "item " + num(i + 1), m.itemNext[i]);
    }

    void checkForm(int n) {
        // This is the cleaned copy. The reached_ test below can use n directly because a form's
        // number is also its destination code.
        const FormRecord& f = t_.forms[n - 1];
        const std::string place = formPlace(n);
        // An empty form is already reported where it is reached from.
        if (reached_[n] && !isEmptyForm(f)) {
            // The form has lines, or it would count as empty, but none of them is an input line.
            if (f.lastInputLine == 0) {
                add("K107", formAt(n), place,
                    "form " + num(n) +
                        " can be reached but has no input line: nothing "
                        "can be typed on it, and ENTER counts a record with no data "
                        "and goes on to its Next destination");
            }
            checkTarget(formAt(n, "esc"), place + ".escTarget", "Esc", f.escTarget);
            checkTarget(formAt(n, "next"), place + ".nextTarget", "Next", f.nextTarget);
        }

        // The line types are read from the untouched design here. In t_ the surplus lines of a
        // large-font form are already nil, so K108 could never be found there.
        const FormRecord& stored = original_.forms[n - 1];
        if (stored.font) {
            for (int i = lineCount(stored.font); i < kLineCount; ++i) {
                if (stored.dataType[i] == kTypeNil) continue;
                add("K108", lineAt(n, i + 1, "type"), formLinePlace(n, i + 1),
                    "form " + num(n) + " uses the large font, which shows " +
                        num(lineCount(stored.font)) + " lines: line " + num(i + 1) + " (" +
                        typeName(stored.dataType[i]) +
                        ") is cleared to nil when the design is downloaded");
            }
        }

        // Runs for forms that cannot be reached as well. It gets the cleaned form, so a line
        // reported as cleared above draws no further findings.
        for (int i = 0; i < kLineCount; ++i) checkLine(n, f, i);
    }

    void checkLine(int n, const FormRecord& f, int i) {
        const std::uint8_t type = f.dataType[i];
        if (type == kTypeNil) return;
        const std::string line = formLinePlace(n, i + 1) + ".";

        if (type == kTypeExtension) {
            int base = i - 1;
            while (base >= 0 && f.dataType[base] == kTypeExtension) --base;
            if (base < 0) {
                add("K109", lineAt(n, i + 1, "type"), line + "dataType",
                    "line " + num(i + 1) +
                        " is an extension, but there is no input line "
                        "above it to continue: it stays empty on the "
                        "terminal");
            } else if (!takesInput(f.dataType[base])) {
                add("K110", lineAt(n, i + 1, "type"), line + "dataType",
                    "line " + num(i + 1) + " is an extension of line " + num(base + 1) + ", a " +
                        typeName(f.dataType[base]) +
                        " line that takes no input: nothing spills over onto it, so it stays "
                        "empty on the terminal");
            }
            return;  // an extension has no prompt, lookup field or codes of its own
        }

        const std::string_view prompt = slotText(f.prompt[i]);
        // The limit depends on the font of the form, so changing the font alone can bring K111 up
        // or make it go away.
        const int width = lineWidth(f.font);
        if (static_cast<int>(prompt.size()) > width) {
            add("K111", lineAt(n, i + 1, "prompt"), line + "prompt",
                "the prompt " + quoteText(prompt) + " has " + num(static_cast<int>(prompt.size())) +
                    " characters, but a line of the " + fontName(f.font) + " font holds " +
                    num(width) + ": the terminal shows only the first " + num(width) +
                    (countsAsInputLine(type) ? ", with no room left beside it for the data" : ""));
        }

        checkLineLookup(n, f, i);

        // Shared by prefix and suffix. The slot is taken as a reference to an array so that its
        // size of 10 is kept; a pointer would lose it. The three names serve the message, the data
        // path and the place in that order.
        auto checkCodeList = [&](std::uint8_t flag, const char(&slot)[10], const char* name,
                                 const char* field, const char* key) {
            // With the flag off the stored text is not used, so leftovers in the slot are not
            // reported.
            if (!flag) return;
            const std::string_view text = slotText(slot);
            const std::string_view big = numberAbove255(text);
            if (big.empty()) return;
            add("K112", lineAt(n, i + 1, key), line + field,
                std::string("the ") + name + " code list " + quoteText(text) + " holds " +
                    std::string(big) +
                    ", which is above 255 and no character code: the download "
                    "sends the codes before it as characters and the rest of "
                    "the list as plain text, so records get a wrong " +
                    name);
        };
        checkCodeList(f.prefixFlag[i], f.prefixCode[i], "prefix", "prefixCode", "prefix_code");
        checkCodeList(f.suffixFlag[i], f.suffixCode[i], "suffix", "suffixCode", "suffix_code");

        // A text as long as the slot leaves no room for an end mark, which is what K113 reports.
        // The sizeof gives the slot's size because leadingCode[i] is an array.
        const std::string_view leading = slotText(f.leadingCode[i]);
        if (f.leadingFlag[i] && leading.size() == sizeof f.leadingCode[i]) {
            add("K113", lineAt(n, i + 1, "leading_code"), line + "leadingCode",
                "the leading code " + quoteText(leading) + " fills all " +
                    num(static_cast<int>(leading.size())) +
                    " places of its slot and leaves no end mark: the terminal may read on past "
                    "it, and scans that do start with it can be refused as a wrong leading code");
        }
    }

    // The tests go from the code to the file, to its definition, to its field, and each relies on
    // the one before. The first that fails ends the check, so a line gets one lookup finding at
    // most.
    void checkLineLookup(int n, const FormRecord& f, int i) {
        const std::uint8_t code = f.lineLookup[i];
        if (code == 0) return;
        const std::string place = formLinePlace(n, i + 1) + ".lineLookup";
        const Place at = lineAt(n, i + 1, "lookup_field");
        const std::string_view label = codes::label(codes::kLineLookup, code);
        if (label.empty()) {
            add("K114", at, place,
                "lookup code " + num(code) +
                    " names no lookup field: the terminal finds nothing for the line");
            return;
        }
        // The label test has limited the code to 1 to 24, so this gives 1 to 8 whatever the sign:
        // 24 becomes 23 % 8 + 1 = 8. The sign does not matter for whether the field exists.
        const int field = (code - 1) % 8 + 1;  // "field k", "-field k", "+field k"
        const std::string uses = "the line uses " + quoteText(label) + " of ";
        // Both ends are tested before lookupFile - 1 is used as an index below.
        if (f.lookupFile == 0 || f.lookupFile > kLookupCount) {
            add("K115", at, place,
                uses +
                    "a lookup file, but the form has no lookup file chosen: the "
                    "terminal has nothing to take the field from");
            return;
        }
        const LookupDefinition& d = t_.lookups[f.lookupFile - 1];
        const std::string file = "lookup file " + num(f.lookupFile);
        // Comes before the field test, because for an undefined file the message about missing
        // fields would hide the real cause.
        if (!isLookupDefined(d)) {
            add("K116", at, place,
                uses + file +
                    ", which is not defined (its member length or number of fields "
                    "is 0): the terminal finds nothing for the line");
        } else if (field > d.fieldCount) {
            add("K117", at, place,
                uses + file + ", which has only " + fields(d.fieldCount) +
                    ": the terminal finds nothing for the line");
        }
    }

    void checkLookup(int n) {
        const LookupDefinition& d = t_.lookups[n - 1];
        // Limited to 8, the most fields a lookup code can name, which also bounds the loops below.
        const int count = std::min<int>(d.fieldCount, 8);
        const std::string place = lookupPlace(n);

        // A nonzero delimiter means fields of varying length, so their maximum lengths are added
        // up; zero means fixed positions, where offsets count instead.
        if (t_.extra.delimiter[n - 1] != 0) {
            if (count == 0) {
                add("K118", lookupAt(n, "number_of_fields"), place + ".fieldCount",
                    "the file is set to delimited fields but has no fields: its member "
                    "length is 0, so it counts as not defined and the terminal cannot use it");
                return;
            }
            // The fields at their maximum lengths with one delimiter between each two.
            int length = count - 1;
            // Three fields of 100, 100 and 60 give 2 delimiters plus 260 characters, 262 in all,
            // and so K119.
            for (int k = 0; k < count; ++k) length += d.fieldLength[k];
            if (length > kMaxMemberLength) {
                add("K119", lookupAt(n, "lengths"), place,
                    "the fields at their maximum lengths, with a delimiter between "
                    "each two, take " +
                        num(length) + " characters, more than the " + num(kMaxMemberLength) +
                        " a member can hold: the member length is cut to " + num(kMaxMemberLength) +
                        " and the last fields do not fit");
            }
        } else {
            // A fixed-length file without fields is taken as unused and gets no finding, not even
            // for its key.
            if (count == 0) return;
            for (int k = 0; k < count; ++k) {
                // Offsets count characters from 1. Offset 5 with length 4 covers 5 to 8, which
                // fits a member of 8 but not one of 7. A field of length 0 covers nothing and is
                // skipped.
                const int first = d.fieldOffset[k];
                const int last = first + d.fieldLength[k] - 1;
                if (d.fieldLength[k] == 0 || last <= d.memberLength) continue;
                const std::string takes =
                    "field " + num(k + 1) + " takes characters " + num(first) + " to " + num(last);
                // With length 0 every field that has characters runs past the end, so the message
                // names the missing length as the cause.
                if (d.memberLength == 0)
                    add("K120", lookupAt(n, "member_length"), place + ".memberLength",
                        "the member length is 0, but " + takes +
                            ": the file counts as not defined and the terminal cannot use it");
                else
                    add("K120", lookupAt(n, "member_length"), place + ".memberLength",
                        "members are " + num(d.memberLength) + " characters long, but " + takes +
                            ": the field runs past the end of each member");
                // One finding per file is enough, since it concerns the member length all fields
                // share; the field named is the first that does not fit.
                break;
            }
        }

        // The key is stored from 0 and shown from 1: a stored 2 in a file with 2 fields is
        // reported as field 3. Count is at least 1 here, as both branches above return on 0.
        if (d.keyField >= count) {
            add("K121", lookupAt(n, "key_field"), place + ".keyField",
                "the key is field " + num(d.keyField + 1) + ", but the file has only " +
                    fields(count) + ": the terminal cannot find any member by its key");
        }

        if (t_.extra.delimiter[n - 1] != 0) return;  // delimited fields follow one another
        // Compares each pair once and reports it at the later field, so a field that overlaps two
        // earlier ones gets two findings.
        for (int k = 1; k < count; ++k) {
            for (int j = 0; j < k; ++j) {
                if (d.fieldLength[k] == 0 || d.fieldLength[j] == 0) continue;
                const int kFirst = d.fieldOffset[k], kLast = kFirst + d.fieldLength[k] - 1;
                const int jFirst = d.fieldOffset[j], jLast = jFirst + d.fieldLength[j] - 1;
                // Both ends belong to the field, so touching the same character counts: 1 to 5 and
                // 5 to 8 overlap, 1 to 4 and 5 to 8 do not.
                if (kFirst > jLast || jFirst > kLast) continue;
                add("K122", lookupAt(n, "offsets", k + 1), lookupFieldPlace(n, k + 1),
                    "field " + num(k + 1) + " (characters " + num(kFirst) + " to " + num(kLast) +
                        ") overlaps field " + num(j + 1) + " (characters " + num(jFirst) + " to " +
                        num(jLast) + "): both fields show the characters they share");
            }
        }
    }

    void checkPassword() {
        // An empty password passes, because all_of is true for an empty range. Comparing with '0'
        // and '9' also works for negative char values, which std::isdigit must not be given.
        const std::string_view password = slotText(t_.password);
        if (std::all_of(password.begin(), password.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return;
        // The password itself is never printed.
        add("K123", top("password"), "password",
            "the password holds characters other than digits: the terminal's password prompt "
            "is meant for up to 10 digits, and other characters may not be possible to type "
            "there (letters are sent in capitals)");
    }

    // The design as stored, needed for what the cleaning removes from the copy.
    const ApplicationTemplate& original_;
    ApplicationTemplate t_;
    // Indexed by destination code, hence one entry more than the highest code.
    std::array<bool, kLastTarget + 1> reached_{};
    std::vector<Finding> out_;
};

}  // namespace

// The caller's design is not changed, since all preparation happens on the Checker's copy. An
// empty result means that none of the checks applied.
std::vector<Finding> checkDesign(const ApplicationTemplate& t) {
    return Checker(t).run();
}

// Warnings alone give false, and so does an empty list.
bool hasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

std::string_view severityName(Severity s) {
    return s == Severity::Error ? "error" : "warning";
}

// The span points at a table that lasts as long as the program, so callers may keep it.
std::span<const CheckCode> designCheckCodes() {
    return kCodes;
}

// A place with a file is shown as file and line, "name:12", or as the bare name when there is no
// line number. The Checker's own places go on to the wording below.
std::string placeText(const Place& p) {
    if (!p.file.empty()) return p.sub > 0 ? p.file + ":" + num(p.sub) : p.file;
    std::string words = p.key;  // the key as the diff names it: "prefix code"
    std::replace(words.begin(), words.end(), '_', ' ');
    const std::string table = terms::placeOf(p.section, p.element, p.sub);
    // Either half may be missing: a place outside the tables gives just its key, a whole form or
    // menu just its table words, and the colon appears when both are there.
    if (table.empty()) return words;
    return words.empty() ? table : table + ": " + words;
}

// Gives file, place, severity, text and the code in brackets on one line. The file name comes from
// the caller and is separate from a file held in the place.
std::string formatFinding(std::string_view file, const Finding& f) {
    return std::string(file) + ": " + placeText(f.place) + ": " +
           std::string(severityName(f.severity)) + ": " + f.text + " [" + f.code + "]";
}

// Codes have to match exactly, and one that occurs in no finding has no effect. The remaining
// findings keep their order. Errors can be removed too, so call this before hasErrors() if ignored
// codes should not count.
void ignoreCodes(std::vector<Finding>& findings, const std::vector<std::string>& codes) {
    std::erase_if(findings, [&](const Finding& f) {
        return std::find(codes.begin(), codes.end(), f.code) != codes.end();
    });
}

}  // namespace kesta::check
