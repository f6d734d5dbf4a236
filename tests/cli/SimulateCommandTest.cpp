// Runs the built kesta-cli simulate on template files, as a script would.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

namespace kesta {
namespace {

// Standard error is not kept, so the tests here judge a failed run by its exit status.
struct RunResult {
    int status = -1;
    std::string out;
};

// Starts kesta-cli with an argument vector (no shell) and collects its standard output.
RunResult runCli(const std::vector<std::string>& args) {
    // The program path comes first and the test's arguments follow unchanged. With no shell to
    // split them, "2026-03-03 09:05:00" stays one argument despite its blank.
    std::vector<std::string> all{KESTA_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    auto ran = test::runProgram(all);
    return {ran.status, ran.out};
}

class SimulateCommand : public ::testing::Test {
protected:
    test::TempDir tempDir;
    // Members are initialised in the order of their declaration, so this one must stay below
    // tempDir, whose path it reads.
    std::filesystem::path dir{tempDir.path()};

    std::string write(const ApplicationTemplate& t, const std::string& name) {
        const std::string path = (dir / name).string();
        const Status written = writeTemplateFile(t, path);
        // An ASSERT macro cannot be used in a function that returns a value. A failed write is
        // therefore recorded here and the test still goes on with the path.
        EXPECT_TRUE(written.ok()) << written.reason();
        return path;
    }
};

TEST_F(SimulateCommand, NewTemplateShowsTheMainMenu) {
    ApplicationTemplate t{};
    newTemplate(t);
    const RunResult r = runCli({"simulate", write(t, "new.ATX"), "--at", "2026-03-03 09:05:00"});
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so every blank counts: eight rows of 20 characters between
    // bars, then the state lines. Day 3 and hour 9 are padded with a blank, not a zero.
    EXPECT_EQ(r.out,
              "|1.Collect data      |\n"
              "|2.Upload data       |\n"
              "|3.Utilities         |\n"
              "|                    |\n"
              "|                    |\n"
              "|                    |\n"
              "|                    |\n"
              "|MAR  3,  9:05  00000|\n"
              "state=MainMenu\n"
              "highlight=1\n"
              "cursor=0,0\n"
              "alpha=0\n"
              "records=0\n");
}

TEST_F(SimulateCommand, KeysWaitsAndMessages) {
    ApplicationTemplate t{};
    newTemplate(t);
    const std::string empty = write(t, "empty.ATX");
    RunResult r =
        runCli({"simulate", empty, "--at", "2026-12-31 23:59:59", "1", "WAIT:1450", "WAIT:50"});
    EXPECT_EQ(r.status, 0);
    // The waits add up to 1500 ms, which takes 23:59:59 to half a second past midnight. The date
    // has rolled over to JAN 1, and the clock is caught with its colon blank.
    EXPECT_NE(r.out.find("|JAN  1,  0 00  00000|\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("records=0\nmessage=Please define your program!\n"), std::string::npos)
        << r.out;

    // Lookup file 1 defined: the utility menu has its eighth row.
    setSlotText(t.forms[0].prompt[0], "Qty:");
    t.forms[0].dataType[0] = kTypeInteger;
    t.lookups[0].memberLength = 5;
    t.lookups[0].fieldCount = 1;
    const std::string design = write(t, "design.ATX");
    // UP on the first row wraps round to the last one, so highlight 8 also shows how many rows the
    // menu has.
    r = runCli({"simulate", design, "3", "UP"});
    EXPECT_NE(r.out.find("|8. Download Lookup  |\nstate=UtilityMenu\nhighlight=8\n"),
              std::string::npos)
        << r.out;

    // The cursor stands in column 6: four characters of "Qty:" plus the two digits. The second
    // press of 7 in alpha mode makes the letter B, which is still pending and so is neither in the
    // row nor counted by the cursor.
    r = runCli({"simulate", design, "1", "4", "2", "ALPHA", "7", "7"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("|Qty:42              |\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("state=FormEntry\nhighlight=0\ncursor=0,6\nalpha=1\npending=B\nrecords=0\n"),
        std::string::npos)
        << r.out;

    r = runCli({"simulate", design, "1", "4", "ENTER", "RESTART"});
    EXPECT_NE(r.out.find("state=MainMenu\nhighlight=1\n"), std::string::npos) << r.out;
    // The record stored by ENTER must outlive RESTART, which only takes the program back to its
    // main menu.
    EXPECT_NE(r.out.find("records=1\n"), std::string::npos) << r.out;
}

TEST_F(SimulateCommand, UnreadableFileAndBadArguments) {
    RunResult r = runCli({"simulate", (dir / "missing.ATX").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    ApplicationTemplate t{};
    newTemplate(t);
    const std::string path = write(t, "new.ATX");
    // The template is readable here, so status 2 can only come from the arguments; a file that
    // cannot be read gives 1.
    EXPECT_EQ(runCli({"simulate", path, "KEY"}).status, 2);
    EXPECT_EQ(runCli({"simulate", path, "--at", "2026-02-30 10:00:00"}).status, 2);
    EXPECT_EQ(runCli({"simulate", path, "WAIT:x"}).status, 2);
    EXPECT_EQ(runCli({"simulate"}).status, 2);
}

}  // namespace
}  // namespace kesta
