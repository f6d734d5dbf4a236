/*
 * Writes workbooks from small data files and checks what a spreadsheet would find in them. Each
 * file goes through columnsOf to writeXlsx, and test::readSheet unzips the result and returns its
 * cells by reference, such as "A2". Row 1 holds the titles, so record n stands in row n + 1. The
 * tests cover which cells become numbers, how unusual bytes are stored, and what remains on disk
 * after a failure.
 */
#include "data/XlsxWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/XlsxSheet.h"
#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

using test::SheetCell;

// Unwraps exportColumns for tests whose column names are expected to be found. With `numeric` left
// empty, the values alone decide which columns hold numbers.
ExportColumns columnsOf(const DataFile& file, const std::vector<std::string>& names,
                        const std::vector<std::string>& numeric = {}) {
    auto columns = exportColumns(file, names, numeric);
    EXPECT_TRUE(columns.ok()) << columns.reason();
    return *columns;
}

TEST(WriteXlsx, CodesStayTextAndQuantitiesBecomeNumbers) {
    test::TempDir dir;
    // The second record ends in two commas, so it has five fields, the last two empty, while the
    // first has four.
    const auto file = DataFile::fromBytes(
        "0012345678905,3,96385074,Caf\xE9\r\n"
        "4006381333931,12.5,96385075,,\r\n",
        {',', 0});
    const std::string out = dir.file("counts.xlsx");
    ASSERT_TRUE(writeXlsx(out, file, columnsOf(file, {"Item", "Qty"})).ok());

    const auto cells = test::readSheet(out);
    struct Expected {
        const char* ref;
        bool text;
        std::string value;
    };
    // Qty becomes numbers, since 3 and 12.5 are quantities. The eight-digit values in column C are
    // too long for that and stay text.
    const std::vector<Expected> expected = {
        {"A1", true, "Item"},     {"B1", true, "Qty"},           {"C1", true, "Field 3"},
        {"D1", true, "Field 4"},  {"A2", true, "0012345678905"}, {"B2", false, "3"},
        {"C2", true, "96385074"}, {"D2", true, "Caf\xC3\xA9"},   {"A3", true, "4006381333931"},
        {"B3", false, "12.5"},    {"C3", true, "96385075"},
    };
    for (const auto& e : expected) {
        // Stops the test at a missing cell; the at() calls after it would throw.
        ASSERT_TRUE(cells.count(e.ref)) << e.ref;
        EXPECT_EQ(cells.at(e.ref).text, e.text) << e.ref;
        EXPECT_EQ(cells.at(e.ref).value, e.value) << e.ref;
    }
    EXPECT_FALSE(cells.count("D3"));  // an empty field is an empty cell
    // The first record has no fifth field, and no cell is written to fill the gap.
    EXPECT_FALSE(cells.count("E2"));

    // The header row alone has a format, and that format is bold.
    EXPECT_NE(cells.at("A1").style, 0);
    // One format is shared across the header row; style 0 is what readSheet gives a cell without a
    // format.
    EXPECT_EQ(cells.at("A1").style, cells.at("D1").style);
    EXPECT_EQ(cells.at("A2").style, 0);
    const std::string styles = test::xlsxPart(out, "xl/styles.xml");
    EXPECT_NE(styles.find("<b/>"), std::string::npos) << styles;
    // One sheet.
    const std::string workbook = test::xlsxPart(out, "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet name=\"Data\" sheetId=\"1\""), std::string::npos);
    EXPECT_EQ(workbook.find("sheetId=\"2\""), std::string::npos);
}

TEST(WriteXlsx, ANamedNumericColumnHoldsNumbersWhereTheValuesAreNumbers) {
    test::TempDir dir;
    // Both columns are named numeric below, against what their values suggest: 0012 has leading
    // zeros and n/a is no number.
    const auto file = DataFile::fromBytes("0012,n/a\r\n96385074,5\r\n", {',', 0});
    const std::string out = dir.file("n.xlsx");
    ASSERT_TRUE(writeXlsx(out, file, columnsOf(file, {"Code", "Qty"}, {"Code", "Qty"})).ok());
    const auto cells = test::readSheet(out);
    EXPECT_FALSE(cells.at("A2").text);
    EXPECT_EQ(cells.at("A2").value, "12");  // the user's choice: a number
    EXPECT_FALSE(cells.at("A3").text);
    EXPECT_EQ(cells.at("A3").value, "96385074");
    // Naming a column numeric does not force its cells: a value that is not a number is kept as
    // text.
    EXPECT_TRUE(cells.at("B2").text);
    EXPECT_EQ(cells.at("B2").value, "n/a");
    EXPECT_FALSE(cells.at("B3").text);
}

TEST(WriteXlsx, EveryByteOfATextCellIsKept) {
    test::TempDir dir;
    // The length is given because the text holds a NUL, where a plain C string would end. The 22
    // bytes run up to and including the ">".
    const auto file =
        DataFile::fromBytes(std::string(" lead\x01,a\0b,_x0041_,<&>\r\n", 22), {',', 0});
    const std::string out = dir.file("bytes.xlsx");
    ASSERT_TRUE(writeXlsx(out, file, columnsOf(file, {})).ok());
    const auto cells = test::readSheet(out);
    // As stored in the sheet: control characters and NUL as _xHHHH_, a literal escape
    // escaped, blanks kept.
    EXPECT_EQ(cells.at("A2").value, " lead_x0001_");
    EXPECT_EQ(cells.at("B2").value, "a_x0000_b");
    // The underscore that starts the literal _x0041_ is itself written as _x005F_. Left as it was,
    // the text would be read back as the letter A.
    EXPECT_EQ(cells.at("C2").value, "_x005F_x0041_");
    // readSheet has already undone the XML entities, so this compares the text and not its escaped
    // form.
    EXPECT_EQ(cells.at("D2").value, "<&>");
}

TEST(WriteXlsx, FailuresNameTheFileAndLeaveNothing) {
    test::TempDir dir;
    const auto file = DataFile::fromBytes("a\r\n", {',', 0});
    const std::string missing = dir.file("no/out.xlsx");
    const auto failed = writeXlsx(missing, file, columnsOf(file, {}));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.reason(), missing + ": No such file or directory");

    // One record more than a sheet holds (the header takes a row).
    std::string rows;
    // The <= makes kXlsxMaxRecords + 1 blank lines, each a record with one empty field: 1048576
    // records, which with the header would need 1048577 rows.
    for (std::size_t i = 0; i <= kXlsxMaxRecords; ++i) rows += "\r\n";
    const auto huge = DataFile::fromBytes(std::move(rows), {',', 0});
    const auto tooMany = writeXlsx(dir.file("huge.xlsx"), huge, columnsOf(huge, {}));
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.reason(), dir.file("huge.xlsx") +
                                    ": too many records for one sheet (1048576, at most 1048575)");

    // The target is an existing folder, so the workbook cannot take that name.
    const auto folder = writeXlsx(dir.path(), file, columnsOf(file, {}));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.reason(), dir.path() + ": Is a directory");
    // Checked after all three failures, so a partial workbook or a temporary file from one of them
    // would show here.
    EXPECT_TRUE(test::folderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace kesta::data
