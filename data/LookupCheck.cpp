/*
 * Checks the content of a lookup file line by line and returns findings ordered by line. Each line
 * goes through three steps: its line end, its bytes and, when there is a usable definition, its
 * fields and key. Without a definition the first two steps still run. The checker carries state
 * from line to line, namely the first line end seen, the keys met so far and flags for what is
 * reported once per file, so one Checker serves one run.
 */
#include "data/LookupCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "data/DataFile.h"
#include "data/TerminalText.h"
#include "link/LookupLines.h"

namespace kesta::data {
namespace {

using check::Severity;

// Both the list given out by lookupCheckCodes and the source of each finding's severity. A code
// passed to Checker::add needs an entry here.
constexpr check::CheckCode kCodes[] = {
    {"K201", Severity::Error,
     "the lookup file cannot be checked against its definition, which is not usable"},
    {"K202", Severity::Warning, "the lines end with CR alone"},
    {"K203", Severity::Warning, "the line ends differ from those of the lines before"},
    {"K204", Severity::Error, "a line is too long for the terminal to take"},
    {"K205", Severity::Error, "a line holds a byte the terminal cannot show"},
    {"K206", Severity::Warning, "a line holds text in UTF-8"},
    {"K207", Severity::Error, "a line is not as long as a fixed-length member"},
    {"K208", Severity::Error, "a line does not have the definition's number of fields"},
    {"K209", Severity::Error, "a field is longer than its maximum length"},
    {"K210", Severity::Error, "a member's key is empty"},
    {"K211", Severity::Error, "a member's key is the key of an earlier line too"},
};

Severity severityOf(std::string_view code) {
    for (const check::CheckCode& c : kCodes)
        if (c.code == code) return c.severity;
    return Severity::Error;  // not reached: every code used is in the table
}

std::string num(std::size_t v) {
    return std::to_string(v);
}

std::string quoted(std::string_view latin1) {
    return quotedValue(latin1ToUtf8(latin1));
}

enum class LineEnd { None, Cr, Lf, CrLf };

std::string_view endName(LineEnd e) {
    switch (e) {
        case LineEnd::Cr: return "CR alone";
        case LineEnd::Lf: return "LF alone";
        case LineEnd::CrLf: return "CR LF";
        case LineEnd::None: break;
    }
    return "nothing";
}

// The end of a line is the index of its first line end byte, or past the content when the last
// line has none. In "A\r\n" the end is 1, and the LF after the CR makes it CrLf.
LineEnd endOf(std::string_view content, const link::LookupLine& line) {
    if (line.end >= content.size()) return LineEnd::None;
    if (content[line.end] == '\n') return LineEnd::Lf;
    return line.end + 1 < content.size() && content[line.end + 1] == '\n' ? LineEnd::CrLf
                                                                          : LineEnd::Cr;
}

// Gives one part more than there are delimiters: "A,,B" gives "A", "" and "B", and an empty line
// gives one empty part. The parts are views into the line.
std::vector<std::string_view> splitFields(std::string_view line, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(delimiter, start);
        parts.push_back(line.substr(start, at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

class Checker {
public:
    Checker(std::string_view content, const LookupFormat* format)
        : content_(content), format_(format) {}

    std::vector<LookupFinding> run() {
        if (format_) {
            if (Status usable = usableFormat(*format_, false); !usable.ok()) {
                add("K201", 0,
                    "the file cannot be checked against " + format_->name() + ": " +
                        usable.reason());
                // An unusable definition costs only the member checks; from here on the file is
                // treated as if none had been given, including the tab as its separator.
                format_ = nullptr;
            }
        }
        const auto lines = link::splitLookupLines(content_);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            checkEnd(n, endOf(content_, lines[i]));
            checkBytes(n, lines[i].data);
            if (format_) checkMember(n, lines[i].data);
        }
        // True only if every line end in the file is a CR alone; one of another kind makes it the
        // business of K203.
        if (ends_ > 0 && ends_ == crAlone_)
            add("K202", 1,
                "the lines end with CR alone: the terminal gets them right, but most programs "
                "on this system show the whole file as one line; save it with CR LF line ends");
        std::stable_sort(out_.begin(), out_.end(),
                         [](const auto& a, const auto& b) { return a.line < b.line; });
        // Moves the member out instead of copying it, which leaves the checker spent.
        return std::move(out_);
    }

private:
    void add(std::string_view code, int line, std::string text) {
        out_.push_back({std::string(code), line, severityOf(code), std::move(text)});
    }

    void checkEnd(int n, LineEnd end) {
        // A last line without an end is normal and counts neither as an end nor as a mix.
        if (end == LineEnd::None) return;
        ++ends_;
        if (end == LineEnd::Cr) ++crAlone_;
        if (firstEnd_ == LineEnd::None) {
            firstEnd_ = end;
        } else if (end != firstEnd_ && !mixedNoted_) {
            // Reported once, at the first line that differs from the first end seen. In a file
            // that alternates, nearly every line would otherwise be a finding.
            mixedNoted_ = true;
            add("K203", n,
                "the line ends with " + std::string(endName(end)) + ", the lines before it with " +
                    std::string(endName(firstEnd_)) +
                    ": mixed line ends come from pieced-together files, so check that no "
                    "member was split or joined; save the file with CR LF line ends");
        }
    }

    // A delimiter is not shown but splits the member, so it may be any byte: the definition's,
    // or without one the tab, the only control character a delimited file is likely to use.
    // -1 for a fixed-length file, which has none.
    int separator() const {
        if (!format_) return '\t';
        return format_->delimited() ? format_->delimiter : -1;
    }

    void checkBytes(int n, std::string_view data) {
        if (data.size() > link::kLookupLineMax)
            add("K204", n,
                "the line is " + num(data.size()) + " bytes long, more than the " +
                    num(link::kLookupLineMax) + " the terminal takes in one line");
        for (std::size_t k = 0; k < data.size(); ++k) {
            const auto byte = static_cast<std::uint8_t>(data[k]);
            // The comparison is between ints, so the -1 of a fixed-length file matches no byte.
            if (terminalShows(byte) || byte == separator()) continue;
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            add("K205", n,
                std::string("byte ") + code + " (character " + num(k + 1) +
                    ") is not a character the terminal can show");
            // The first such byte is enough for a line; the next line is looked at afresh.
            break;
        }
        // Reported once per file, as text in UTF-8 is likely to fill many lines. K205 is
        // independent of it and may name a byte of the same line.
        if (!utf8Noted_ && hasUtf8Sequence(data)) {
            utf8Noted_ = true;
            add("K206", n,
                "the line holds text in UTF-8, which the terminal shows as other characters "
                "(it takes one byte per character, in Latin-1); kesta-cli lookup-build writes "
                "Latin-1");
        }
    }

    void checkMember(int n, std::string_view data) {
        const LookupFormat& f = *format_;
        const std::size_t count = f.fields.size();
        std::string_view key;
        if (!f.delimited()) {
            if (data.size() != static_cast<std::size_t>(f.memberLength))
                add("K207", n,
                    "the line is " + num(data.size()) + " characters long, but the members of " +
                        f.name() + " are " + num(f.memberLength));
            const LookupFieldLayout& k = f.fields[f.keyField];
            // A line that ends before the key field leaves the key empty, to be reported below;
            // substr would throw for a start beyond the end. With the key at offset 11, a line of
            // 10 characters has no key, and one of 12 gives the two characters it has.
            if (static_cast<std::size_t>(k.offset) <= data.size())
                key = data.substr(k.offset - 1, k.length);
        } else {
            const auto parts = splitFields(data, static_cast<char>(f.delimiter));
            const std::string delimiter = terminalShows(f.delimiter)
                                              ? quoted(std::string(1, char(f.delimiter)))
                                              : "code " + num(f.delimiter);
            if (parts.size() != count)
                add("K208", n,
                    "the line has " + num(parts.size()) + " field" +
                        (parts.size() == 1 ? "" : "s") + " separated by " + delimiter + ", but " +
                        f.name() + " has " + num(count));
            // Compares only the fields that both the line and the definition have, so neither list
            // is read past its end.
            for (std::size_t k = 0; k < std::min(count, parts.size()); ++k) {
                if (parts[k].size() > static_cast<std::size_t>(f.fields[k].length))
                    add("K209", n,
                        "field " + num(k + 1) + " is " + num(parts[k].size()) +
                            " characters long, but holds at most " + num(f.fields[k].length));
            }
            // A line too short to reach the key has fewer fields than the definition, so K208 has
            // been reported already and an empty key would only repeat it.
            if (static_cast<std::size_t>(f.keyField) >= parts.size()) return;
            key = parts[f.keyField];
        }
        // Returning here keeps blank keys out of the map, so several of them are not reported as
        // repeats.
        if (key.find_first_not_of(' ') == std::string_view::npos) {
            add("K210", n,
                "the key (field " + num(f.keyField + 1) +
                    ") is empty: the terminal cannot find this member by it");
            return;
        }
        // The key is copied as it stands in the line, trailing blanks included. The first line
        // with a key keeps the entry, so later repeats all refer to it.
        const auto [first, added] = keys_.emplace(std::string(key), n);
        if (!added)
            add("K211", n,
                "the key " + quoted(key.substr(0, key.find_last_not_of(' ') + 1)) +
                    " is already the key of line " + num(first->second) +
                    ": the terminal finds only one of the two members");
    }

    // A view only: the caller's content must stay alive during the run.
    std::string_view content_;
    const LookupFormat* format_;
    std::vector<LookupFinding> out_;
    std::map<std::string, int> keys_;
    LineEnd firstEnd_ = LineEnd::None;
    int ends_ = 0;
    int crAlone_ = 0;
    bool mixedNoted_ = false;
    bool utf8Noted_ = false;
};

}  // namespace

std::vector<LookupFinding> checkLookupFile(std::string_view content, const LookupFormat* format) {
    return Checker(content, format).run();
}

std::span<const check::CheckCode> lookupCheckCodes() {
    // The table lives as long as the program, so the span stays valid.
    return kCodes;
}

check::Finding placedFinding(std::string_view fileName, const LookupFinding& f) {
    check::Place place;
    place.file = std::string(fileName);
    place.sub = f.line;
    // The text is made before place is moved into the finding.
    std::string path = check::placeText(place);
    return {f.code, f.severity, std::move(place), std::move(path), f.text};
}

}  // namespace kesta::data
