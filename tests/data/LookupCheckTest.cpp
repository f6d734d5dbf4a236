// Checking lookup files line by line as they are sent: both modes with every finding, the
// checks that need no definition, and the question asked before a download.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/LookupCheck.h"
#include "data/LookupSendCheck.h"
#include "tests/data/LookupFixture.h"
#include "tests/support/TempDir.h"

using namespace kesta;
using namespace kesta::data;
using check::Severity;

namespace {

// Holds the parts of a finding that the tests compare. The defaulted equality covers all four
// fields, so a changed wording, line number or severity fails a test just as a wrong code does.
struct Found {
    std::string code;
    int line;
    Severity severity;
    std::string text;
    bool operator==(const Found&) const = default;
};

// GoogleTest finds this operator through the namespace of Found and uses it to print both lists
// when a comparison fails. Without it a mismatch would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.code << " " << f.line << ": " << check::severityName(f.severity) << ": "
              << f.text;
}

// Keeps the findings in the order the check gave them. Comparing the result with a whole vector
// therefore also tests the order, and fails on a finding too many or a repeated one.
std::vector<Found> found(const std::vector<LookupFinding>& findings) {
    std::vector<Found> out;
    for (const auto& f : findings) out.push_back({f.code, f.line, f.severity, f.text});
    return out;
}

const std::string kMixed =
    "the line ends with LF alone, the lines before it with CR LF: mixed line ends come from "
    "pieced-together files, so check that no member was split or joined; save the file with CR "
    "LF line ends";
const std::string kUtf8 =
    "the line holds text in UTF-8, which the terminal shows as other characters (it takes one "
    "byte per character, in Latin-1); kesta-cli lookup-build writes Latin-1";

// A fixed-length file of lookup file 1 with one of each fault.
const std::string kFixedFile =
    "A100  Bolt M6   0.10\r\n"     // 1
    "A101  Nut       0.2\r\n"      // 2: a character short
    "      Washer    0.05\n"       // 3: no key, and an LF alone
    "A100  Screw     0.30\r\n"     // 4: the key of line 1
    "A102  Caf\xE9      1.00\r\n"  // 5: Latin-1, as it should be
    "A103  Tab\there  1.00\r\n"    // 6: a tab
    "\r\n" +                       // 7: empty
    std::string(300, 'X') +
    "\r\n"                             // 8: too long to send
    "A104  Caf\xC3\xA9     1.00\r\n";  // 9: UTF-8

}  // namespace

TEST(LookupCheck, FixedLengthFileAgainstItsDefinition) {
    const LookupFormat format = test::fixedFormat();
    const std::vector<Found> expected = {
        {"K207", 2, Severity::Error,
         "the line is 19 characters long, but the members of lookup file 1 are 20"},
        {"K203", 3, Severity::Warning, kMixed},
        {"K210", 3, Severity::Error,
         "the key (field 1) is empty: the terminal cannot find this member by it"},
        {"K211", 4, Severity::Error,
         "the key \"A100\" is already the key of line 1: the terminal finds only one of the two "
         "members"},
        {"K205", 6, Severity::Error,
         "byte 0x09 (character 10) is not a character the terminal can show"},
        {"K207", 7, Severity::Error,
         "the line is 0 characters long, but the members of lookup file 1 are 20"},
        {"K210", 7, Severity::Error,
         "the key (field 1) is empty: the terminal cannot find this member by it"},
        {"K204", 8, Severity::Error,
         "the line is 300 bytes long, more than the 253 the terminal takes in one line"},
        {"K207", 8, Severity::Error,
         "the line is 300 characters long, but the members of lookup file 1 are 20"},
        {"K206", 9, Severity::Warning, kUtf8},
    };
    EXPECT_EQ(found(checkLookupFile(kFixedFile, &format)), expected);
}

TEST(LookupCheck, WithoutADefinitionOnlyLinesBytesAndLineEnds) {
    // The tab of line 6 may be a delimiter: without a definition it is let pass.
    const std::vector<Found> expected = {
        {"K203", 3, Severity::Warning, kMixed},
        {"K204", 8, Severity::Error,
         "the line is 300 bytes long, more than the 253 the terminal takes in one line"},
        {"K206", 9, Severity::Warning, kUtf8},
    };
    EXPECT_EQ(found(checkLookupFile(kFixedFile, nullptr)), expected);
}

// Here the number of fields and the longest length of each field take the place of the fixed
// member length. The limits come from the fixture: 6, 12 and 3 characters.
TEST(LookupCheck, DelimitedFileAgainstItsDefinition) {
    const LookupFormat format = test::delimitedFormat();
    // CR alone ends the lines, which must still be counted one by one for the line numbers below
    // to hold. The last line has no end at all and is checked like the others.
    const std::string file =
        "A100,Bolt M6,10\r"             // 1
        "A101,Nut\r"                    // 2: a field short
        ",Washer,5\r"                   // 3: no key
        "A100,Screw,30\r"               // 4: the key of line 1
        "A102,Washer stainless,1000\r"  // 5: fields 2 and 3 too long
        "A1000000,Pin,1\r"              // 6: the key too long
        "A103,Bolt,M8,5";               // 7: a field too many, no line end
    const std::vector<Found> expected = {
        {"K202", 1, Severity::Warning,
         "the lines end with CR alone: the terminal gets them right, but most programs on this "
         "system show the whole file as one line; save it with CR LF line ends"},
        {"K208", 2, Severity::Error,
         "the line has 2 fields separated by \",\", but lookup file 2 has 3"},
        {"K210", 3, Severity::Error,
         "the key (field 1) is empty: the terminal cannot find this member by it"},
        {"K211", 4, Severity::Error,
         "the key \"A100\" is already the key of line 1: the terminal finds only one of the two "
         "members"},
        {"K209", 5, Severity::Error, "field 2 is 16 characters long, but holds at most 12"},
        {"K209", 5, Severity::Error, "field 3 is 4 characters long, but holds at most 3"},
        {"K209", 6, Severity::Error, "field 1 is 8 characters long, but holds at most 6"},
        {"K208", 7, Severity::Error,
         "the line has 4 fields separated by \",\", but lookup file 2 has 3"},
    };
    EXPECT_EQ(found(checkLookupFile(file, &format)), expected);
}

TEST(LookupCheck, TheDelimiterMayBeAControlCharacter) {
    ApplicationTemplate t = test::lookupDesign();
    // The delimiters are indexed from 0, so entry 1 belongs to lookup file 2. It has to be set
    // before lookupFormat builds the format from the design.
    t.extra.delimiter[1] = '\t';
    const LookupFormat tabs = lookupFormat(t, 2);
    // With tabs as delimiters the comma in "Nut," is plain data. Counting A, 2, tab, N, u, t and
    // the comma puts the byte 0x01 at character 8; tabs count as characters too.
    const std::string file = "A1\tBolt\t5\r\nA2\tNut,\x01\t7\r\n";
    const std::vector<Found> expected = {
        {"K205", 2, Severity::Error,
         "byte 0x01 (character 8) is not a character the terminal can show"}};
    EXPECT_EQ(found(checkLookupFile(file, &tabs)), expected);
    // The same list is expected without a definition: a tab might be a delimiter and passes, but
    // 0x01 is reported either way.
    EXPECT_EQ(found(checkLookupFile(file, nullptr)), expected);
    // In a fixed-length file, or with another delimiter, a tab is a byte like any other.
    const LookupFormat commas = test::delimitedFormat();
    // Once the definition says that commas separate the fields, the tab can no longer be a
    // delimiter. It is the fifth character, after "A1,B".
    EXPECT_EQ(found(checkLookupFile("A1,B\t,5\r\n", &commas)),
              (std::vector<Found>{{"K205", 1, Severity::Error,
                                   "byte 0x09 (character 5) is not a character the terminal can "
                                   "show"}}));
}

TEST(LookupCheck, AWellMadeFileHasNoFindingsWhateverItsLineEnds) {
    const LookupFormat fixed = test::fixedFormat();
    // CR alone is left out on purpose: a file with such line ends gets the K202 warning even when
    // its members are right.
    for (const char* end : {"\r\n", "\n"}) {
        std::string file;
        for (const char* m :
             {"A100  Bolt M6   0.10", "A101  Nut       0.20", "A102  Caf\xE9      1.00"})
            file += std::string(m) + end;
        EXPECT_TRUE(checkLookupFile(file, &fixed).empty()) << file;
        EXPECT_TRUE(checkLookupFile(file, nullptr).empty()) << file;
    }
    // An empty file has no lines and so no findings, unlike an empty line within a fixed-length
    // file, which gets a length error and a key error.
    EXPECT_TRUE(checkLookupFile("", &fixed).empty());
}

TEST(LookupCheck, TheLineLimitCountsWhatIsSent) {
    // 253 bytes go; 254 do not, with any line end and without one.
    const auto errors = [](const std::string& file) {
        // Keeps the errors only. The file ending in CR alone also draws a warning about its line
        // ends, which has nothing to do with the limit tested here.
        std::vector<Found> out;
        for (const Found& f : found(checkLookupFile(file, nullptr)))
            if (f.severity == Severity::Error) out.push_back(f);
        return out;
    };
    // The line end is not part of the count: 253 characters with CR LF make 255 bytes in the file
    // and still pass. The empty string stands for a last line without an end.
    for (const char* end : {"\r\n", "\n", "\r", ""}) {
        EXPECT_TRUE(errors(std::string(253, 'a') + end).empty()) << end;
        EXPECT_EQ(errors(std::string(254, 'a') + end),
                  (std::vector<Found>{{"K204", 1, Severity::Error,
                                       "the line is 254 bytes long, more than the 253 the "
                                       "terminal takes in one line"}}))
            << end;
    }
}

TEST(LookupCheck, ADefinitionThatCannotBeCheckedAgainstIsOneErrorForTheFile) {
    const LookupFormat undefined = lookupFormat(test::lookupDesign(), 3);
    const std::vector<Found> expected = {
        {"K201", 0, Severity::Error,
         "the file cannot be checked against lookup file 3: lookup file 3 has no fields on the "
         "Lookup page"},
        {"K205", 2, Severity::Error,
         "byte 0x00 (character 2) is not a character the terminal can show"},
    };
    // The length 9 is given because the text contains a zero byte; built from the literal alone,
    // the string would stop after "A". It counts 4 bytes for the first line, 3 for the second and
    // 2 for its end.
    EXPECT_EQ(found(checkLookupFile(std::string("ok\r\nA\0B\r\n", 9), &undefined)), expected);
}

TEST(LookupCheck, PlacedFindingsNameTheFileAndLine) {
    const auto f = placedFinding("ITEMS.TXT", {"K211", 4, Severity::Error, "text"});
    EXPECT_EQ(check::formatFinding("PLAN.ATX", f), "PLAN.ATX: ITEMS.TXT:4: error: text [K211]");
    EXPECT_EQ(f.path, "ITEMS.TXT:4");
    EXPECT_EQ(f.place.file, "ITEMS.TXT");
    const auto whole = placedFinding("ITEMS.TXT", {"K202", 0, Severity::Warning, "text"});
    EXPECT_EQ(check::formatFinding("PLAN.ATX", whole), "PLAN.ATX: ITEMS.TXT: warning: text [K202]");
}

// Every code of the lookup-file check is given by a file with one of each fault, with the
// catalogue's severity, and CHECKS.md lists exactly these codes.
TEST(LookupCheck, EveryCodeIsReachedAndListed) {
    const LookupFormat fixed = test::fixedFormat(), delimited = test::delimitedFormat();
    const LookupFormat undefined = lookupFormat(test::lookupDesign(), 3);
    std::vector<LookupFinding> all = checkLookupFile(kFixedFile, &fixed);
    // These two files add what kFixedFile cannot give. The first ends its lines with CR alone
    // (K202). The second has a field too many (K208) and a name of 14 characters where 12 fit
    // (K209). K201 comes from the undefined file below.
    for (const char* file : {"A1,B,1\rA2,C,2\r", "A1,B,1,9\r\n,B,7\r\nA3,Long name here,1\n"})
        for (const auto& f : checkLookupFile(file, &delimited)) all.push_back(f);
    for (const auto& f : checkLookupFile("ok\r\n", &undefined)) all.push_back(f);
    std::set<std::string> reached;
    for (const auto& f : all) {
        reached.insert(f.code);
        // A code that the catalogue lacks passes this loop unnoticed; the comparison of the two
        // sets further down catches it.
        for (const check::CheckCode& c : lookupCheckCodes())
            if (c.code == f.code) {
                EXPECT_EQ(c.severity, f.severity) << f.code;
            }
    }
    std::set<std::string> listed;
    for (const check::CheckCode& c : lookupCheckCodes()) listed.insert(std::string(c.code));
    // Equality works both ways: it fails for a catalogue code that no file here triggers, and for
    // a reported code that the catalogue lacks. A new code therefore needs a faulty sample above
    // and a row in the document.
    EXPECT_EQ(reached, listed);

    std::ifstream doc(KESTA_SOURCE_DIR "/template/CHECKS.md");
    ASSERT_TRUE(doc) << "template/CHECKS.md";
    std::set<std::string> documented;
    // Matches table rows that start like "| K205 | error |" and takes the code from the first
    // group. A row laid out differently is not seen, and its code then counts as undocumented.
    const std::regex row(R"(^\| (K2[0-9][0-9]) \| (error|warning) \|)");
    for (std::string line; std::getline(doc, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) documented.insert(m[1]);
    }
    EXPECT_EQ(documented, listed);
}

// --- Before a download ------------------------------------------------------------------

TEST(LookupSendCheck, ChecksAgainstTheDefinitionOnlyWhenTheDesignDefinesExactlyOne) {
    test::TempDir dir;
    const std::string path = dir.file("PARTS.TXT");
    // A good delimited member, which is far from a member of lookup file 1.
    test::writeBytes(path, {'A', '1', ',', 'B', ',', '1', '\r', '\n'});

    ApplicationTemplate both = test::lookupDesign();
    ApplicationTemplate onlyFixed = both;
    // Entry 2 is lookup file 3, which the fixture leaves undefined. Copying it over another entry
    // removes that definition from the design.
    onlyFixed.lookups[1] = onlyFixed.lookups[2];  // file 2 no longer defined
    ApplicationTemplate onlyDelimited = both;
    onlyDelimited.lookups[0] = onlyDelimited.lookups[2];

    // With two definitions nothing tells which one the file is meant for, so no format is chosen
    // and only the general checks run. The same holds below without a design.
    const SendCheck two = checkBeforeSending(path, &both);
    EXPECT_EQ(two.fileName, "PARTS.TXT");
    EXPECT_FALSE(two.format);
    EXPECT_FALSE(two.hasErrors());

    const SendCheck none = checkBeforeSending(path, nullptr);
    EXPECT_FALSE(none.format);
    EXPECT_FALSE(none.hasErrors());

    // One definition is left, so it is used. "A1,B,1" has 6 characters where lookup file 1 wants
    // 20, which gives the error.
    const SendCheck fixed = checkBeforeSending(path, &onlyFixed);
    ASSERT_TRUE(fixed.format);
    EXPECT_EQ(fixed.format->number, 1);
    EXPECT_TRUE(fixed.hasErrors());

    // The same bytes fit lookup file 2: three fields, each within its limit. Without findings both
    // texts are empty, so there is nothing to ask or to note.
    const SendCheck delimited = checkBeforeSending(path, &onlyDelimited);
    ASSERT_TRUE(delimited.format);
    EXPECT_EQ(delimited.format->number, 2);
    EXPECT_TRUE(delimited.findings.empty());
    EXPECT_EQ(sendAnywayQuestion(delimited), "");
    EXPECT_EQ(sentAnywayLine(delimited), "");

    // A file that cannot be read is left to the download to report.
    const SendCheck missing = checkBeforeSending(dir.file("GONE.TXT"), &onlyFixed);
    EXPECT_TRUE(missing.findings.empty());
}

TEST(LookupSendCheck, TheQuestionShowsTheFirstFewErrors) {
    SendCheck c;
    c.fileName = "PARTS.TXT";
    c.format = test::fixedFormat();
    c.findings = {{"K205", 1, Severity::Warning, "w"},
                  {"K205", 2, Severity::Error, "e2"},
                  {"K205", 0, Severity::Error, "whole"},
                  {"K205", 5, Severity::Error, "e5"}};
    // The limit of 2 lets the first two errors through and sums up the rest, 3 - 2 = 1. The line
    // for a file sent all the same quotes just the first error.
    EXPECT_EQ(sendAnywayQuestion(c, 2),
              "PARTS.TXT, checked against lookup file 1 of the design, has 3 errors:\n"
              "line 2: e2\n"
              "whole\n"
              "... and 1 more.\n\n"
              "Send it anyway?");
    EXPECT_EQ(sentAnywayLine(c),
              "PARTS.TXT has 3 errors (line 2: e2; and more); it is sent all the same");

    // Without a format the words about the design drop out, and a single error is put in the
    // singular with no note of more.
    c.format.reset();
    c.findings = {{"K205", 7, Severity::Error, "e7"}};
    EXPECT_EQ(sendAnywayQuestion(c), "PARTS.TXT has 1 error:\nline 7: e7\n\nSend it anyway?");
    EXPECT_EQ(sentAnywayLine(c), "PARTS.TXT has 1 error (line 7: e7); it is sent all the same");
}

// A repeated key is quoted in its finding with its control bytes written out as \xHH.
TEST(LookupCheck, ControlBytesOfAQuotedKeyAreWrittenOut) {
    const LookupFormat format = test::delimitedFormat();
    // The literals are split after \x1B because a hex escape takes in every hex digit that
    // follows, so the "1" of the key would become part of it. The key is three characters: A, 0x1B
    // and 1.
    const std::string file =
        "A\x1B"
        "1,Bolt,1\r\nA\x1B"
        "1,Nut,2\r\n";
    const std::vector<Found> expected = {
        {"K205", 1, Severity::Error,
         "byte 0x1B (character 2) is not a character the terminal can show"},
        {"K205", 2, Severity::Error,
         "byte 0x1B (character 2) is not a character the terminal can show"},
        {"K211", 2, Severity::Error,
         "the key \"A\\x1B1\" is already the key of line 1: the terminal finds only one of the "
         "two members"},
    };
    EXPECT_EQ(found(checkLookupFile(file, &format)), expected);
}
