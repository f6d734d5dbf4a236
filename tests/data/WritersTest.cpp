/*
 * Checks how delimited records become CSV, JSON and JSON Lines output, from the quoting of one
 * field up to finished files on disk. Most tests parse raw bytes with DataFile::fromBytes, have
 * exportColumns derive titles and numeric flags from the parsed file, and compare the writer's
 * whole output byte for byte. The later ones build columns and records by hand, so that source
 * columns and user-marked columns can be set directly. A streaming writer is opened, given records
 * one at a time and then finished, and the target path changes only at that last step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/CsvWriter.h"
#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/JsonWriter.h"
#include "data/TableWriter.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

TEST(CsvField, QuotesOnlyWhatNeedsQuoting) {
    // A comma, a double quote, CR or LF forces quoting; leading and trailing spaces do not. Inner
    // quotes are doubled, so a field of one quote becomes four characters: the surrounding pair
    // and the doubled quote between them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"0012345678905", "0012345678905"},
        {"", ""},
        {" padded ", " padded "},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\r", "\"cr\r\""},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(csvField(field), expected) << field;
}

TEST(CsvText, HeaderThenRecordsPaddedToTheColumnsWithCrLf) {
    // Both delimiters split, so the second record has three fields and sets the width: two given
    // titles plus a generated "Field 3". The shorter records are padded with empty fields, "lone"
    // gaining two commas. The input byte E9 comes out as the UTF-8 pair C3 A9.
    const auto file = DataFile::fromBytes("0012345678905,3\r\nCaf\xE9;x,y\r\nlone\r\n", {',', ';'});
    auto columns = exportColumns(file, {"Item", "Qty"}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(csvText(file, *columns),
              "Item,Qty,Field 3\r\n"
              "0012345678905,3,\r\n"
              "Caf\xC3\xA9,x,y\r\n"
              "lone,,\r\n");
}

TEST(CsvText, AFieldHoldingTheSecondDelimiterOfNoneIsQuotedWhenItHasACommaOrQuote) {
    // Only the semicolon splits here, so the comma and the quotes belong to the first field.
    // Quotes within the input do not group text; they are data, and the output has to double them.
    const auto file = DataFile::fromBytes("a,\"b\";c\r\n", {';', 0});
    auto columns = exportColumns(file, {}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(csvText(file, *columns), "Field 1,Field 2\r\n\"a,\"\"b\"\"\",c\r\n");
}

TEST(WriteCsv, WritesTheFileAndNamesOneItCannotWrite) {
    test::TempDir dir;
    const auto file = DataFile::fromBytes("A1,5\r\n", {',', 0});
    auto columns = exportColumns(file, {}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    ASSERT_TRUE(writeCsv(dir.file("out.csv"), file, *columns).ok());
    const auto bytes = test::readBytes(dir.file("out.csv"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Field 1,Field 2\r\nA1,5\r\n");

    // The folder "no" does not exist, so the file cannot be created. The reason is the path as
    // passed, followed by the system's error text.
    const auto failed = writeCsv(dir.file("no/out.csv"), file, *columns);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.reason(), dir.file("no/out.csv") + ": No such file or directory");
}

TEST(JsonText, EveryFieldAStringAndEveryRecordItsOwnFields) {
    // The blank second line still counts as a record with one empty field, which keeps the line
    // numbers in step with the input. The comma at the end of the third line yields an empty last
    // field. Unlike CSV, records are not padded here: the first keeps two fields under three
    // columns. The control byte 01 must be escaped, while E9 is written as UTF-8.
    const auto file = DataFile::fromBytes("0012,\"q\"\\\r\n\r\nx\x01,\xE9,\r\n", {',', 0});
    auto columns = exportColumns(file, {"Item"}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(jsonText(file, *columns),
              "{\n"
              "  \"columns\": [\"Item\", \"Field 2\", \"Field 3\"],\n"
              "  \"records\": [\n"
              "    {\"line\": 1, \"fields\": [\"0012\", \"\\\"q\\\"\\\\\"]},\n"
              "    {\"line\": 2, \"fields\": [\"\"]},\n"
              "    {\"line\": 3, \"fields\": [\"x\\u0001\", \"\xC3\xA9\", \"\"]}\n"
              "  ]\n"
              "}\n");
}

TEST(JsonText, NoRecords) {
    // A file without records still gets one column, so the titles list is not empty although the
    // records list is.
    const auto file = DataFile::fromBytes("", {',', 0});
    auto columns = exportColumns(file, {}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(jsonText(file, *columns), "{\n  \"columns\": [\"Field 1\"],\n  \"records\": []\n}\n");
}

TEST(IsQuantity, AtMostSixDigitsBeforeThePointAndNoLeadingZero) {
    // The limit of six digits and the ban on leading zeros keep article codes such as 96385074 and
    // 0012345678905 from passing as quantities. 999999 is the largest whole part accepted.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", true},         {"5", true},    {"999999", true},
        {"1234567", false},  {"12.5", true}, {"0.25", true},
        {"-3", true},        {"007", false}, {"0012345678905", false},
        {"96385074", false}, {"", false},    {"1.", false},
        {".5", false},       {"1,5", false}, {" 5", false},
        {"5 ", false},       {"1e3", false}, {"+5", false},
        {"-", false},        {"00", false},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(isQuantity(field), expected) << field;
    // The looser check takes the same 13-digit code that isQuantity refuses above; it asks only
    // for a decimal number, whatever its length or leading zeros.
    EXPECT_TRUE(isDecimalNumber("0012345678905"));
    EXPECT_FALSE(isDecimalNumber("12a"));
}

TEST(ExportColumns, NumericWhenNamedOrWhenEveryValueIsAQuantity) {
    // Empty fields do not count against a column, but at least one value is needed. In the third
    // column the short value 1 does not outweigh the two eight-digit codes.
    const auto file = DataFile::fromBytes(
        "0012345678905,3,96385074,,x\r\n"
        "4006381333931,12.5,96385075,,7\r\n"
        "4006381333932,,1,,\r\n",
        {',', 0});
    auto columns = exportColumns(file, {"Code", "Qty"}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    // Code: long codes; Qty: quantities with a gap; Field 3: a long code among them; Field 4:
    // never a value; Field 5: text.
    EXPECT_EQ(columns->numeric, (std::vector<bool>{false, true, false, false, false}));

    // Naming a column overrides the quantity rule, even for the text in Field 5 and the long
    // codes. Generated titles can be named as well as given ones, in any order.
    auto named = exportColumns(file, {"Code", "Qty"}, std::vector<std::string>{"Field 5", "Code"});
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->numeric, (std::vector<bool>{true, true, false, false, true}));

    auto unknown = exportColumns(file, {"Code"}, std::vector<std::string>{"Price"});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.reason(), "no column is named \"Price\"");
}

TEST(ExportColumns, MoreNamesThanFieldsAddColumns) {
    // With both delimiters 0 nothing splits, so the record is a single field and the second title
    // has no data behind it.
    const auto file = DataFile::fromBytes("a\r\n", {0, 0});
    auto columns = exportColumns(file, {"Item", "Qty"}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(columns->titles, (std::vector<std::string>{"Item", "Qty"}));
    EXPECT_EQ(csvText(file, *columns), "Item,Qty\r\na,\r\n");
}

// Columns as an export of several files has them: the source columns, then the fields; Qty
// marked numeric by the user.
ExportColumns sourcedColumns() {
    // The numeric and marked flags run parallel to the titles, not to the sources: two titles, two
    // flags each.
    ExportColumns columns;
    columns.sources = {"file", "line", "port", "received at"};
    columns.titles = {"Item", "Qty"};
    columns.numeric = {false, true};
    columns.marked = {false, true};
    return columns;
}

std::vector<TableRecord> sourcedRecords() {
    // Each record holds its line number, its source values and its fields. The second source
    // value, under "line", is left empty because the writer fills it from the record's number,
    // here 57. The last record is one field short on purpose.
    return {{57, {"A.TXT", "", "COM1", "2026-12-22T14:30:05"}, {"0012", "05"}},
            {1, {"b \"2\".TXT", "", "", ""}, {"x,y", ""}},
            {2, {"b \"2\".TXT", "", "", ""}, {"z"}}};
}

TEST(TableText, SourceColumnsComeFirstAndTheLineIsTheRecords) {
    EXPECT_EQ(tableText(TableFormat::Csv, sourcedColumns(), sourcedRecords()),
              "file,line,port,received at,Item,Qty\r\n"
              "A.TXT,57,COM1,2026-12-22T14:30:05,0012,05\r\n"
              "\"b \"\"2\"\".TXT\",1,,,\"x,y\",\r\n"
              "\"b \"\"2\"\".TXT\",2,,,z,\r\n");
}

TEST(TableText, ByteOrderMarkOnlyWhenAskedFor) {
    const std::vector<TableRecord> one = {{1, {}, {"A1"}}};
    ExportColumns columns;
    columns.titles = {"Item"};
    columns.numeric = columns.marked = {false};
    EXPECT_EQ(tableText(TableFormat::Csv, columns, one), "Item\r\nA1\r\n");
    EXPECT_EQ(tableText(TableFormat::Csv, columns, one, {.byteOrderMark = true}),
              "\xEF\xBB\xBFItem\r\nA1\r\n");
}

TEST(JsonNumber, LeadingZerosOfTheWholePartDropped) {
    // JSON forbids leading zeros, so 05 cannot be written as it stands. One zero stays when
    // nothing else is left before the point, as in 000 and 0.5, and the fraction is untouched:
    // 007.50 becomes 7.50.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"05", "5"},   {"0", "0"},         {"007.50", "7.50"}, {"0.5", "0.5"},
        {"-05", "-5"}, {"-0.25", "-0.25"}, {"120", "120"},     {"000", "0"},
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(jsonNumber(number), expected) << number;
}

TEST(JsonText, MarkedColumnsAreNumbersAndTheQuantityRuleAloneMakesNone) {
    // In the marked column 05 becomes the number 5, an empty field becomes null, and x, which is
    // no number, stays a string.
    const auto file = DataFile::fromBytes("A,05,7\r\nB,,8\r\nC,x\r\n", {',', 0});
    auto columns = exportColumns(file, {"Item", "Qty"}, std::vector<std::string>{"Qty"});
    ASSERT_TRUE(columns.ok());
    // Field 3 holds only quantities: a number in XLSX, still a string here.
    EXPECT_EQ(columns->numeric, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(jsonText(file, *columns),
              "{\n"
              "  \"columns\": [\"Item\", \"Qty\", \"Field 3\"],\n"
              "  \"records\": [\n"
              "    {\"line\": 1, \"fields\": [\"A\", 5, \"7\"]},\n"
              "    {\"line\": 2, \"fields\": [\"B\", null, \"8\"]},\n"
              "    {\"line\": 3, \"fields\": [\"C\", \"x\"]}\n"
              "  ]\n"
              "}\n");
}

// What a JSON parser makes of a written file: jq, as a script would read it.
std::string jq(const std::string& path, const std::string& filter, bool slurp = false) {
    std::vector<std::string> argv = {"/usr/bin/jq", "-c"};
    // Slurping gathers all the file's values into one array, so that a filter can count or map
    // over the records.
    if (slurp) argv.push_back("-s");
    argv.push_back(filter);
    argv.push_back(path);
    const auto run = test::runProgram(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST(JsonLines, OneObjectARecordKeyedByColumnReadBackByAParser) {
    test::TempDir dir;
    const std::string out = dir.file("counts.jsonl");
    auto writer = openTableWriter(out, TableFormat::Jsonl, sourcedColumns());
    ASSERT_TRUE(writer.ok()) << writer.reason();
    for (const auto& r : sourcedRecords()) ASSERT_TRUE((*writer)->add(r).ok());
    // The file has to be finished before jq reads it, since the target is not put in place
    // earlier.
    ASSERT_TRUE((*writer)->finish().ok());

    // The line is a bare number, and the record lacking a Qty field still carries the key, with
    // null.
    EXPECT_EQ(jq(out, "."),
              "{\"file\":\"A.TXT\",\"line\":57,\"port\":\"COM1\",\"received at\":"
              "\"2026-12-22T14:30:05\",\"Item\":\"0012\",\"Qty\":5}\n"
              "{\"file\":\"b \\\"2\\\".TXT\",\"line\":1,\"port\":\"\",\"received at\":\"\","
              "\"Item\":\"x,y\",\"Qty\":null}\n"
              "{\"file\":\"b \\\"2\\\".TXT\",\"line\":2,\"port\":\"\",\"received at\":\"\","
              "\"Item\":\"z\",\"Qty\":null}\n");
    // One line a record, nothing else.
    EXPECT_EQ(jq(out, "length", true), "3\n");
    EXPECT_EQ(jq(out, "map(.Qty | type)", true), "[\"number\",\"null\",\"null\"]\n");
}

TEST(JsonLines, AColumnNamedAsAKeyIsRefusedBeforeAnythingIsWritten) {
    test::TempDir dir;
    ExportColumns columns;
    // No source columns are set, yet "line" still clashes, because the key is reserved whether or
    // not sources are exported.
    columns.titles = {"Item", "line"};
    columns.numeric = columns.marked = {false, false};
    auto writer = openTableWriter(dir.file("a.jsonl"), TableFormat::Jsonl, columns);
    ASSERT_FALSE(writer.ok());
    EXPECT_EQ(writer.reason(), dir.file("a.jsonl") +
                                   ": the column name \"line\" is a key of every record already; "
                                   "name the column otherwise");
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.jsonl")));
}

TEST(TableWriter, NothingReplacesTheTargetUntilFinished) {
    test::TempDir dir;
    const std::string out = dir.file("out.csv");
    test::writeBytes(out, {'o', 'l', 'd'});
    {
        // The inner block destroys the writer without a call to finish before the target is read
        // back, so the old contents must survive.
        auto writer = openTableWriter(out, TableFormat::Csv, sourcedColumns());
        ASSERT_TRUE(writer.ok());
        for (const auto& r : sourcedRecords()) ASSERT_TRUE((*writer)->add(r).ok());
    }
    const auto bytes = test::readBytes(out);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

TEST(TableFormatOf, ByExtensionInAnyCase) {
    EXPECT_EQ(tableFormatOf("a.CSV"), TableFormat::Csv);
    EXPECT_EQ(tableFormatOf("a.xlsx"), TableFormat::Xlsx);
    EXPECT_EQ(tableFormatOf("a.json"), TableFormat::Json);
    EXPECT_EQ(tableFormatOf("dir.d/a.JsonL"), TableFormat::Jsonl);
    EXPECT_EQ(tableFormatOf("a.xls"), std::nullopt);
    // Only the file name's own extension counts, not a dot in a folder name.
    EXPECT_EQ(tableFormatOf("dir.csv/out"), std::nullopt);
}

}  // namespace
}  // namespace kesta::data
