// The one rule that splits a lookup file into the lines the terminal gets.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "link/LookupLines.h"

namespace kesta::test {
namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;  // data, offset of its end

// Turns the split lines into plain pairs, which compare with == as a whole and which gtest can
// print when a case fails.
Lines split(std::string_view content) {
    Lines out;
    for (const auto& l : link::splitLookupLines(content)) out.emplace_back(l.data, l.end);
    return out;
}

TEST(LookupLines, CrLfAndCrLfEachEndALine) {
    struct Case {
        const char* name;
        std::string content;
        Lines lines;
    };
    // The offset is where a line's data stops, not where the next line starts: in "ab\nc\r\nd\re"
    // the "d" at 6 ends at 7, and the unterminated "e" ends at 9, the content's size. A line end
    // closing the file adds no empty line after it.
    const std::vector<Case> cases = {
        {"CR LF", "ab\r\nc\r\n", {{"ab", 2}, {"c", 5}}},
        {"LF", "ab\nc\n", {{"ab", 2}, {"c", 4}}},
        {"CR", "ab\rc\r", {{"ab", 2}, {"c", 4}}},
        {"mixed", "ab\nc\r\nd\re", {{"ab", 2}, {"c", 4}, {"d", 7}, {"e", 9}}},
        {"empty lines stay", "\r\n\n\r", {{"", 0}, {"", 2}, {"", 3}}},
        {"LF CR is two ends", "a\n\rb", {{"a", 1}, {"", 2}, {"b", 4}}},
        {"CR CR LF", "a\r\r\n", {{"a", 1}, {"", 2}}},
        {"no end after the last line", "a\r\nb", {{"a", 1}, {"b", 4}}},
        {"empty file", "", {}},
        {"other control bytes are data", "a\tb\x1a\r\n", {{"a\tb\x1a", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.content), c.lines);
    }
}

}  // namespace
}  // namespace kesta::test
