// The first pass of an export: the data file read record by record, the columns it needs and
// the warnings that name the line.

#include "data/ExportScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/DataReader.h"
#include "data/FormColumns.h"
#include "template/TemplateRules.h"
#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

std::vector<std::string> readAll(const std::string& path) {
    DataReader reader;
    EXPECT_TRUE(reader.open(path).ok());
    std::vector<std::string> records;
    std::string_view record;
    while (reader.next(record)) {
        records.emplace_back(record);
        EXPECT_EQ(reader.line(), records.size());
    }
    EXPECT_TRUE(reader.status().ok()) << reader.status().reason();
    return records;
}

void writeText(const std::string& path, const std::string& text) {
    test::writeBytes(path, {text.begin(), text.end()});
}

TEST(DataReader, RecordsAsDataFileSplitsThemAcrossChunkBoundaries) {
    test::TempDir dir;
    const std::string path = dir.file("DATA.TXT");
    // Records of 7 bytes: CR LF falls on both sides of every 1 MiB boundary somewhere.
    std::string text;
    for (int i = 0; i < 400000; ++i)
        text += "A" + std::to_string(100000 + i % 900000).substr(0, 4) + "\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"lone LF and CR stay in a CR LF file", "a\nb\r\nc\rd\r\n\r\ntail"},
        {"LF ends records in a file without CR", "a\nb\n\nc"},
        {"no line end", "one"},
        {"empty", ""},
        {"chunks", text},
    };
    for (const auto& [what, bytes] : cases) {
        writeText(path, bytes);
        const auto expected = DataFile::fromBytes(bytes, {});
        const auto records = readAll(path);
        ASSERT_EQ(records.size(), expected.recordCount()) << what;
        for (std::size_t r = 0; r < records.size(); ++r)
            ASSERT_EQ(records[r], expected.record(r)) << what << " " << r;
    }
    // A CR only after the first MiB still makes CR LF the line end: the LF lines before it
    // are one record, too long to be taken.
    std::string lf;
    while (lf.size() < (2u << 20)) lf += "ab\n";
    writeText(path, lf + "y\r\n");
    DataReader reader;
    ASSERT_TRUE(reader.open(path).ok());
    std::string_view record;
    EXPECT_FALSE(reader.next(record));
    EXPECT_FALSE(reader.status().ok());
}

TEST(DataReader, ARecordLongerThanOneMebibyteIsRefusedWithItsLine) {
    test::TempDir dir;
    const std::string path = dir.file("DATA.TXT");
    writeText(path, "a\r\n" + std::string(kMaxRecordBytes + 10, 'x') + "\r\nb\r\n");
    DataReader reader;
    ASSERT_TRUE(reader.open(path).ok());
    std::string_view record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_FALSE(reader.next(record));
    EXPECT_EQ(reader.status().reason(),
              path +
                  ": line 2 is longer than 1 MiB; a data file of the terminal holds records "
                  "of at most 251 bytes");
}

ExportScan scanOf(const std::string& bytes) {
    const auto file = DataFile::fromBytes(bytes, {',', 0});
    ExportScan scan;
    for (std::size_t r = 0; r < file.recordCount(); ++r)
        EXPECT_TRUE(scan.add(0, r + 1, file.fields(r)).ok());
    return scan;
}

TEST(ExportScan, FieldCountsOtherThanMostAreListedWithTheirLines) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += i % 2 ? "a,b,c\r\n" : "a,b\r\n";
    text += "a,b\r\n";  // most records have two fields now: 16 against 15
    const ExportScan scan = scanOf(text);
    EXPECT_EQ(scan.usualFieldCount(), 2u);
    EXPECT_EQ(scan.columnCount(), 3u);
    const auto warnings = scan.warnings(scan.columns({}, {}), false);
    ASSERT_EQ(warnings.size(), ExportScan::kListedLines);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(warnings[i].kind, ExportWarning::Kind::FieldCount);
        EXPECT_EQ(warnings[i].line, 2 * i + 1);
        EXPECT_EQ(warnings[i].fields, 3u);
        EXPECT_EQ(warnings[i].usual, 2u);
    }
    EXPECT_EQ(warnings.back().others, 5u);  // lines 21 to 29
    EXPECT_TRUE(scanOf("a,b\r\nc,d\r\n").warnings(ExportColumns{}, true).empty());
}

TEST(ExportScan, AColumnOfQuantitiesButForAFewValuesIsNamedWhenTheRuleDecides) {
    struct Case {
        std::string column;  // the values of field 2, one a record
        bool warned;
        std::uint64_t line = 0;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"3 05 4", true, 2, "\"05\""},
        {"3 4 5 6 7 8 9 10 11 12 13 x y", false, 0, ""},  // two in thirteen: more than a few
        {"05", false, 0, ""},                             // no quantity at all
        {"3 05", false, 0, ""},                           // half the values: not a few
        {"3 4", false, 0, ""},                            // all quantities: numeric of itself
        {"0012 0013 5", false, 0, ""},
    };
    for (const auto& c : cases) {
        std::string text;
        std::size_t at = 0;
        for (std::size_t end; at != std::string::npos;
             at = end == std::string::npos ? end : end + 1) {
            end = c.column.find(' ', at);
            text += "A," + c.column.substr(at, end - at) + "\r\n";
        }
        const ExportScan scan = scanOf(text);
        const ExportColumns columns = scan.columns({"Item", "Qty"}, {});
        const auto warnings = scan.warnings(columns, true);
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.column;
        EXPECT_TRUE(scan.warnings(columns, false).empty());
        if (!c.warned) continue;
        EXPECT_EQ(warnings[0].kind, ExportWarning::Kind::TextColumn);
        EXPECT_EQ(warnings[0].column, 1u);
        EXPECT_EQ(warnings[0].line, c.line);
        EXPECT_EQ(warnings[0].value, c.value);
        // Marked numeric by the user, the column is no longer warned about.
        EXPECT_TRUE(scan.warnings(scan.columns({}, {false, true}), true).empty()) << c.column;
    }
}

TEST(ExportScan, MoreFieldsThanASpreadsheetHasColumnsAreRefused) {
    ExportScan scan;
    std::vector<std::string_view> fields(kMaxFields, "a");
    EXPECT_TRUE(scan.add(0, 1, fields).ok());
    fields.push_back("b");
    const Status refused = scan.add(0, 2, fields);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.reason(),
              "line 2 has 16385 fields, more than a table holds (at most 16,384, as in a "
              "spreadsheet)");
}

TEST(FormColumnNames, InputLinePromptsInLineOrderTrimmedWithoutTheColon) {
    ApplicationTemplate t{};
    FormRecord& f = t.forms[2];
    const std::vector<std::pair<std::uint8_t, const char*>> lines = {
        {6, "Scan:"},       // a prompt line takes no input
        {1, "  Item :  "},  // text
        {8, ""},            // an extension
        {2, "Qty:"},        // integer
        {10, "Count"},      // a counter
        {9, ""},            // boolean without a prompt: keeps "Field n"
        {5, "Fixed"},       // fixed data takes no input
        {3, "Pre\xE7o:"},   // real, Latin-1
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        f.dataType[i] = lines[i].first;
        std::snprintf(f.prompt[i], sizeof f.prompt[i], "%s", lines[i].second);
    }
    EXPECT_EQ(formColumnNames(t, 3),
              (std::vector<std::string>{"Item", "Qty", "Count", "", "Pre\xC3\xA7o"}));
    EXPECT_EQ(formColumnNames(t, 1), std::nullopt);  // no input line
    EXPECT_EQ(formColumnNames(t, 11), std::nullopt);
}

}  // namespace
}  // namespace kesta::data
