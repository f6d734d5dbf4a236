/*
 * Checks the CSV and JSON texts made from a data file, and the choice of columns that both rest
 * on. Each test parses bytes with DataFile::fromBytes, has exportColumns settle the titles and the
 * numeric flags, and hands file and columns to a writer. Most compare the whole text, so a change
 * in spacing, padding or line ends fails here. Bytes above ASCII go in as Latin-1 and are expected
 * out as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CsvWriter.h"
#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/JsonWriter.h"
#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

TEST(CsvField, QuotesOnlyWhatNeedsQuoting) {
    // A comma, a quote, a CR or an LF calls for quotes; blanks at the ends do not. A quote inside
    // is doubled, so a field of one quote becomes four: the doubled one and the pair around it.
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
    // Both delimiters split, so the second record has three fields. That is one more than the
    // names given, and the third column gets the title "Field 3". Shorter records are filled up
    // with empty fields.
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
    // The 0 means no second delimiter, so the semicolon alone splits and the comma is data. The
    // first field is a,"b" and needs quoting in the output, where the comma separates.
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

    // The folder "no" does not exist, and the writer is expected to report that rather than create
    // it.
    const auto failed = writeCsv(dir.file("no/out.csv"), file, *columns);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.reason(), dir.file("no/out.csv") + ": No such file or directory");
}

TEST(JsonText, EveryFieldAStringAndEveryRecordItsOwnFields) {
    // The blank line is a record with one empty field, and the comma at the end of the last line
    // gives that record an empty third field. Records are not padded here as they are in CSV: the
    // first keeps its two fields under three columns.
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
    // Even without records there is one column, so the header is not empty.
    const auto file = DataFile::fromBytes("", {',', 0});
    auto columns = exportColumns(file, {}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(jsonText(file, *columns), "{\n  \"columns\": [\"Field 1\"],\n  \"records\": []\n}\n");
}

TEST(IsQuantity, AtMostSixDigitsBeforeThePointAndNoLeadingZero) {
    // 96385074 has eight digits before the point and counts as a code, as does 007 for its leading
    // zeros. A single zero before the point is allowed, as in 0.25, and a point needs digits on
    // both sides.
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
    // The looser test of the two: it takes the leading zeros and the length that isQuantity
    // refuses.
    EXPECT_TRUE(isDecimalNumber("0012345678905"));
    EXPECT_FALSE(isDecimalNumber("12a"));
}

TEST(ExportColumns, NumericWhenNamedOrWhenEveryValueIsAQuantity) {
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

    // Names in the list make their columns numeric whatever the values hold, even the text in
    // Field 5. A column can be named by its given name or by its default title. Qty is not listed
    // and stays numeric by its values.
    auto named = exportColumns(file, {"Code", "Qty"}, std::vector<std::string>{"Field 5", "Code"});
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->numeric, (std::vector<bool>{true, true, false, false, true}));

    // A name that matches no title fails the whole call instead of being skipped.
    auto unknown = exportColumns(file, {"Code"}, std::vector<std::string>{"Price"});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.reason(), "no column is named \"Price\"");
}

TEST(ExportColumns, MoreNamesThanFieldsAddColumns) {
    // With no delimiter the line is one field, and the second name still gets a column, which the
    // CSV writer fills with an empty field.
    const auto file = DataFile::fromBytes("a\r\n", {0, 0});
    auto columns = exportColumns(file, {"Item", "Qty"}, std::vector<std::string>{});
    ASSERT_TRUE(columns.ok());
    EXPECT_EQ(columns->titles, (std::vector<std::string>{"Item", "Qty"}));
    EXPECT_EQ(csvText(file, *columns), "Item,Qty\r\na,\r\n");
}

}  // namespace
}  // namespace kesta::data
