// The CSV reader on files as spreadsheet programs and editors write them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/CsvReader.h"
#include "data/CsvWriter.h"
#include "tests/support/TempDir.h"

using namespace kesta::data;

namespace {

// Each row as its field texts.
std::vector<std::vector<std::string>> texts(const CsvTable& t) {
    // The line numbers are left out here, so a whole table can be compared with one nested list of
    // strings; lines() checks the numbers apart.
    std::vector<std::vector<std::string>> rows;
    for (const CsvRow& r : t.rows) {
        rows.emplace_back();
        for (const CsvField& f : r.fields) rows.back().push_back(f.text);
    }
    return rows;
}

// Gives the file line each row starts on, which is not the row's index plus one once a quoted
// field holds a line break.
std::vector<int> lines(const CsvTable& t) {
    std::vector<int> out;
    for (const CsvRow& r : t.rows) out.push_back(r.line());
    return out;
}

}  // namespace

// Quotes around a field are dropped and a doubled quote inside them becomes one, so "Nut ""hex"""
// reads as Nut "hex", and "" is an empty field. The break inside "Two\r\nlines" comes back as a
// single LF.
TEST(CsvReader, ReadsASpreadsheetExportWithMarkQuotesAndWindowsLineEnds) {
    // The byte order mark stands in a literal of its own: the C of Code is a hex digit and would
    // otherwise be taken into the \xBF escape.
    const std::string file =
        "\xEF\xBB\xBF"
        "Code,Name,Price\r\n"
        "A100,\"Bolt, M6\",0.10\r\n"
        "A101,\"Nut \"\"hex\"\"\",\"\"\r\n"
        "A102,\"Two\r\nlines\",3\r\n"
        "A103,Caf\xC3\xA9,4\r\n";
    auto t = readCsv(file);
    // ASSERT, not EXPECT, because the lines below reach into the table, which is there only when
    // the read succeeded.
    ASSERT_TRUE(t.ok()) << t.reason();
    EXPECT_TRUE(t->byteOrderMark);
    EXPECT_EQ(t->encoding, CsvEncoding::Utf8);
    const std::vector<std::vector<std::string>> expected = {
        {"Code", "Name", "Price"},   {"A100", "Bolt, M6", "0.10"}, {"A101", "Nut \"hex\"", ""},
        {"A102", "Two\nlines", "3"}, {"A103", "Caf\xC3\xA9", "4"},
    };
    EXPECT_EQ(texts(*t), expected);
    EXPECT_EQ(lines(*t), (std::vector<int>{1, 2, 3, 4, 6}));
    // The field after the line break inside quotes starts on the next line.
    EXPECT_EQ(t->rows[3].fields[2].line, 5);
    EXPECT_TRUE(t->notices.empty());
}

// All five files must give the same two rows. The mixed case shows that the line end is recognised
// line by line, not settled once for the file, and a last row without a line end still counts.
TEST(CsvReader, LineEndsOfEverySortAndAMissingLastOne) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"CR LF", "a,b\r\nc,d\r\n"}, {"LF", "a,b\nc,d\n"},          {"CR", "a,b\rc,d\r"},
        {"mixed", "a,b\r\nc,d\n"},   {"no last end", "a,b\r\nc,d"},
    };
    for (const Case& c : cases) {
        auto t = readCsv(c.file);
        ASSERT_TRUE(t.ok()) << c.name;
        EXPECT_EQ(texts(*t), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}}))
            << c.name;
        EXPECT_EQ(lines(*t), (std::vector<int>{1, 2})) << c.name;
    }
}

TEST(CsvReader, EmptyFileAndEmptyRows) {
    auto empty = readCsv("");
    ASSERT_TRUE(empty.ok());
    // An empty file has no rows at all, unlike an empty line, which gives a row with one empty
    // field.
    EXPECT_TRUE(empty->rows.empty());

    auto t = readCsv("a\r\n\r\n,,\r\nb\r\n");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(texts(*t), (std::vector<std::vector<std::string>>{{"a"}, {""}, {"", "", ""}, {"b"}}));
    EXPECT_FALSE(t->rows[0].blank());
    EXPECT_TRUE(t->rows[1].blank());
    EXPECT_TRUE(t->rows[2].blank());
    EXPECT_EQ(t->rows[3].line(), 4);
}

// The byte E9 before a comma cannot be UTF-8, so the reader falls back to Latin-1. The field texts
// are UTF-8 whatever the file's encoding, so E9 comes out as C3 A9.
TEST(CsvReader, ChoosesLatin1ForBytesThatAreNotUtf8) {
    auto t = readCsv("caf\xE9,cr\xE8me\r\n");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->encoding, CsvEncoding::Latin1);
    EXPECT_FALSE(t->byteOrderMark);
    EXPECT_EQ(texts(*t), (std::vector<std::vector<std::string>>{{"caf\xC3\xA9", "cr\xC3\xA8me"}}));

    // 0x80-0x9F, control codes in Latin-1, are what a Windows program writes there.
    auto windows = readCsv("5 \x80,\x93hi\x94,\x81\r\n");
    // 80 becomes the euro sign and 93 and 94 the curly quotes, while 81, which has no character in
    // the Windows set, stays the control code U+0081.
    ASSERT_TRUE(windows.ok());
    EXPECT_EQ(texts(*windows), (std::vector<std::vector<std::string>>{
                                   {"5 \xE2\x82\xAC", "\xE2\x80\x9Chi\xE2\x80\x9D", "\xC2\x81"}}));

    // Asked for, Latin-1 is taken even where the bytes would be UTF-8.
    auto forced = readCsv("\xC3\xA9", {',', CsvEncoding::Latin1});
    ASSERT_TRUE(forced.ok());
    // Each byte is turned into a character by itself: C3 gives C3 83 and A9 gives C2 A9, where
    // UTF-8 would have read one é.
    EXPECT_EQ(forced->rows[0].fields[0].text, "\xC3\x83\xC2\xA9");
}

// These files are read successfully and leave exactly one notice each, with the place and the text
// a user sees.
TEST(CsvReader, NotesWhatItReadItsOwnWay) {
    struct Case {
        const char* name;
        std::string file;
        std::string field;  // row 2, column 2
        // Column 0 stands for a notice about the line as a whole, as for the bad byte in a marked
        // file. The mark settles the encoding there, so FF becomes the replacement character
        // instead of making the file Latin-1.
        int line, column;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"quote inside a plain field", "x,y\r\na,b\"c\"\r\n", "b\"c\"", 2, 2,
         "a double quote inside a field that does not start with one is kept as it is"},
        {"text after the closing quote", "x,y\r\na,\"b\"c\r\n", "bc", 2, 2,
         "text after the closing double quote is kept as part of the field"},
        {"not UTF-8 though marked so", "\xEF\xBB\xBFx,y\r\na,b\xFF\r\n", "b\xEF\xBF\xBD", 2, 0,
         "bytes that are not UTF-8 in a file marked as UTF-8 are read as \xEF\xBF\xBD (save "
         "the file as UTF-8 again)"},
    };
    for (const Case& c : cases) {
        auto t = readCsv(c.file);
        ASSERT_TRUE(t.ok()) << c.name;
        ASSERT_EQ(t->rows.size(), 2u) << c.name;
        EXPECT_EQ(t->rows[1].fields[1].text, c.field) << c.name;
        ASSERT_EQ(t->notices.size(), 1u) << c.name;
        EXPECT_EQ(t->notices[0].line, c.line) << c.name;
        EXPECT_EQ(t->notices[0].column, c.column) << c.name;
        EXPECT_EQ(t->notices[0].text, c.notice) << c.name;
    }
}

TEST(CsvReader, RefusesWhatCannotBeReadAsCsv) {
    auto open = readCsv("a,b\r\nc,\"never\r\nclosed,d\r\n");
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.reason(),
              "the quoted field that starts on line 2, column 2 is never closed: a double quote "
              "is missing");

    // The length of 8 is needed because the text holds zero bytes; without it the string would end
    // after the first letter. The literal is split since that letter is a hex digit and would
    // extend \xFE.
    auto utf16 =
        readCsv(std::string("\xFF\xFE"
                            "a\0,\0b\0",
                            8));
    ASSERT_FALSE(utf16.ok());
    EXPECT_EQ(utf16.reason(),
              "the file is saved as UTF-16; save it as CSV in UTF-8 (or Latin-1) instead");
}

TEST(CsvReader, TakesAnotherSeparator) {
    // The second option is the encoding; nullopt leaves the reader to detect it.
    auto t = readCsv("a;\"b;c\";d\r\n", {';', std::nullopt});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(texts(*t), (std::vector<std::vector<std::string>>{{"a", "b;c", "d"}}));
}

TEST(CsvReader, ReadsBackWhatTheCsvWriterWrites) {
    const std::vector<std::vector<std::string>> rows = {
        {"plain", "with, comma", "with \"quotes\""},
        {"two\r\nlines", "", "caf\xC3\xA9 \xE2\x82\xAC"},
        {" blanks kept ", "\"", "lone\rCR and lone\nLF"},
    };
    std::string csv;
    for (const auto& row : rows) {
        // A comma goes before each field but the first, so an empty field in the middle of a row
        // still keeps its place.
        for (std::size_t k = 0; k < row.size(); ++k)
            csv += (k ? "," : "") + kesta::data::csvField(row[k]);
        csv += "\r\n";
    }
    auto t = readCsv(csv);
    ASSERT_TRUE(t.ok()) << t.reason();
    // No notice means that the writer's quoting is read by the plain rules, without the reader
    // having to settle anything its own way.
    EXPECT_TRUE(t->notices.empty());
    // A line break inside a field comes back as one LF, whatever it was.
    std::vector<std::vector<std::string>> expected = rows;
    expected[1][0] = "two\nlines";
    expected[2][2] = "lone\nCR and lone\nLF";
    EXPECT_EQ(texts(*t), expected);
}

TEST(FindSeparator, TheOneThatSplitsTheFirstLinesAlike) {
    // Each case holds the text, the separator expected and the number of fields every sampled line
    // has with it, where 0 means that the lines differ or there are none.
    const std::vector<std::tuple<std::string, std::optional<char>, std::size_t>> cases = {
        {"a,b,c\r\n1,2,3\r\n", ',', 3},
        {"a;b;c\r\n1;\"2,5\";3\r\n", ';', 3},  // a comma inside quotes splits nothing
        {"a\tb\n1\t2\n", '\t', 2},
        {"a|b\r\n1|2\r\n", '|', 2},
        {"\xEF\xBB\xBF"
         "a;b\r\n\r\n1;2\r\n",
         ';', 2},                                 // a byte order mark, an empty line
        {"a,b;c\r\n1,2;3\r\n", ',', 2},           // both split alike: the comma first
        {"a;\"b\r\nc\";d\r\n1;2;3\r\n", ';', 3},  // a line break inside quotes
        {"a\r\nb\r\n", std::nullopt, 1},          // one column
        {"a,b\r\n1,2,3\r\n", std::nullopt, 0},    // no separator splits them alike
        {"", std::nullopt, 0},
    };
    for (const auto& [text, separator, fields] : cases) {
        EXPECT_EQ(findSeparator(text), separator) << text;
        // Where no separator is found the count is taken with a comma: 1 for the single column, 0
        // for lines of two and three fields.
        EXPECT_EQ(sameFieldCount(text, separator.value_or(',')), fields) << text;
    }
    // Only the first lines are looked at.
    std::string many;
    for (int i = 0; i < kSeparatorSampleLines; ++i) many += "a;b\r\n";
    // The sample is filled with lines of two fields, so the line of three after it would leave no
    // common count if it were looked at.
    EXPECT_EQ(findSeparator(many + "a;b;c\r\n"), ';');
}

// The rows a file gives read a part at a time are those of the whole file read at once,
// wherever a part ends: inside quotes, between CR and LF, inside a UTF-8 character.
TEST(CsvStream, RowsAndNoticesAsTheWholeFileGivesThem) {
    kesta::test::TempDir dir;
    std::string utf8 =
        "\xEF\xBB\xBF"
        "Code;Name;Note\r\n";
    std::string latin1;
    for (int i = 0; utf8.size() < (3u << 20); ++i) {
        const std::string n = std::to_string(i);
        // For i = 0 the second field reads Café "0", a line break and second line, and the third
        // starts one line further down. The growing digits of i and the changing line ends vary
        // the row lengths, so part ends fall at different places in a row.
        utf8 += "A" + n + ";\"Caf\xC3\xA9 \"\"" + n + "\"\"\r\nsecond line\";\xE2\x82\xAC" + n +
                (i % 7 == 0 ? "\n" : "\r\n");
        if (i % 1000 == 0) utf8 += "x\"y;z\r\n";  // a stray quote: a notice
        if (latin1.size() < (2u << 20)) latin1 += "B" + n + ";Caf\xE9;\x80\r\n";
    }
    for (const auto& [name, text] :
         {std::pair{"utf8.csv", utf8}, std::pair{"latin1.csv", latin1}}) {
        const std::string path = dir.file(name);
        kesta::test::writeBytes(path, {text.begin(), text.end()});
        const auto whole = readCsv(text, {';', std::nullopt});
        ASSERT_TRUE(whole.ok()) << name;
        CsvStream stream;
        ASSERT_TRUE(stream.open(path, {';', std::nullopt}).ok()) << name;
        // Asked before the first next(): the encoding has to be settled once open() returns.
        EXPECT_EQ(stream.encoding(), whole->encoding) << name;
        std::size_t r = 0;
        for (CsvRow row; stream.next(row); ++r) {
            // Guards the index into the whole table. ASSERT also stops at the first difference,
            // which would otherwise be reported again for thousands of rows.
            ASSERT_LT(r, whole->rows.size()) << name;
            ASSERT_EQ(row.fields.size(), whole->rows[r].fields.size()) << name << " row " << r;
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                ASSERT_EQ(row.fields[f].text, whole->rows[r].fields[f].text) << name << " " << r;
                ASSERT_EQ(row.fields[f].line, whole->rows[r].fields[f].line) << name << " " << r;
            }
        }
        // next() returns false at the end of the file and on an error alike; only failure() tells
        // them apart.
        EXPECT_TRUE(stream.failure().ok()) << stream.failure().reason();
        // Catches a stream that ends too early, which the check inside the loop cannot see.
        EXPECT_EQ(r, whole->rows.size()) << name;
        const auto notices = stream.takeNotices(1 << 30);
        ASSERT_EQ(notices.size(), whole->notices.size()) << name;
        for (std::size_t i = 0; i < notices.size(); ++i) {
            EXPECT_EQ(notices[i].line, whole->notices[i].line);
            EXPECT_EQ(notices[i].text, whole->notices[i].text);
        }
    }
    // A quote never closed fails as it does for the whole file.
    const std::string open = dir.file("open.csv");
    kesta::test::writeBytes(open, {'a', ',', '"', 'b', '\r', '\n', 'c'});
    CsvStream stream;
    // Opening succeeds, as the missing quote shows only when the rows are read. The row is then
    // refused whole: its first field, a, is not handed out by itself.
    ASSERT_TRUE(stream.open(open).ok());
    CsvRow row;
    EXPECT_FALSE(stream.next(row));
    EXPECT_EQ(stream.failure().reason(),
              "the quoted field that starts on line 1, column 2 is never closed: a double quote "
              "is missing");
}
