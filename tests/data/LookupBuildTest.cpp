// Building lookup files from CSV: the bytes of both modes, every finding with its CSV line
// and column, the column choice and the definitions that cannot be built from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LookupBuild.h"
#include "data/LookupCheck.h"
#include "tests/data/LookupFixture.h"

using namespace kesta;
using namespace kesta::data;

namespace {

// Expected findings are written in this short form. Lines and columns count from 1, and column 0
// stands for a finding about the whole row, such as {8, 0} for the row with a column too many.
struct Found {
    int line, column;
    std::string text;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors, so a missing, extra or
    // reordered finding fails a test just as a wrong text does.
    bool operator==(const Found&) const = default;
};

// gtest finds this operator through the type's namespace and prints a failed comparison as "3:2:
// the value ..." instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.line << ":" << f.column << ": " << f.text;
}

// The findings are copied in the order the build gave them, without sorting, so the expected lists
// below also fix that order.
std::vector<Found> found(const LookupBuild& b) {
    std::vector<Found> out;
    for (const auto& f : b.findings) out.push_back({f.line, f.column, f.text});
    return out;
}

// Both steps are checked with EXPECT because gtest's ASSERT macros can only be used in functions
// that return void. Tests that expect a refusal call buildLookupFile themselves, since a refusal
// counts as a failure here.
LookupBuild build(const LookupFormat& format, const std::string& csv,
                  const LookupBuildOptions& options) {
    auto table = readCsv(csv);
    EXPECT_TRUE(table.ok()) << table.reason();
    auto b = buildLookupFile(format, *table, options);
    EXPECT_TRUE(b.ok()) << b.reason();
    // After a refusal the caller gets an empty build, so its own comparisons fail too, but nothing
    // is read from a result that is not there.
    return b.ok() ? *b : LookupBuild{};
}

LookupBuildOptions options(bool header, std::string columns = {}, bool strict = false) {
    LookupBuildOptions o;
    o.header = header;
    o.columns = std::move(columns);
    o.strict = strict;
    return o;
}

// The last line gets its CR LF as well, so a comparison with this text also demands that the built
// file ends with a line end.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// One row of each fault, for both modes.
const std::string kFixedCsv =
    "Code,Name,Price\r\n"             // 1: the header
    "A100,Bolt M6,0.10\r\n"           // 2
    "A101,Washer stainless,0.05\r\n"  // 3: name too long
    ",Nut,0.20\r\n"                   // 4: no key
    "A100,Screw,0.30\r\n"             // 5: the key of line 2
    "A102,Caf\xE2\x82\xAC,1.00\r\n"   // 6: a euro sign
    "A103,Pin\r\n"                    // 7: no price column
    "A104,Clip,0.01,spare\r\n"        // 8: a column too many
    ",,\r\n"                          // 9: an empty row
    "A105,\"Tab\there\",1\r\n";       // 10: a tab
// There is no header here, so a row's line number is its member number. The lines end with LF
// alone, yet the file built from them is expected with CR LF: the line ends of the output do not
// follow the CSV.
const std::string kDelimitedCsv =
    "A100,Bolt M6,10\n"          // 1
    "A101,Washer stainless,5\n"  // 2: name too long
    ",Nut,20\n"                  // 3: no key
    "A100,Screw,30\n"            // 4: the key of line 1
    "A102,Caf\xE2\x82\xAC,1\n"   // 5: a euro sign
    "A103,Pin\n"                 // 6: no quantity
    "A104,\"Bolt, M8\",5\n"      // 7: the delimiter in a value
    "A105,Clip,1000\n";          // 8: quantity too long
}  // namespace

TEST(LookupBuild, FixedLengthPadsEveryFieldAtItsOffsetAndReportsWhatDoesNotFit) {
    const LookupBuild b = build(test::fixedFormat(), kFixedCsv, options(true));
    // Each member has 6 + 10 + 4 = 20 characters. "Washer stainless" is cut to 10, so 0.05 still
    // starts at character 17. The three UTF-8 bytes of the euro sign become a single ?, so "Caf?"
    // is padded as 4 characters. Rows with an empty or repeated key are written all the same.
    EXPECT_EQ(b.bytes, crlf({
                           "A100  Bolt M6   0.10",
                           "A101  Washer sta0.05",
                           "      Nut       0.20",
                           "A100  Screw     0.30",
                           "A102  Caf?      1.00",
                           "A103  Pin           ",
                           "A104  Clip      0.01",
                           "A105  Tab?here  1   ",
                       }));
    EXPECT_EQ(b.members, 8);
    const std::vector<Found> expected = {
        {3, 2,
         "the value \"Washer stainless\" is 16 characters long, but field 2 holds 10: cut to "
         "\"Washer sta\""},
        {4, 1, "the key (field 1) is empty: the terminal cannot find this member by it"},
        {5, 1,
         "the key \"A100\" is already the key of line 2: the terminal finds only one of the "
         "two members"},
        {6, 2,
         "the value \"Caf\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the terminal "
         "cannot show (it shows Latin-1); written as ?"},
        {7, 3, "the row has only 2 columns, so field 3 is left empty"},
        {8, 0,
         "the row has 4 columns, but lookup file 1 has 3 fields: the columns after column 3 are "
         "left out here and in every such row (--columns picks columns)"},
        {10, 2,
         "the value \"Tab\\x09here\" holds the control character U+0009, which the terminal "
         "cannot show (it shows Latin-1); written as ?"},
    };
    EXPECT_EQ(found(b), expected);
}

TEST(LookupBuild, DelimitedJoinsTheValuesAndReportsWhatDoesNotFit) {
    // The default options take the first row as a member, without a header, and use the CSV
    // columns in their own order.
    const LookupBuild b = build(test::delimitedFormat(), kDelimitedCsv, {});
    // Values are not padded here. A missing last value still leaves its delimiter, as in
    // "A103,Pin,", so the member keeps three fields. The comma inside "Bolt, M8" is replaced for
    // the same reason: left as it is, that member would have four.
    EXPECT_EQ(b.bytes, crlf({
                           "A100,Bolt M6,10",
                           "A101,Washer stain,5",
                           ",Nut,20",
                           "A100,Screw,30",
                           "A102,Caf?,1",
                           "A103,Pin,",
                           "A104,Bolt? M8,5",
                           "A105,Clip,100",
                       }));
    // The lengths that count are 6, 12 and 3. The name that was cut to 10 characters in the
    // fixed-length file keeps 12 here, "Washer stain", and the quantity 1000 loses its last digit.
    const std::vector<Found> expected = {
        {2, 2,
         "the value \"Washer stainless\" is 16 characters long, but field 2 holds 12: cut to "
         "\"Washer stain\""},
        {3, 1, "the key (field 1) is empty: the terminal cannot find this member by it"},
        {4, 1,
         "the key \"A100\" is already the key of line 1: the terminal finds only one of the two "
         "members"},
        {5, 2,
         "the value \"Caf\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the terminal "
         "cannot show (it shows Latin-1); written as ?"},
        {6, 3, "the row has only 2 columns, so field 3 is left empty"},
        {7, 2,
         "the value \"Bolt, M8\" holds the delimiter \",\", which would split it into two "
         "fields; written as ?"},
        {8, 3, "the value \"1000\" is 4 characters long, but field 3 holds 3: cut to \"100\""},
    };
    EXPECT_EQ(found(b), expected);
}

TEST(LookupBuild, LatinOneCharactersGoOutAsSingleBytes) {
    // "é" read from UTF-8 and from Latin-1 both become the one byte 0xE9.
    for (const std::string csv : {"A1,Caf\xC3\xA9,1\r\n", "A1,Caf\xE9,1\r\n"}) {
        // The second text is not valid UTF-8, because 0xE9 would have to be followed by
        // continuation bytes and a comma follows instead. It can only give the expected result
        // when it is read as Latin-1.
        const LookupBuild b = build(test::delimitedFormat(), csv, {});
        EXPECT_EQ(b.bytes, "A1,Caf\xE9,1\r\n");
        EXPECT_TRUE(b.findings.empty());
    }
}

TEST(LookupBuild, StrictWordingSaysNothingIsChanged) {
    // Strict does not make the build refuse: build() still expects a result, and the faults come
    // back as findings. Only their wording differs, without "cut to" and "written as ?" at the
    // end.
    const LookupBuild b = build(test::delimitedFormat(), "A1,Washer stainless,\xE2\x82\xAC\r\n",
                                options(false, {}, true));
    const std::vector<Found> expected = {
        {1, 2, "the value \"Washer stainless\" is 16 characters long, but field 2 holds 12"},
        {1, 3,
         "the value \"\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the terminal cannot "
         "show (it shows Latin-1)"},
    };
    EXPECT_EQ(found(b), expected);
}

TEST(LookupBuild, ColumnsArePickedByNumberOrByHeaderName) {
    const std::string csv = "Qty,Code,Name\r\n5,A1,Bolt\r\n";
    struct Case {
        std::string columns;
        bool header;
        std::string bytes;
    };
    // The place in the list is the field and the entry is the CSV column. With "2,3,1", field 1
    // takes column 2 (Code), field 2 column 3 (Name) and field 3 column 1 (Qty). A blank entry or
    // a column beyond the row leaves the field empty, but its delimiter is still written.
    const std::vector<Case> cases = {
        {"2,3,1", false, "Code,Name,Qty\r\nA1,Bolt,5\r\n"},  // the header as a row
        {"Code,Name,Qty", true, "A1,Bolt,5\r\n"},
        {" code , NAME ,qty", true, "A1,Bolt,5\r\n"},  // blanks around, case aside
        {"2,,1", true, "A1,,5\r\n"},                   // field 2 left blank
        {"2,3,7", true, "A1,Bolt,\r\n"},               // a column no row has
    };
    for (const Case& c : cases) {
        auto table = readCsv(csv);
        auto b = buildLookupFile(test::delimitedFormat(), *table, options(c.header, c.columns));
        // ASSERT ends the test at the first refused case, because the next line reads the result.
        ASSERT_TRUE(b.ok()) << c.columns << ": " << b.reason();
        EXPECT_EQ(b->bytes, c.bytes) << c.columns;
    }
}

TEST(LookupBuild, RefusesColumnsThatDoNotMatchTheFields) {
    // The table has just two columns, but that is not what is refused: "1,2,3,4" fails because it
    // names more columns than there are fields.
    const std::string csv = "Code,Name\r\nA1,Bolt\r\n";
    struct Case {
        std::string columns;
        bool header;
        std::string reason;
    };
    // Column numbers start at 1, so 0 is refused. A blank entry is accepted for other fields, as
    // "2,,1" shows in the test before, but not for the key. A name can only be looked up in a
    // header row, so "Code" fails without one even though the first row holds that word.
    const std::vector<Case> cases = {
        {"1,2", true, "--columns names 2 columns, but lookup file 2 has 3 fields"},
        {"1,2,3,4", true, "--columns names 4 columns, but lookup file 2 has 3 fields"},
        {"Code,Price,Name", true,
         "--columns: no column of the header row is named \"Price\" (the header row holds "
         "\"Code\", \"Name\")"},
        {"Code,Name,1", false,
         "--columns: \"Code\" is a name, and names need the header row (--header)"},
        {"0,1,2", false, "--columns: 0 is not a column number"},
        {",1,2", false, "--columns leaves the key (field 1) without a column"},
    };
    for (const Case& c : cases) {
        auto table = readCsv(csv);
        auto b = buildLookupFile(test::delimitedFormat(), *table, options(c.header, c.columns));
        ASSERT_FALSE(b.ok()) << c.columns;
        EXPECT_EQ(b.reason(), c.reason) << c.columns;
    }
}

TEST(LookupBuild, RefusesDefinitionsThatCannotTakeSeparateValues) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing and convert
        // to it.
        void (*change)(ApplicationTemplate&);
        int file;
        std::string reason;
    };
    // Indexes in the design start at 0 and the messages count from 1: lookups[0] is file 1, and
    // keyField 3 is field 4. Field 3 with length 5 takes 17 to 17 + 5 - 1 = 21. Field 2 moved to 5
    // shares characters 5 and 6 with field 1. The longest delimited member is 6 + 250 + 3 plus two
    // delimiters, 261.
    const std::vector<Case> cases = {
        {"not defined", [](ApplicationTemplate&) {}, 3,
         "lookup file 3 has no fields on the Lookup page"},
        {"key beyond the fields", [](ApplicationTemplate& t) { t.lookups[0].keyField = 3; }, 1,
         "the key of lookup file 1 is field 4, but it has only 3 fields"},
        {"key of length 0", [](ApplicationTemplate& t) { t.lookups[1].fieldLength[0] = 0; }, 2,
         "the key of lookup file 2 (field 1) has length 0, so no member could be found by it"},
        {"member length 0", [](ApplicationTemplate& t) { t.lookups[0].memberLength = 0; }, 1,
         "the member length of lookup file 1 is 0"},
        {"field past the member", [](ApplicationTemplate& t) { t.lookups[0].fieldLength[2] = 5; },
         1,
         "field 3 of lookup file 1 takes characters 17 to 21, outside its members of 20 "
         "characters"},
        {"overlap", [](ApplicationTemplate& t) { t.lookups[0].fieldOffset[1] = 5; }, 1,
         "fields 1 and 2 of lookup file 1 overlap, so one value would overwrite the other"},
        {"delimited too long for a line",
         [](ApplicationTemplate& t) { t.lookups[1].fieldLength[1] = 250; }, 2,
         "the fields of lookup file 2 at their longest, with a delimiter between each two, take "
         "261 characters, more than the 253 a line can carry"},
        {"delimiter a line end", [](ApplicationTemplate& t) { t.extra.delimiter[1] = 13; }, 2,
         "the delimiter of lookup file 2 is a line end (code 13), which would split every "
         "member into lines"},
    };
    // One good row with three values serves every case, so a refusal can only come from the
    // changed definition.
    auto table = readCsv("A1,Bolt,1\r\n");
    for (const Case& c : cases) {
        // Each case starts from a fresh design; otherwise the change of one case would carry over
        // into the next and another reason could come first.
        ApplicationTemplate t = test::lookupDesign();
        c.change(t);
        // lookupFormat takes a faulty definition without complaint, and the refusal is expected
        // from buildLookupFile.
        auto b = buildLookupFile(lookupFormat(t, c.file), *table, {});
        ASSERT_FALSE(b.ok()) << c.name;
        EXPECT_EQ(b.reason(), c.reason) << c.name;
    }
}

TEST(LookupBuild, DelimitedLayoutIsWorkedOutFromTheLengths) {
    // Offsets and member length as stored do not matter for a delimited file.
    ApplicationTemplate t = test::lookupDesign();
    // The same 0 makes a fixed-length file impossible to build from, as the test above shows.
    t.lookups[1].memberLength = 0;
    const LookupFormat f = lookupFormat(t, 2);
    // The lengths 6, 12 and 3 and two delimiters give 23. Field 2 starts after the key and one
    // delimiter, at 1 + 6 + 1 = 8, and field 3 at 8 + 12 + 1 = 21.
    EXPECT_EQ(f.memberLength, 23);
    EXPECT_EQ(f.fields[1].offset, 8);
    EXPECT_EQ(f.fields[2].offset, 21);
    auto table = readCsv("A1,Bolt,1\r\n");
    auto b = buildLookupFile(f, *table, {});
    ASSERT_TRUE(b.ok()) << b.reason();
    EXPECT_EQ(b->bytes, "A1,Bolt,1\r\n");
}

TEST(LookupBuild, WhatItBuildsPassesTheCheckButForTheKeysItReported) {
    struct Case {
        LookupFormat format;
        std::string csv;
        bool header;
    };
    const std::vector<Case> cases = {{test::fixedFormat(), kFixedCsv, true},
                                     {test::delimitedFormat(), kDelimitedCsv, false}};
    for (const Case& c : cases) {
        const LookupBuild b = build(c.format, c.csv, options(c.header));
        // Members 3 and 4 (CSV lines 4 and 5, or 3 and 4) have no key and a repeated one.
        std::vector<std::string> errors;
        // Only errors are collected, so warnings would not fail this test. The line numbers now
        // belong to the built file, not to the CSV.
        for (const auto& f : checkLookupFile(b.bytes, &c.format))
            if (f.severity == check::Severity::Error)
                errors.push_back(std::to_string(f.line) + ": " + f.text);
        // Both modes share one expected list because their rows come in the same order. Values
        // that were cut or had a character replaced cause no error any more: "Washer sta" fills
        // its 10 characters exactly.
        EXPECT_EQ(errors, (std::vector<std::string>{
                              "3: the key (field 1) is empty: the terminal cannot find this "
                              "member by it",
                              "4: the key \"A100\" is already the key of line 1: the terminal "
                              "finds only one of the two members",
                          }))
            << c.format.name();
    }
}

TEST(LookupBuild, AQuestionMarkDelimiterGetsAnotherStandIn) {
    ApplicationTemplate t = test::lookupDesign();
    // The delimiter at index 1 belongs to lookup file 2.
    t.extra.delimiter[1] = '?';
    auto table = readCsv("A1,Caf\xE2\x82\xAC,1\r\n");
    auto b = buildLookupFile(lookupFormat(t, 2), *table, {});
    ASSERT_TRUE(b.ok()) << b.reason();
    EXPECT_EQ(b->bytes, "A1?Caf_?1\r\n");
    // The count is asserted before the first finding is read by index.
    ASSERT_EQ(b->findings.size(), 1u);
    EXPECT_EQ(b->findings[0].text,
              "the value \"Caf\xE2\x82\xAC\" holds \"\xE2\x82\xAC\" (U+20AC), which the terminal "
              "cannot show (it shows Latin-1); written as _");
}

// A finding is one line of plain text on the user's terminal: a line break, an escape sequence
// or another control character in a value is written as \xHH, never as itself.
TEST(LookupBuild, ControlCharactersInValuesAreWrittenOutInFindings) {
    struct Case {
        std::string csv, finding;
    };
    // A CR LF inside quotes counts as one line break and is shown as \x0A. U+009B has a place in
    // Latin-1 but is a control character, so it is replaced too. Its literal is split before "2J"
    // because a hex escape would otherwise take in the digit 2.
    const std::vector<Case> cases = {
        {"A1,\"two\r\nlines\",1\r\n",
         "the value \"two\\x0Alines\" holds a line break, which the terminal cannot show (it "
         "shows Latin-1); written as ?"},
        {"A1,\x1B[31mred,1\r\n",
         "the value \"\\x1B[31mred\" holds the control character U+001B, which the terminal "
         "cannot show (it shows Latin-1); written as ?"},
        {"A1,del\x7F,1\r\n",
         "the value \"del\\x7F\" holds the control character U+007F, which the terminal cannot "
         "show (it shows Latin-1); written as ?"},
        {"A1,\xC2\x9B"
         "2J,1\r\n",
         "the value \"\\x9B2J\" holds the control character U+009B, which the terminal cannot "
         "show (it shows Latin-1); written as ?"},
    };
    for (const Case& c : cases) {
        // The trace names the CSV text in each failure, including those raised inside build().
        SCOPED_TRACE(c.csv);
        const LookupBuild b = build(test::delimitedFormat(), c.csv, options(false));
        bool seen = false;
        for (const auto& f : b.findings) {
            // The set starts at 0x01 because a zero byte would end the literal. The backslash of a
            // written-out \x1B is ordinary text and passes.
            EXPECT_EQ(f.text.find_first_of("\x01\x02\x03\x04\x05\x06\x07\x08\t\n\v\f\r\x1B\x7F"),
                      std::string::npos)
                << f.text;
            // The expected finding may stand anywhere among the others, so this case does not
            // depend on their number or order.
            seen = seen || f.text == c.finding;
        }
        EXPECT_TRUE(seen) << testing::PrintToString(found(b));
    }
}
