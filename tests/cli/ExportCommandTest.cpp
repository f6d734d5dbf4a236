// kesta-cli export run as the user runs it, its outputs read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/XlsxSheet.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using kesta::test::TempDir;

kesta::test::ProgramRun runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    return kesta::test::runProgram(args);
}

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
    bytes.at(8602) = first;
    bytes.at(8603) = second;
    kesta::test::writeBytes(path, bytes);
    return path;
}

const std::string kReceived =
    "0012345678905;3|shelf 1\r\n"
    "96385074;12|\"back\", left\r\n"
    "4006381333931;;\r\n";

TEST(CliExport, TheDesignsTwoDelimitersSplitTheRecordsInEveryFormat) {
    TempDir dir;
    writeText(dir.file("DATA.TXT"), kReceived);
    const std::string design = designWith(dir, ';', '|');
    const std::vector<std::string> base = {"export", dir.file("DATA.TXT"), "--design",
                                           design,   "--columns",          "Item, Qty"};

    auto args = base;
    args.insert(args.end(), {"-o", dir.file("out.csv")});
    auto run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fileText(dir.file("out.csv")),
              "Item,Qty,Field 3\r\n"
              "0012345678905,3,shelf 1\r\n"
              "96385074,12,\"\"\"back\"\", left\"\r\n"
              "4006381333931,,\r\n");

    args = base;
    args.insert(args.end(), {"-o", "-"});
    run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, fileText(dir.file("out.csv")));

    args = base;
    args.insert(args.end(), {"-o", dir.file("out.json")});
    ASSERT_EQ(runCli(args).status, 0);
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
    args.insert(args.end(), {"-o", dir.file("out.XLSX")});
    run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto cells = kesta::test::readSheet(dir.file("out.XLSX"));
    ASSERT_TRUE(cells.count("A2") && cells.count("A3") && cells.count("B2") && cells.count("C3"));
    EXPECT_EQ(cells.at("A1").value, "Item");
    EXPECT_TRUE(cells.at("A2").text);
    EXPECT_EQ(cells.at("A2").value, "0012345678905");
    EXPECT_TRUE(cells.at("A3").text);
    EXPECT_EQ(cells.at("A3").value, "96385074");
    EXPECT_FALSE(cells.at("B2").text);
    EXPECT_EQ(cells.at("B2").value, "3");
    EXPECT_EQ(cells.at("C3").value, "\"back\", left");
}

TEST(CliExport, DelimiterOption) {
    TempDir dir;
    writeText(dir.file("DATA.TXT"), "a,b\tc;d\r\n");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Field 1,Field 2\r\na,b\tc;d\r\n"},  // the comma of a new design
        {"tab", "Field 1,Field 2\r\n\"a,b\",c;d\r\n"}, {";", "Field 1,Field 2\r\n\"a,b\tc\",d\r\n"},
        {"59", "Field 1,Field 2\r\n\"a,b\tc\",d\r\n"}, {"none", "Field 1\r\n\"a,b\tc;d\"\r\n"},
    };
    for (const auto& [delimiter, csv] : cases) {
        std::vector<std::string> args = {"export", dir.file("DATA.TXT"), "-o", "-"};
        if (!delimiter.empty()) args.insert(args.end(), {"--delimiter", delimiter});
        const auto run = runCli(args);
        EXPECT_EQ(run.status, 0) << delimiter << ": " << run.err;
        EXPECT_EQ(run.out, csv) << delimiter;
    }
}

TEST(CliExport, NumericNamesAColumnForTheSpreadsheet) {
    TempDir dir;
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
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.error);
    }
    EXPECT_EQ(kesta::test::folderEntries(dir.path()),
              (std::vector<std::string>{"DATA.TXT", "data.csv"}));
    EXPECT_EQ(fileText(dir.file("data.csv")), "a,1\r\n");
}

}  // namespace
