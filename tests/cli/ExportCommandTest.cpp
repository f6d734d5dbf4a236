// kesta-cli export run as the user runs it, its outputs read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/data/XlsxSheet.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using kesta::test::TempDir;

// Each test writes received data, and where needed a design, into a temporary folder, runs the
// export as a child process and reads back stdout, stderr and the written file. Designs are made
// by the program's own `new` command and then patched at fixed byte offsets, so these tests depend
// on the file layout and not on the template classes. Outputs are compared byte for byte, except
// XLSX, which is read cell by cell, and some JSON, which goes through jq. Status 0 means the table
// was written, 1 that the data or files prevented it, 2 that the command line was wrong.
kesta::test::ProgramRun runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    return kesta::test::runProgram(args);
}

// The bytes are taken as they are, so expected texts have to spell out "\r\n" where the output has
// it.
std::string fileText(const std::string& path) {
    const auto bytes = kesta::test::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

void writeText(const std::string& path, const std::string& text) {
    kesta::test::writeBytes(path, {text.begin(), text.end()});
}

// A new design with the data field delimiters `first` and `second` (file offset 8602).
std::string designWith(const TempDir& dir, std::uint8_t first, std::uint8_t second) {
    const std::string path = dir.file("stock.ATX");
    EXPECT_EQ(runCli({"new", path}).status, 0);
    auto bytes = kesta::test::readBytes(path);
    // `at` throws if the file is shorter than the offset, so a changed file size fails the test
    // instead of writing outside the vector.
    bytes.at(8602) = first;
    bytes.at(8603) = second;
    kesta::test::writeBytes(path, bytes);
    return path;
}

// The first record needs both delimiters, the second holds quotes and a comma that CSV and JSON
// have to escape, and the third ends in two empty fields that must not be dropped.
const std::string kReceived =
    "0012345678905;3|shelf 1\r\n"
    "96385074;12|\"back\", left\r\n"
    "4006381333931;;\r\n";

TEST(CliExport, TheDesignsTwoDelimitersSplitTheRecordsInEveryFormat) {
    TempDir dir;
    writeText(dir.file("DATA.TXT"), kReceived);
    const std::string design = designWith(dir, ';', '|');
    // The blank in "Item, Qty" is part of the test: the header expected below is "Item,Qty". The
    // third field has no name given and becomes "Field 3".
    const std::vector<std::string> base = {"export", dir.file("DATA.TXT"), "--design",
                                           design,   "--columns",          "Item, Qty"};

    auto args = base;
    args.insert(args.end(), {"-o", dir.file("out.csv")});
    auto run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // A field with a quote or a comma is put in quotes and its own quotes are doubled, so `"back",
    // left` becomes `"""back"", left"`.
    EXPECT_EQ(fileText(dir.file("out.csv")),
              "Item,Qty,Field 3\r\n"
              "0012345678905,3,shelf 1\r\n"
              "96385074,12,\"\"\"back\"\", left\"\r\n"
              "4006381333931,,\r\n");

    args = base;
    args.insert(args.end(), {"-o", "-"});
    run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // `-o -` sends the table to stdout and has to give the same bytes as the CSV file.
    EXPECT_EQ(run.out, fileText(dir.file("out.csv")));

    args = base;
    args.insert(args.end(), {"-o", dir.file("out.json")});
    ASSERT_EQ(runCli(args).status, 0);
    // Without `--numeric` the values stay strings in JSON, the quantity "3" included.
    EXPECT_EQ(fileText(dir.file("out.json")),
              "{\n"
              "  \"columns\": [\"Item\", \"Qty\", \"Field 3\"],\n"
              "  \"records\": [\n"
              "    {\"line\": 1, \"fields\": [\"0012345678905\", \"3\", \"shelf 1\"]},\n"
              "    {\"line\": 2, \"fields\": [\"96385074\", \"12\", \"\\\"back\\\", left\"]},\n"
              "    {\"line\": 3, \"fields\": [\"4006381333931\", \"\", \"\"]}\n"
              "  ]\n"
              "}\n");

    args = base;
    // The upper-case ending checks that the format is chosen without regard to case.
    args.insert(args.end(), {"-o", dir.file("out.XLSX")});
    run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto cells = kesta::test::readSheet(dir.file("out.XLSX"));
    // The map's `at` throws for a cell that isn't there, so the cells are checked for first.
    ASSERT_TRUE(cells.count("A2") && cells.count("A3") && cells.count("B2") && cells.count("C3"));
    EXPECT_EQ(cells.at("A1").value, "Item");
    EXPECT_TRUE(cells.at("A2").text);
    EXPECT_EQ(cells.at("A2").value, "0012345678905");
    // The type belongs to the column, not the cell: 96385074 could be a number, but the leading
    // zeros of A2 make the whole column text. Column B is numeric although its last record is
    // empty.
    EXPECT_TRUE(cells.at("A3").text);
    EXPECT_EQ(cells.at("A3").value, "96385074");
    EXPECT_FALSE(cells.at("B2").text);
    EXPECT_EQ(cells.at("B2").value, "3");
    EXPECT_EQ(cells.at("C3").value, "\"back\", left");
}

TEST(CliExport, DelimiterOption) {
    TempDir dir;
    writeText(dir.file("DATA.TXT"), "a,b\tc;d\r\n");
    // The record holds a comma, a tab and a semicolon, so each delimiter cuts it elsewhere. With
    // tab it splits into "a,b" and "c;d", and the first needs quotes because of its comma. 59 is
    // the character code of the semicolon and gives the same result as ";".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Field 1,Field 2\r\na,b\tc;d\r\n"},  // the comma of a new design
        {"tab", "Field 1,Field 2\r\n\"a,b\",c;d\r\n"}, {";", "Field 1,Field 2\r\n\"a,b\tc\",d\r\n"},
        {"59", "Field 1,Field 2\r\n\"a,b\tc\",d\r\n"}, {"none", "Field 1\r\n\"a,b\tc;d\"\r\n"},
    };
    for (const auto& [delimiter, csv] : cases) {
        std::vector<std::string> args = {"export", dir.file("DATA.TXT"), "-o", "-"};
        // An empty name stands for leaving the option out, which tests the default.
        if (!delimiter.empty()) args.insert(args.end(), {"--delimiter", delimiter});
        const auto run = runCli(args);
        EXPECT_EQ(run.status, 0) << delimiter << ": " << run.err;
        EXPECT_EQ(run.out, csv) << delimiter;
    }
}

TEST(CliExport, NumericNamesAColumnForTheSpreadsheet) {
    TempDir dir;
    // The leading zeros would keep Bin as text, so a numeric A2 below shows that `--numeric`
    // overrides that rule. The price is the zeros: "0012" becomes 12. Qty is numeric without being
    // named.
    writeText(dir.file("DATA.TXT"), "0012,7\r\n0340,8\r\n");
    const auto run = runCli({"export", dir.file("DATA.TXT"), "--columns", "Bin,Qty", "--numeric",
                             "Bin", "-o", dir.file("n.xlsx")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto cells = kesta::test::readSheet(dir.file("n.xlsx"));
    ASSERT_TRUE(cells.count("A2") && cells.count("B3"));
    EXPECT_FALSE(cells.at("A2").text);
    EXPECT_EQ(cells.at("A2").value, "12");
    EXPECT_FALSE(cells.at("B3").text);
    EXPECT_EQ(cells.at("B3").value, "8");
}

TEST(CliExport, MistakesAreNamedAndNothingIsWritten) {
    TempDir dir;
    writeText(dir.file("DATA.TXT"), "a,1\r\n");
    writeText(dir.file("data.csv"), "a,1\r\n");
    const std::string data = dir.file("DATA.TXT");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;  // the first line of stderr
    };
    // Status 2 goes with mistakes in the arguments, 1 with files that can't be read or written. In
    // the case with both `--delimiter` and `--design`, the design given is really the data file,
    // so the expected message also shows that the conflict is reported before the design's content
    // is.
    const std::vector<Case> cases = {
        {{"export", data, "-o", dir.file("out.xls")},
         2,
         "kesta-cli: " + dir.file("out.xls") +
             ": unknown format; name the output .csv, .xlsx, .json or .jsonl"},
        {{"export", dir.file("NONE.TXT"), "-o", dir.file("out.csv")},
         1,
         "kesta-cli: cannot read " + dir.file("NONE.TXT") + ": No such file or directory"},
        {{"export", data, "--numeric", "Qty", "-o", dir.file("out.csv")},
         2,
         "kesta-cli: --numeric: no column is named \"Qty\""},
        {{"export", data, "--delimiter", "ab", "-o", dir.file("out.csv")},
         2,
         "kesta-cli: --delimiter ab: give one character, tab, none or a character code 0-255"},
        {{"export", data, "--delimiter", ";", "--design", data, "-o", dir.file("out.csv")},
         2,
         "kesta-cli: --design excludes --delimiter"},
        {{"export", dir.file("data.csv"), "-o", dir.file("data.csv")},
         1,
         "kesta-cli: " + dir.file("data.csv") +
             " is the data file itself; choose another output file"},
        {{"export", data, "-o", dir.file("no/out.xlsx")},
         1,
         "kesta-cli: cannot write " + dir.file("no/out.xlsx") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        const auto run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.error;
        // Only the first line is compared, so more text may follow it. Without a newline `find`
        // gives npos and `substr` takes the whole string.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.error);
    }
    // The folder holds just the two inputs, so no failed run left an output or a temporary file
    // behind.
    EXPECT_EQ(kesta::test::folderEntries(dir.path()),
              (std::vector<std::string>{"DATA.TXT", "data.csv"}));
    // The run that named its input as its output must not have touched it.
    EXPECT_EQ(fileText(dir.file("data.csv")), "a,1\r\n");
}

// A design whose form 1 asks for "Item:" (text), shows "Scan now" (a prompt line, no input)
// and asks for " Qty : " (integer); form 2 has no input line.
std::string designWithForm(const TempDir& dir) {
    const std::string path = dir.file("form.ATX");
    EXPECT_EQ(runCli({"new", path}).status, 0);
    auto bytes = kesta::test::readBytes(path);
    // Line i (from 0) has its type at form1 + 15 + i and its prompt at form1 + 23 + 21 * i. The
    // third line's prompt thus starts at 2535 + 23 + 42 = 2600.
    const std::size_t form1 = 2535;  // forms, 601 bytes each: dataType at 15, prompt at 23
    const std::vector<std::pair<std::uint8_t, std::string>> lines = {
        {1, "Item:"}, {6, "Scan now"}, {2, " Qty : "}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes.at(form1 + 15 + i) = lines[i].first;
        // The loop runs one step past the text to write the terminating zero; bytes behind it keep
        // what `new` wrote.
        for (std::size_t k = 0; k <= lines[i].second.size(); ++k)
            bytes.at(form1 + 23 + 21 * i + k) =
                k < lines[i].second.size() ? static_cast<std::uint8_t>(lines[i].second[k]) : 0;
    }
    kesta::test::writeBytes(path, bytes);
    return path;
}

// Splits at newlines and leaves out whatever follows the last one, so a message that lacks its
// newline is missing from the result. A "\r" stays at the end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

// Four records of two fields; line 2's quantity typed "05", line 5 one delimiter too many,
// line 6 one too few.
const std::string kCounted =
    "A1,3\r\n"
    "A2,05\r\n"
    "A3,4\r\n"
    "A4,7\r\n"
    "A5,2,x\r\n"
    "A6\r\n";

TEST(CliExport, WarningsNameTheLineAndStrictMakesThemErrorsThatWriteNothing) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    writeText(data, kCounted);
    const std::string fieldWarnings =
        "kesta-cli: " + data +
        ": warning: line 5 has 3 fields, most have 2: a delimiter inside a field?\n"
        "kesta-cli: " +
        data + ": warning: line 6 has 1 field, most have 2: a field left out?\n";
    const std::string columnWarning =
        "kesta-cli: " + data +
        ": warning: column Qty is written as text because line 2 holds \"05\"; give --numeric "
        "Qty to write numbers\n";

    // XLSX, where the quantity rule decides: the fields and the column, and the table written.
    auto run = runCli({"export", data, "--columns", "Item,Qty", "-o", dir.file("a.xlsx")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, fieldWarnings + columnWarning);
    auto cells = kesta::test::readSheet(dir.file("a.xlsx"));
    ASSERT_TRUE(cells.count("B3"));
    // B3 is the "05" itself. Its leading zero would be lost in a number, so the column is kept as
    // text and the value arrives unchanged.
    EXPECT_TRUE(cells.at("B3").text);
    EXPECT_EQ(cells.at("B3").value, "05");

    // As the warning says: --numeric Qty writes numbers, and that warning is gone.
    run = runCli(
        {"export", data, "--columns", "Item,Qty", "--numeric", "Qty", "-o", dir.file("b.xlsx")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, fieldWarnings);
    cells = kesta::test::readSheet(dir.file("b.xlsx"));
    ASSERT_TRUE(cells.count("B3"));
    EXPECT_FALSE(cells.at("B3").text);
    EXPECT_EQ(cells.at("B3").value, "5");

    // CSV writes text alone: only the fields are warned about.
    run = runCli({"export", data, "--columns", "Item,Qty", "-o", "-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, fieldWarnings);
    // The header and six records: the two odd ones are warned about but still written.
    EXPECT_EQ(lines(run.out).size(), 7u);

    // --strict: the same findings as errors, exit 1, nothing written anywhere.
    for (const std::string& out : {dir.file("c.xlsx"), std::string("-")}) {
        run = runCli({"export", data, "--columns", "Item,Qty", "--strict", "-o", out});
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_EQ(run.out, "");
        const auto said = lines(run.err);
        // `said[0]` and `back()` are undefined on an empty vector, so the test stops here if
        // stderr had no line.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said[0], "kesta-cli: " + data +
                               ": error: line 5 has 3 fields, most have 2: a delimiter inside a "
                               "field?");
        // The count depends on the format: XLSX has the two field warnings and the column's, 3 in
        // all, while CSV on stdout has no column types and so 2.
        EXPECT_EQ(said.back(), "kesta-cli: " + (out == "-" ? std::string("the output") : out) +
                                   " not written: " + (out == "-" ? "2" : "3") +
                                   " warnings (--strict)");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.xlsx")));

    // A file without a finding passes --strict.
    writeText(data, "A1,3\r\nA2,4\r\n");
    // The same kind of output as in the failing run, so the success here is due to the data and
    // not to the format.
    run = runCli({"export", data, "--strict", "-o", dir.file("d.xlsx")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(CliExport, AWarningQuotesAtMostSixtyCharactersOfAValue) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "A," + std::to_string(i) + "\r\n";
    text += "A," + std::string(30000, 'x') + "\r\n";
    writeText(data, text);
    const auto run = runCli({"export", data, "-o", dir.file("a.xlsx")});
    EXPECT_EQ(run.status, 0);
    // The quoted value is cut to 60 of its 30,000 characters, with dots after the closing quote.
    // The column name is in shell quotes because it has a blank; a plain name such as Qty goes
    // without.
    EXPECT_EQ(run.err, "kesta-cli: " + data +
                           ": warning: column Field 2 is written as text because line 13 holds \"" +
                           std::string(60, 'x') +
                           "\"...; give --numeric 'Field 2' to write numbers\n");
}

TEST(CliExport, TheNumericHintQuotesANameAsAShellReadsIt) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    writeText(data, "A1,05\r\nA2,4\r\nA3,5\r\n");
    auto run =
        runCli({"export", data, "--columns", "Item,Bob's & Al's qty", "-o", dir.file("a.xlsx")});
    EXPECT_EQ(run.status, 0);
    // Inside single quotes a shell can't escape a quote, so each one becomes `'\''`: close, an
    // escaped quote, open again. The doubled backslashes are C++ escaping.
    EXPECT_NE(run.err.find("give --numeric 'Bob'\\''s & Al'\\''s qty' to write numbers"),
              std::string::npos)
        << run.err;
    // What the shell makes of that word is the name, and the warning goes.
    run = runCli({"export", data, "--columns", "Item,Bob's & Al's qty", "--numeric",
                  "Bob's & Al's qty", "-o", dir.file("b.xlsx")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(CliExport, ARecordWiderThanASpreadsheetFailsBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    // 16,384 commas separate 16,385 fields, one more than the limit. Two good records stand before
    // this one, so an export that wrote as it read would already have put out something.
    std::string text = "A,1\r\nB,2\r\nC" + std::string(16384, ',') + "\r\nD,4\r\n";
    writeText(data, text);
    // The limit holds for the text formats and stdout too, not just for XLSX, so the same data is
    // accepted or refused whatever the output.
    for (const std::string& out :
         {dir.file("w.csv"), dir.file("w.xlsx"), dir.file("w.jsonl"), std::string("-")}) {
        const auto run = runCli({"export", data, "-o", out});
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "kesta-cli: " + data +
                               ": line 3 has 16385 fields, more than a table holds (at most "
                               "16,384, as in a spreadsheet); nothing written\n");
    }
    EXPECT_EQ(kesta::test::folderEntries(dir.path()), (std::vector<std::string>{"DATA.TXT"}));

    // 16,384 fields are still a table.
    writeText(data, "A" + std::string(16383, ',') + "\r\n");
    // 16,383 commas make 16,384 fields, exactly the limit, which is still accepted.
    const auto run = runCli({"export", data, "-o", dir.file("w.xlsx")});
    EXPECT_EQ(run.status, 0) << run.err;
}

// Reads the output with an independent JSON parser, so invalid JSON fails through jq's exit
// status. `-c` prints each result on one line, which makes the text comparable.
std::string jq(const std::string& path, const std::string& filter) {
    const auto run = kesta::test::runProgram({"/usr/bin/jq", "-c", filter, path});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(CliExport, NumericColumnsAreJsonNumbersInTheDocumentAndInJsonLines) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    // One record for each outcome in a numeric column: "05" becomes the number 5, an empty field
    // null, and "x" stays a string instead of failing the export. Bin isn't named and keeps its
    // zeros.
    writeText(data, "0012,05\r\n0340,\r\n0341,x\r\n");
    const std::vector<std::string> base = {"export",  data,        "--columns",
                                           "Bin,Qty", "--numeric", "Qty"};
    auto args = base;
    args.insert(args.end(), {"-o", dir.file("n.json")});
    ASSERT_EQ(runCli(args).status, 0);
    EXPECT_EQ(jq(dir.file("n.json"), "[.records[].fields]"),
              "[[\"0012\",5],[\"0340\",null],[\"0341\",\"x\"]]\n");

    args = base;
    args.insert(args.end(), {"-o", dir.file("n.jsonl")});
    const auto run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // In JSON Lines the column names are the keys of each object, next to `line`; the document
    // form has them once in `columns` and the values in arrays.
    EXPECT_EQ(jq(dir.file("n.jsonl"), "."),
              "{\"line\":1,\"Bin\":\"0012\",\"Qty\":5}\n"
              "{\"line\":2,\"Bin\":\"0340\",\"Qty\":null}\n"
              "{\"line\":3,\"Bin\":\"0341\",\"Qty\":\"x\"}\n");
}

TEST(CliExport, BomStartsACsvAndIsForCsvAlone) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    // The input holds é as the single byte E9, while the expected output has its UTF-8 form, C3
    // A9. The data is converted with or without `--bom`.
    writeText(data, "Caf\xE9,1\r\n");
    auto run = runCli({"export", data, "--bom", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows: the F of "Field" would otherwise become part of `\xBF`.
    EXPECT_EQ(run.out,
              "\xEF\xBB\xBF"
              "Field 1,Field 2\r\nCaf\xC3\xA9,1\r\n");
    run = runCli({"export", data, "-o", "-"});
    EXPECT_EQ(run.out, "Field 1,Field 2\r\nCaf\xC3\xA9,1\r\n");
    run = runCli({"export", data, "--bom", "-o", dir.file("a.xlsx")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines(run.err).at(0), "kesta-cli: --bom is for CSV: name the output .csv");
}

TEST(CliExport, ColumnsFromAFormAreItsInputLinesPrompts) {
    TempDir dir;
    const std::string data = dir.file("DATA.TXT");
    writeText(data, "0012345678905,3,extra\r\n");
    const std::string design = designWithForm(dir);
    auto run = runCli({"export", data, "--design", design, "--columns-from-form", "1", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The prompts lose their colon and outer blanks: "Item:" gives Item and " Qty : " gives Qty.
    // "Scan now" is skipped because its line takes no input, so Qty names the second field, and
    // the unnamed third falls back to its number.
    EXPECT_EQ(run.out, "Item,Qty,Field 3\r\n0012345678905,3,extra\r\n");

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Both cases are usage errors: a form with no input line can't name a column, and a form
    // number means nothing without a design.
    const std::vector<Case> cases = {
        {{"--design", design, "--columns-from-form", "2"},
         "kesta-cli: --columns-from-form 2: form 2 of " + design +
             " has no input line to name a column by"},
        {{"--columns-from-form", "1"},
         "kesta-cli: --columns-from-form needs the design: give --design"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"export", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "-"});
        run = runCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(lines(run.err).at(0), c.error);
    }
}

TEST(CliExport, SeveralFilesMakeOneTableThatSaysWhereEachRecordCameFrom) {
    TempDir dir;
    writeText(dir.file("A.TXT"), "A1,3\r\nA2,4\r\n");
    writeText(dir.file("B.TXT"), "B1,5\r\n");
    const auto run = runCli(
        {"export", dir.file("A.TXT"), dir.file("B.TXT"), "--columns", "Item,Qty", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With more than one input, the columns `file` and `line` come first. The line number starts
    // again at 1 with B.TXT, so it's the pair that identifies a record.
    EXPECT_EQ(run.out, "file,line,Item,Qty\r\n" + dir.file("A.TXT") + ",1,A1,3\r\n" +
                           dir.file("A.TXT") + ",2,A2,4\r\n" + dir.file("B.TXT") + ",1,B1,5\r\n");
}

TEST(CliExport, TheArchiveBetweenTwoBoundsWithPortAndTimeFromTheNames) {
    TempDir dir;
    const std::string archive = dir.file("received");
    std::filesystem::create_directory(archive);
    // A copy's name holds date, time and port. The `_2` marks a second copy with the same time and
    // port and must not end up in the port column. notes.TXT doesn't have this form and is
    // expected in none of the tables.
    const std::vector<std::pair<std::string, std::string>> copies = {
        {"2026-12-21_235959_COM2.TXT", "OLD,1\r\n"},
        {"2026-12-22_143005_COM1.TXT", "A1,3\r\n"},
        {"2026-12-22_143005_COM1_2.TXT", "B1,4\r\n"},
        {"2026-12-23_080000_ttyUSB0.TXT", "C1,5\r\n"},
        {"notes.TXT", "not a copy\r\n"},
    };
    for (const auto& [name, text] : copies) writeText(archive + "/" + name, text);

    struct Case {
        std::vector<std::string> bounds;
        std::vector<std::string> names;  // the copies in the table, oldest first
    };
    // A bound covers the whole unit it names: `--until 2026-12-22` takes in that day up to its
    // end, and `--until 2026-12-21T23:59` still includes the copy of 23:59:59. The copy of
    // 14:30:05 is in from 14:30:05 and out from 14:30:06. A blank may stand in place of the T.
    const std::vector<Case> cases = {
        {{},
         {"2026-12-21_235959_COM2.TXT", "2026-12-22_143005_COM1.TXT",
          "2026-12-22_143005_COM1_2.TXT", "2026-12-23_080000_ttyUSB0.TXT"}},
        {{"--since", "2026-12-22", "--until", "2026-12-22"},
         {"2026-12-22_143005_COM1.TXT", "2026-12-22_143005_COM1_2.TXT"}},
        // Both bounds are included, to the second.
        {{"--since", "2026-12-22T14:30:05", "--until", "2026-12-23 08:00"},
         {"2026-12-22_143005_COM1.TXT", "2026-12-22_143005_COM1_2.TXT",
          "2026-12-23_080000_ttyUSB0.TXT"}},
        {{"--since", "2026-12-22T14:30:06"}, {"2026-12-23_080000_ttyUSB0.TXT"}},
        {{"--until", "2026-12-21T23:59"}, {"2026-12-21_235959_COM2.TXT"}},
    };
    // The rest of each row after the file's path, so that the expected table can be put together
    // from the names of the copies a case lists.
    const std::map<std::string, std::string> rows = {
        {"2026-12-21_235959_COM2.TXT", ",1,COM2,2026-12-21T23:59:59,OLD,1"},
        {"2026-12-22_143005_COM1.TXT", ",1,COM1,2026-12-22T14:30:05,A1,3"},
        {"2026-12-22_143005_COM1_2.TXT", ",1,COM1,2026-12-22T14:30:05,B1,4"},
        {"2026-12-23_080000_ttyUSB0.TXT", ",1,ttyUSB0,2026-12-23T08:00:00,C1,5"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"export", "--archive", archive, "--columns", "Item,Qty"};
        args.insert(args.end(), c.bounds.begin(), c.bounds.end());
        args.insert(args.end(), {"-o", "-"});
        const auto run = runCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string expected = "file,line,port,received at,Item,Qty\r\n";
        for (const auto& name : c.names) expected += archive + "/" + name + rows.at(name) + "\r\n";
        // The message shows the value of the first bound, or nothing for the case without bounds,
        // where index 1 would be out of range.
        EXPECT_EQ(run.out, expected) << (c.bounds.empty() ? "" : c.bounds[1]);
    }

    auto run = runCli({"export", "--archive", archive, "--since", "2027-01-01", "-o", "-"});
    EXPECT_EQ(run.status, 1);
    // A date given to `--since` counts from its midnight, as the message shows. An empty selection
    // is a failure with status 1, not an empty table.
    EXPECT_EQ(run.err, "kesta-cli: " + archive +
                           ": no copy of a receive from 2027-01-01T00:00:00; nothing written\n");
    // The text has the right form but 30 February doesn't exist, so it's refused as bad usage
    // rather than moved on into March.
    run = runCli({"export", "--archive", archive, "--since", "2026-02-30", "-o", "-"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines(run.err).at(0),
              "kesta-cli: --since 2026-02-30: give a date (2026-12-22) or a date and time "
              "(2026-12-22T14:30)");
}

}  // namespace
