// kesta-cli lookup-build and check --lookup on the test designs (lookup file 1 in fixed
// length, lookup file 2 delimited): the files they write, their lines and exit statuses.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "template/TemplateFile.h"
#include "tests/data/LookupFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace kesta;

namespace {

// Each test hands kesta-cli a template and some text files as a script would, then compares the
// exit status, the output lines and the bytes of the written file with literal expectations. The
// fixture writes the design first, the test adds its input through file(), and runCli() turns the
// finished run into a CliRun. Messages contain full paths, so the expected lines are put together
// from the same path strings that were passed as arguments. The lookup-build tests read its
// messages from stderr and its result from the output file, while the check tests read the
// findings from stdout.
struct CliRun {
    int status = -1;
    std::vector<std::string> out, err;  // lines
};

// Splits at LF only, so a CR would stay at the end of its line and make a comparison fail. A final
// LF adds no empty last line, and a last line without LF is still kept. Empty text gives an empty
// vector, which is what the tests for silent output rely on.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The arguments are taken by value, so putting the program path in front leaves the caller's
// vector alone. The two output streams are split separately, so a test can check the order within
// stdout or within stderr, but not how their lines interleave.
CliRun runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    const auto ran = test::runProgram(args);
    return {ran.status, linesOf(ran.out), linesOf(ran.err)};
}

// Makes one char of each byte, with no decoding, so CR LF and single Latin-1 bytes such as 0xE9
// can be compared exactly.
std::string readText(const std::string& path) {
    const auto b = test::readBytes(path);
    return std::string(b.begin(), b.end());
}

// Converts char by char to unsigned bytes, so the escapes above 0x7F in the test data keep their
// value: "\xE9" is handed on as the one byte 0xE9.
void writeText(const std::string& path, const std::string& text) {
    test::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// GoogleTest makes a new fixture object for each TEST_F, so each test starts with its own TempDir
// object and a newly written design, and can reuse names such as ITEMS.csv.
class LookupCommands : public ::testing::Test {
protected:
    // Both members are initialised before this body runs, so the path is ready. A constructor
    // cannot use ASSERT_TRUE, because that macro returns from the function; with EXPECT_TRUE a
    // failed write fails the test, but its body still runs.
    LookupCommands() { EXPECT_TRUE(writeTemplateFile(test::lookupDesign(), design)); }
    // Returns the full path, so that the result can go straight into an argument list and into the
    // expected messages.
    std::string file(const std::string& name, const std::string& text) {
        writeText(dir.file(name), text);
        return dir.file(name);
    }
    test::TempDir dir;
    // Has to stay below dir: members are initialised in the order of their declaration, and this
    // one calls dir.file().
    const std::string design = dir.file("PLAN.ATX");
};

// As a spreadsheet program exports it: a byte order mark, quotes where needed, CR LF; one
// row of each thing that does not fit a fixed-length file.
const std::string kItemsCsv =
    "\xEF\xBB\xBF"
    "Code,Name,Price\r\n"              // 1: the header
    "A100,\"Bolt M6, zinc\",0.10\r\n"  // 2: the name is cut
    "A101,Washer,0.05\r\n"             // 3
    "A100,Nut,0.20\r\n"                // 4: the key of line 2
    ",Screw,0.30\r\n"                  // 5: no key
    "A102,Caf\xE2\x82\xAC,1.00\r\n"    // 6: a euro sign
    "A103,Pin\r\n"                     // 7: no price
    "A104,Clip,0.01,spare\r\n"         // 8: a column too many
    "A105,Pl\"ug,0.02\r\n"             // 9: a stray quote
    ",,\r\n";                          // 10: an empty row

}  // namespace

TEST_F(LookupCommands, BuildsAFixedLengthFileAndReportsEveryFinding) {
    const std::string csv = file("ITEMS.csv", kItemsCsv);
    const std::string out = dir.file("ITEMS.TXT");
    const CliRun run =
        runCli({"lookup-build", design, "--file", "1", "--from", csv, "--header", "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, (std::vector<std::string>{
                           csv + ":2:2: warning: the value \"Bolt M6, zinc\" is 13 characters "
                                 "long, but field 2 holds 10: cut to \"Bolt M6, z\"",
                           csv + ":4:1: warning: the key \"A100\" is already the key of line 2: "
                                 "the terminal finds only one of the two members",
                           csv + ":5:1: warning: the key (field 1) is empty: the terminal cannot "
                                 "find this member by it",
                           csv + ":6:2: warning: the value \"Caf\xE2\x82\xAC\" holds "
                                 "\"\xE2\x82\xAC\" (U+20AC), which the terminal cannot show (it "
                                 "shows Latin-1); written as ?",
                           csv + ":7:3: warning: the row has only 2 columns, so field 3 is left "
                                 "empty",
                           csv + ":8: warning: the row has 4 columns, but lookup file 1 has 3 "
                                 "fields: the columns after column 3 are left out here and in "
                                 "every such row (--columns picks columns)",
                           csv + ":9:2: warning: a double quote inside a field that does not "
                                 "start with one is kept as it is",
                           "kesta-cli: " + out + ": 8 members of lookup file 1",
                       }));
    // The fields are 6, 10 and 4 characters wide and padded with spaces on the right, so each
    // member has 20 characters before its CR LF. "A100" gets two spaces, and the missing price of
    // A103 becomes four. The euro sign, three bytes in the input, becomes a single "?", so the
    // columns after it stay in place.
    EXPECT_EQ(readText(out),
              "A100  Bolt M6, z0.10\r\n"
              "A101  Washer    0.05\r\n"
              "A100  Nut       0.20\r\n"
              "      Screw     0.30\r\n"
              "A102  Caf?      1.00\r\n"
              "A103  Pin           \r\n"
              "A104  Clip      0.01\r\n"
              "A105  Pl\"ug     0.02\r\n");
}

TEST_F(LookupCommands, BuildsADelimitedFileAndReportsEveryFinding) {
    const std::string csv = file("ITEMS.csv",
                                 "A100,Bolt M6,10\n"          // 1
                                 "A101,Washer stainless,5\n"  // 2: the name is cut
                                 ",Nut,20\n"                  // 3: no key
                                 "A100,Screw,30\n"            // 4: the key of line 1
                                 "A102,Caf\xE2\x82\xAC,1\n"   // 5: a euro sign
                                 "A103,Pin\n"                 // 6: no quantity
                                 "A104,\"Bolt, M8\",5\n"      // 7: the delimiter in a value
                                 "A105,Clip,1000\n"           // 8: the quantity is cut
                                 "A106,Clip,1,x\n");          // 9: a column too many
    const std::string out = dir.file("ITEMS.TXT");
    const CliRun run = runCli({"lookup-build", design, "--file", "2", "--from", csv, "-o", out});
    EXPECT_EQ(run.status, 0);
    // The comma in "Bolt, M8" is legal in the quoted CSV field, but the output is written without
    // quotes, so there it would start a new field. A value that is too long loses its right end,
    // also when it is a number: 1000 becomes 100.
    EXPECT_EQ(run.err, (std::vector<std::string>{
                           csv + ":2:2: warning: the value \"Washer stainless\" is 16 characters "
                                 "long, but field 2 holds 12: cut to \"Washer stain\"",
                           csv + ":3:1: warning: the key (field 1) is empty: the terminal cannot "
                                 "find this member by it",
                           csv + ":4:1: warning: the key \"A100\" is already the key of line 1: "
                                 "the terminal finds only one of the two members",
                           csv + ":5:2: warning: the value \"Caf\xE2\x82\xAC\" holds "
                                 "\"\xE2\x82\xAC\" (U+20AC), which the terminal cannot show (it "
                                 "shows Latin-1); written as ?",
                           csv + ":6:3: warning: the row has only 2 columns, so field 3 is left "
                                 "empty",
                           csv + ":7:2: warning: the value \"Bolt, M8\" holds the delimiter "
                                 "\",\", which would split it into two fields; written as ?",
                           csv + ":8:3: warning: the value \"1000\" is 4 characters long, but "
                                 "field 3 holds 3: cut to \"100\"",
                           csv + ":9: warning: the row has 4 columns, but lookup file 2 has 3 "
                                 "fields: the columns after column 3 are left out here and in "
                                 "every such row (--columns picks columns)",
                           "kesta-cli: " + out + ": 9 members of lookup file 2",
                       }));
    // The row without a quantity still gets its second comma, "A103,Pin,", so that the line keeps
    // three fields. The surplus "x" of the last row is gone. The line ends are CR LF although the
    // input has LF alone.
    EXPECT_EQ(readText(out),
              "A100,Bolt M6,10\r\n"
              "A101,Washer stain,5\r\n"
              ",Nut,20\r\n"
              "A100,Screw,30\r\n"
              "A102,Caf?,1\r\n"
              "A103,Pin,\r\n"
              "A104,Bolt? M8,5\r\n"
              "A105,Clip,100\r\n"
              "A106,Clip,1\r\n");
}

// --columns lists the source of fields 1, 2 and 3 in that order, here by header name. The row
// "5;A1;..." therefore comes out with A1 first and the quantity 5 last.
TEST_F(LookupCommands, BuildsADelimitedFileFromPickedColumns) {
    // The byte 0xE9 followed by CR is not valid UTF-8, so the file is read as Latin-1 and the byte
    // reaches the output unchanged. The semicolon inside "x;y" is kept, because the output is
    // delimited by commas.
    const std::string csv = file("ITEMS.csv", "Qty;Code;Name\r\n5;A1;Caf\xE9\r\n7;A2;\"x;y\"\r\n");
    const std::string out = dir.file("ITEMS.TXT");
    const CliRun run = runCli({"lookup-build", design, "--file", "2", "--from", csv, "--header",
                               "--separator", ";", "--columns", "Code,Name,Qty", "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, (std::vector<std::string>{
                           "kesta-cli: " + csv + " is not UTF-8 and is read as Latin-1",
                           "kesta-cli: " + out + ": 2 members of lookup file 2",
                       }));
    EXPECT_EQ(readText(out), "A1,Caf\xE9,5\r\nA2,x;y,7\r\n");
}

// With --strict the same findings are reported as errors, without the "cut to" part since nothing
// is cut, and the status becomes 1.
TEST_F(LookupCommands, StrictWritesNothingWhenAnythingIsFound) {
    const std::string csv = file("ITEMS.csv", "A1,Washer stainless,5\r\n,Nut,1\r\n");
    // The output file exists beforehand, so the last check shows that a refused build leaves the
    // old content in place, which is more than not creating a file.
    const std::string out = file("ITEMS.TXT", "old\r\n");
    const CliRun run =
        runCli({"lookup-build", design, "--file", "2", "--from", csv, "--strict", "-o", out});
    EXPECT_EQ(run.status, 1);
    // The notice about the separator is not a finding: the closing line counts 2, one for the long
    // name and one for the empty key.
    EXPECT_EQ(run.err, (std::vector<std::string>{
                           "kesta-cli: " + csv + ": separator ',' found in the first lines",
                           csv + ":1:2: error: the value \"Washer stainless\" is 16 characters "
                                 "long, but field 2 holds 12",
                           csv + ":2:1: error: the key (field 1) is empty: the terminal cannot "
                                 "find this member by it",
                           "kesta-cli: " + out + " not written: 2 findings (--strict)",
                       }));
    EXPECT_EQ(readText(out), "old\r\n");
}

TEST_F(LookupCommands, BuildRefusals) {
    const std::string csv = file("ITEMS.csv", "A1,B,1\r\n");
    const std::string open = file("OPEN.csv", "A1,\"B\r\n");
    const std::string out = dir.file("OUT.TXT");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string lastErr;  // the last line of stderr, when it matters
    };
    // Status 2 stands for a command line that cannot be carried out: a file number out of range, a
    // missing or unknown option value, an output that is also the input, or an input that cannot
    // be opened. Status 1 stands for inputs that were named properly but cannot be built, such as
    // an unclosed quote, a lookup file without fields, or 2 columns for 3 fields.
    const std::vector<Case> cases = {
        {{"--file", "4", "--from", csv, "-o", out}, 2, ""},
        {{"--from", csv, "-o", out}, 2, ""},
        {{"--file", "1", "--from", csv}, 2, ""},
        {{"--file", "1", "--from", csv, "-o", out, "--encoding", "ascii"}, 2, ""},
        {{"--file", "1", "--from", csv, "-o", csv},
         2,
         "kesta-cli: " + csv + " is an input file; choose another output file"},
        {{"--file", "1", "--from", dir.file("NONE.csv"), "-o", out},
         2,
         "kesta-cli: cannot read " + dir.file("NONE.csv") + ": No such file or directory"},
        {{"--file", "1", "--from", open, "-o", out},
         1,
         "kesta-cli: " + open +
             ": the quoted field that starts on line 1, column 2 is never closed: a double quote "
             "is missing"},
        {{"--file", "3", "--from", csv, "-o", out},
         1,
         "kesta-cli: cannot build lookup file 3 of " + design +
             ": lookup file 3 has no fields on the Lookup page"},
        {{"--file", "1", "--from", csv, "--columns", "1,2", "-o", out},
         1,
         "kesta-cli: cannot build lookup file 1 of " + design +
             ": --columns names 2 columns, but lookup file 1 has 3 fields"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"lookup-build", design};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        // args[3] is the value after the first option of the case, for example "4" in the first
        // one. Several cases share the value "1", so the label alone does not always single out
        // the case.
        EXPECT_EQ(run.status, c.status) << args[3];
        if (!c.lastErr.empty()) {
            // back() on an empty vector is undefined, so the check has to be an ASSERT. It leaves
            // the test, and the remaining cases are then not run.
            ASSERT_FALSE(run.err.empty());
            EXPECT_EQ(run.err.back(), c.lastErr);
        }
        // All cases share this path and none removes it, so a file created by one case would make
        // the later ones fail here too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(LookupCommands, CheckReportsEveryFindingOfBothFilesInTheDesignCheckForm) {
    const std::string fixed = file("FIXED.TXT",
                                   "A100  Bolt M6   0.10\r\n"
                                   "A101  Nut       0.2\r\n"
                                   "A100  Screw     0.30\r\n"
                                   "      Tab\there  1.00\n" +
                                       std::string(254, 'X') + "\n");
    const std::string delimited = file("DELIM.TXT",
                                       "A100,Bolt M6,10\r\n"
                                       "A101,Nut\r\n"
                                       "A102,Washer stainless,1000\r\n"
                                       "A100,Caf\xC3\xA9,1\r\n"
                                       ",Nut,5\r\n"
                                       "A103,\x01,5\r\n");
    const CliRun run =
        runCli({"check", design, "--lookup", "1=" + fixed, "--lookup", "2=" + delimited});
    EXPECT_EQ(run.status, 1);
    const std::string d = design + ": ";
    EXPECT_EQ(
        run.out,
        (std::vector<std::string>{
            d + fixed +
                ":2: error: the line is 19 characters long, but the members of "
                "lookup file 1 are 20 [K207]",
            d + fixed +
                ":3: error: the key \"A100\" is already the key of line 1: the "
                "terminal finds only one of the two members [K211]",
            d + fixed +
                ":4: warning: the line ends with LF alone, the lines before it "
                "with CR LF: mixed line ends come from pieced-together files, so "
                "check that no member was split or joined; save the file with CR "
                "LF line ends [K203]",
            d + fixed +
                ":4: error: byte 0x09 (character 10) is not a character the "
                "terminal can show [K205]",
            d + fixed +
                ":4: error: the key (field 1) is empty: the terminal cannot find "
                "this member by it [K210]",
            d + fixed +
                ":5: error: the line is 254 bytes long, more than the 253 the "
                "terminal takes in one line [K204]",
            d + fixed +
                ":5: error: the line is 254 characters long, but the members of "
                "lookup file 1 are 20 [K207]",
            d + delimited +
                ":2: error: the line has 2 fields separated by \",\", but "
                "lookup file 2 has 3 [K208]",
            d + delimited + ":3: error: field 2 is 16 characters long, but holds at most 12 [K209]",
            d + delimited + ":3: error: field 3 is 4 characters long, but holds at most 3 [K209]",
            d + delimited +
                ":4: warning: the line holds text in UTF-8, which the terminal "
                "shows as other characters (it takes one byte per character, "
                "in Latin-1); kesta-cli lookup-build writes Latin-1 [K206]",
            d + delimited +
                ":4: error: the key \"A100\" is already the key of line 1: the "
                "terminal finds only one of the two members [K211]",
            d + delimited +
                ":5: error: the key (field 1) is empty: the terminal cannot "
                "find this member by it [K210]",
            d + delimited +
                ":6: error: byte 0x01 (character 6) is not a character the "
                "terminal can show [K205]",
        }));
}

TEST_F(LookupCommands, CheckExitStatusesFollowTheDesignCheck) {
    const std::string clean = file("CLEAN.TXT", "A1,B,1\r\nA2,C,2\r\n");
    // CR alone ends both lines, yet the case below expects one line of output for the whole file.
    // It is a warning, so the status stays 0.
    const std::string warned = file("WARN.TXT", "A1,B,1\rA2,C,2\r");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::size_t outLines;
    };
    // File 1 gives two findings, one for each member, since "A1,B,1" has 6 characters instead of
    // 20. File 3 is a valid number without a definition, so that is a finding with status 1, while
    // 4 is refused with status 2. An argument without "number=" and a file that cannot be read
    // also give 2, with nothing on stdout.
    const std::vector<Case> cases = {
        {{"--lookup", "2=" + clean}, 0, 0},
        {{"--lookup", "2=" + warned}, 0, 1},
        {{"--lookup", "1=" + clean}, 1, 2},  // not members of 20 characters
        {{"--lookup", "3=" + clean}, 1, 1},  // file 3 is not defined
        {{"--lookup", "4=" + clean}, 2, 0},
        {{"--lookup", clean}, 2, 0},
        {{"--lookup", "2=" + dir.file("NONE.TXT")}, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"check", design};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, c.status) << c.args[1];
        EXPECT_EQ(run.out.size(), c.outLines) << c.args[1];
    }
}

// The same items saved by spreadsheets of three locales: the separator is found in the first
// lines, and named; one given that leaves every line whole is refused with the one that fits.
TEST_F(LookupCommands, TheSeparatorIsFoundInTheFirstLinesOrARefusalNamesIt) {
    const std::string out = dir.file("ITEMS.TXT");
    struct Case {
        std::string name, csv, said;
    };
    // Each name holds a character that is a separator in another case, so finding one such
    // character is not enough: the right separator splits all three lines into 3 fields. The last
    // member is the wording expected in the message, where the tab is a word without quotes.
    const std::vector<Case> cases = {
        {"comma.csv", "Code,Name,Unit\r\nA1,\"Bolt; M6\",pcs\r\nA2,Nut,pcs\r\n", "','"},
        {"semicolon.csv", "Code;Name;Unit\r\nA1;\"Bolt, M6\";pcs\r\nA2;Nut;pcs\r\n", "';'"},
        {"tab.csv", "Code\tName\tUnit\r\nA1\tBolt, M6\tpcs\r\nA2\tNut\tpcs\r\n", "tab"},
        {"bar.csv", "Code|Name|Unit\nA1|Bolt, M6|pcs\nA2|Nut|pcs\n", "'|'"},
    };
    for (const Case& c : cases) {
        const std::string csv = file(c.name, c.csv);
        const CliRun run =
            runCli({"lookup-build", design, "--file", "2", "--from", csv, "--header", "-o", out});
        EXPECT_EQ(run.status, 0) << c.name;
        ASSERT_FALSE(run.err.empty()) << c.name;
        EXPECT_EQ(run.err.front(),
                  "kesta-cli: " + csv + ": separator " + c.said + " found in the first lines");
        EXPECT_EQ(run.err.back(), "kesta-cli: " + out + ": 2 members of lookup file 2") << c.name;
        const std::string text = readText(out);
        EXPECT_EQ(text.substr(0, text.find('\r')),
                  c.name == "comma.csv" ? "A1,Bolt; M6,pcs" : "A1,Bolt? M6,pcs")
            << c.name;
    }

    // One column: nothing splits it, the comma is kept without a word.
    const std::string single = file("single.csv", "A1\r\nA2\r\n");
    // The rows have one column for three fields. That gives warnings about missing columns but no
    // refusal.
    CliRun run = runCli({"lookup-build", design, "--file", "2", "--from", single, "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.front().find("separator"), std::string::npos);

    // The semicolon file with the default comma given: refused, nothing written.
    std::filesystem::remove(out);
    // The loop above has already written this file. It also left an output file behind, which had
    // to be removed before the checks that none exists.
    const std::string semicolon = dir.file("semicolon.csv");
    for (const std::string& given : {std::string(","), std::string("tab")}) {
        run = runCli({"lookup-build", design, "--file", "2", "--from", semicolon, "--header",
                      "--separator", given, "-o", out});
        EXPECT_EQ(run.status, 1);
        // Compares all of stderr, so a refusal has to be this one line, with no findings and no
        // closing count.
        EXPECT_EQ(
            run.err,
            (std::vector<std::string>{"kesta-cli: " + semicolon + ": --separator " +
                                      (given == "," ? "','" : "tab") +
                                      " makes every line one field, but ';' splits the first lines "
                                      "into 3 fields; give --separator ; (nothing written)"}));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The right one given is taken silently.
    run = runCli({"lookup-build", design, "--file", "2", "--from", semicolon, "--header",
                  "--separator", ";", "-o", out});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.front().find("separator"), std::string::npos);
}

// The guide's worked example, on the files it uses.
TEST_F(LookupCommands, TheGuidesExampleBuildsChecksAndComesOutAsShown) {
    // Hides the fixture member of the same name, so this test uses the template of the examples
    // instead of PLAN.ATX. Only the output goes to the temporary directory.
    const std::string design = std::string(KESTA_EXAMPLES) + "/ITEMS.ATX";
    const std::string csv = std::string(KESTA_EXAMPLES) + "/ITEMS.csv";
    const std::string out = dir.file("ITEMS.TXT");
    const CliRun build =
        runCli({"lookup-build", design, "--file", "1", "--from", csv, "--header", "-o", out});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, (std::vector<std::string>{
                             "kesta-cli: " + csv + ": separator ',' found in the first lines",
                             csv + ":5:2: warning: the value \"Hex key set 1.5-10 mm\" is 21 "
                                   "characters long, but field 2 holds 16: cut to \"Hex key set "
                                   "1.5-\"",
                             "kesta-cli: " + out + ": 5 members of lookup file 1",
                         }));
    // The widths here are 13, 16 and 7. Washer "DIN 125" fills its 16 characters exactly and is
    // not cut. A full field runs straight into the next, as in "1.5-12.90", because position alone
    // separates them.
    EXPECT_EQ(readText(out),
              "4006381333931Bolt M8, zinc   0.12   \r\n"
              "4006381333948Nut M8          0.05   \r\n"
              "4006381333955Washer \"DIN 125\"0.03   \r\n"
              "4006381333962Hex key set 1.5-12.90  \r\n"
              "4006381333979Caf\xE9 cr\xE8me mug  4.50   \r\n");
    // The built file passes without a finding, even though a name was cut: what counts for the
    // check is the written member, which has its full length.
    const CliRun check = runCli({"check", design, "--lookup", "1=" + out});
    EXPECT_EQ(check.status, 0);
    EXPECT_TRUE(check.out.empty());
}
