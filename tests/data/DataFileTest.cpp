/*
 * Checks how the bytes of a data file become records and fields, and how the columns get their
 * titles. The bytes are cut into records at the line ends, and each record is split at up to two
 * delimiters, which are given directly or taken from a design. No byte of a field is trimmed or
 * converted on the way. Turning Latin-1 into UTF-8 is a separate step with its own test.
 */
#include "data/DataFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "template/TemplateRules.h"
#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

std::vector<std::string> fieldsOf(std::string_view record, FieldDelimiters d) {
    // The pieces are copied into strings so that they can be compared with the expected lists.
    std::vector<std::string> out;
    for (auto f : splitFields(record, d)) out.emplace_back(f);
    return out;
}

struct SplitCase {
    const char* what;
    std::string record;
    FieldDelimiters delimiters;
    std::vector<std::string> fields;
};

TEST(SplitFields, KeepsEveryByteOfEveryField) {
    // A delimiter of 0 means none. Every delimiter found adds a field, even at the end: the three
    // commas in ",,x," give four fields, and an empty record still has one.
    const std::vector<SplitCase> cases = {
        {"no delimiter set: one field", "A1,5;x", {0, 0}, {"A1,5;x"}},
        {"second alone does not count", "A1,5", {0, ','}, {"A1,5"}},
        {"comma", "0012345678905,3", {',', 0}, {"0012345678905", "3"}},
        {"two delimiters", "A1,5;7", {',', ';'}, {"A1", "5", "7"}},
        {"delimiter at the line's end", "A1,5,", {',', 0}, {"A1", "5", ""}},
        {"empty fields", ",,x,", {',', 0}, {"", "", "x", ""}},
        {"empty record", "", {',', 0}, {""}},
        {"blanks are kept", " A1 , 05 ", {',', 0}, {" A1 ", " 05 "}},
        {"bytes outside ASCII", "Caf\xE9\tx", {'\t', 0}, {"Caf\xE9", "x"}},
        {"a delimiter above 127",
         "a\xA7"
         "b",
         {0xA7, 0},
         {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldsOf(c.record, c.delimiters), c.fields) << c.what;
}

TEST(FieldDelimiters, ComeFromTheDesignAndTheSecondNeedsTheFirst) {
    ApplicationTemplate t{};
    newTemplate(t);
    EXPECT_EQ(FieldDelimiters::fromDesign(t).first, ',');
    EXPECT_EQ(FieldDelimiters::fromDesign(t).second, 0);
    t.fieldDelimiters[0] = 0;
    t.fieldDelimiters[1] = ';';
    // With no first delimiter the semicolon is ignored and the record stays whole; once the first
    // is set below, both split it.
    EXPECT_EQ(fieldsOf("a;b", FieldDelimiters::fromDesign(t)), std::vector<std::string>{"a;b"});
    t.fieldDelimiters[0] = '|';
    EXPECT_EQ(fieldsOf("a;b|c", FieldDelimiters::fromDesign(t)),
              (std::vector<std::string>{"a", "b", "c"}));
}

TEST(DataFile, RecordsEndAtCrLfAndKeepEveryOtherByte) {
    // A record may hold any byte but CR, a lone LF included.
    const auto file = DataFile::fromBytes("A1,5\r\nB\n2,\r\n\r\nC,7", {',', 0});
    ASSERT_EQ(file.recordCount(), 4u);
    EXPECT_EQ(file.record(0), "A1,5");
    EXPECT_EQ(file.record(1), "B\n2,");
    EXPECT_EQ(file.record(2), "");
    EXPECT_EQ(file.record(3), "C,7");  // no line end after the last record
    // The empty record has one field and the others have two, so the widest decides.
    EXPECT_EQ(file.columnCount(), 2u);
    EXPECT_EQ(file.fields(1), (std::vector<std::string_view>{"B\n2", ""}));
}

TEST(DataFile, AFileWithoutCrEndsRecordsAtLf) {
    // The LF at the end closes the last record and does not begin an empty third one.
    const auto file = DataFile::fromBytes("a,b,c\nd\n", {',', 0});
    ASSERT_EQ(file.recordCount(), 2u);
    EXPECT_EQ(file.record(0), "a,b,c");
    EXPECT_EQ(file.record(1), "d");
    EXPECT_EQ(file.columnCount(), 3u);
}

TEST(DataFile, EmptyFileHasNoRecordsAndOneColumn) {
    const auto file = DataFile::fromBytes("", {',', 0});
    EXPECT_EQ(file.recordCount(), 0u);
    // One column remains even without records, so a caller never gets a width of zero.
    EXPECT_EQ(file.columnCount(), 1u);
}

TEST(DataFile, ReadsAFileAndNamesOneItCannotRead) {
    test::TempDir dir;
    // A lone 0xE9 is not valid UTF-8, so this shows that the file is read as raw bytes.
    test::writeBytes(dir.file("DATA.TXT"), {'x', ',', 0xE9, '\r', '\n'});
    auto file = DataFile::read(dir.file("DATA.TXT"), {',', 0});
    ASSERT_TRUE(file.ok()) << file.reason();
    EXPECT_EQ(file->fields(0), (std::vector<std::string_view>{"x", "\xE9"}));

    auto missing = DataFile::read(dir.file("NONE.TXT"), {',', 0});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.reason(), dir.file("NONE.TXT") + ": No such file or directory");
    auto folder = DataFile::read(dir.path(), {',', 0});
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.reason(), dir.path() + ": Is a directory");
}

TEST(Latin1ToUtf8, ShowsEveryByteAsItsLatin1Character) {
    EXPECT_EQ(latin1ToUtf8("abc"), "abc");
    EXPECT_EQ(latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
    // 0x80 becomes U+0080 here, unlike in the CSV reader, which makes it a euro sign.
    EXPECT_EQ(latin1ToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");
    // The length is given because the text starts with a zero byte, which must not end the
    // conversion.
    EXPECT_EQ(latin1ToUtf8(std::string_view("\0\x7F", 2)), std::string("\0\x7F", 2));
}

TEST(ColumnTitles, DefaultTitlesGiveWayToTheUsersNames) {
    EXPECT_EQ(columnTitles(3, {}), (std::vector<std::string>{"Field 1", "Field 2", "Field 3"}));
    // An empty name falls back to the default for its position, so the second column is "Field 2".
    EXPECT_EQ(columnTitles(3, {"Item", "", "Qty"}),
              (std::vector<std::string>{"Item", "Field 2", "Qty"}));
    // Blanks around a name are dropped, but an empty place is kept; otherwise "Price" would move
    // from the fourth column to the third.
    EXPECT_EQ(splitNameList(" Item , Qty,,Price "),
              (std::vector<std::string>{"Item", "Qty", "", "Price"}));
    EXPECT_TRUE(splitNameList("").empty());
}

}  // namespace
}  // namespace kesta::data
