// Runs the built `kesta-cli check` the way a script would: output lines and exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RunProgram.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"

using namespace kesta;

namespace {

// Stdout is split into lines because check prints one finding per line, while stderr is kept whole
// for searching.
struct CliRun {
    int status = -1;               // exit status, -1 when it did not end normally within the bound
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

// Starts kesta-cli with an argument vector, as a script would.
CliRun runCli(std::vector<std::string> args) {
    // The program's path goes first, as argv[0], so callers pass only the command and its
    // arguments.
    args.insert(args.begin(), KESTA_CLI_PATH);
    auto ran = test::runProgram(args);
    // Aggregate initialisation goes by the order of the members: status, out, err. The empty list
    // in the middle is filled by the loop below.
    CliRun run{ran.status, {}, ran.err};
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    return run;
}

// The braces zero the fields newTemplate does not touch, so that the saved file does not depend on
// stray memory. Without the text line the design would fail with the startFrom error tested below.
ApplicationTemplate runnable() {
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].dataType[0] = kTypeText;
    setSlotText(t.forms[0].prompt[0], "Item:");
    return t;
}

std::string save(const test::TempDir& dir, const std::string& name, const ApplicationTemplate& t) {
    const std::string path = dir.file(name);
    // A failed save marks the test as failed but lets it go on, since an ASSERT cannot leave a
    // function that returns a value.
    EXPECT_TRUE(writeTemplateFile(t, path));
    return path;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST(CheckCommand, ACleanDesignPrintsNothingAndSucceeds) {
    test::TempDir dir;
    const CliRun run = runCli({"check", save(dir, "clean.ATX", runnable())});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, WarningsAloneSucceed) {
    test::TempDir dir;
    ApplicationTemplate t = runnable();
    // The font is what makes the prompt worth a warning: the line width depends on it, and this
    // prompt has 16 characters.
    t.forms[0].font = 1;
    setSlotText(t.forms[0].prompt[0], "Item number ....");  // 16 characters
    setSlotText(t.password, "12ab", true);
    const std::string path = save(dir, "warned.ATX", t);
    const CliRun run = runCli({"check", path});
    // Two warnings and no error still give 0, so a script can go by the status alone.
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.size(), 2u);
    EXPECT_TRUE(startsWith(run.out[0], path + ": forms[1].lines[1].prompt: warning: "))
        << run.out[0];
    EXPECT_TRUE(startsWith(run.out[1], path + ": password: warning: ")) << run.out[1];
}

TEST(CheckCommand, AnErrorFailsWithOneLineEach) {
    test::TempDir dir;
    ApplicationTemplate t{};
    newTemplate(t);
    // A prefix with a bad code is prepared here but must stay unreported until its line has a type
    // that sends data.
    t.forms[0].prefixFlag[0] = 1;
    setSlotText(t.forms[0].prefixCode[0], "7 300");
    const std::string path = save(dir, "broken.ATX", t);
    const CliRun run = runCli({"check", path});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.out.size(), 1u);  // the prefix sits on a nil line, which sends no data
    EXPECT_TRUE(startsWith(run.out[0], path + ": startFrom: error: the design starts from form 1"))
        << run.out[0];

    // Changing the line to text replaces the startFrom error by the prefix error, and the Esc
    // target adds a warning. The status stays 1 because an error is still among the lines.
    t.forms[0].dataType[0] = kTypeText;
    t.forms[0].escTarget = targetMenu(2);
    save(dir, "broken.ATX", t);
    const CliRun again = runCli({"check", path});
    EXPECT_EQ(again.status, 1);
    ASSERT_EQ(again.out.size(), 2u);
    EXPECT_TRUE(
        startsWith(again.out[0], path + ": forms[1].escTarget: warning: Esc leads to menu 2"))
        << again.out[0];
    EXPECT_TRUE(startsWith(again.out[1], path + ": forms[1].lines[1].prefixCode: error: "))
        << again.out[1];
}

TEST(CheckCommand, AFileThatCannotBeReadAndBadUsageGiveStatus2) {
    test::TempDir dir;
    const CliRun missing = runCli({"check", dir.file("missing.ATX")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.empty());
    // The message has to name the file, so that a script checking several can tell which one
    // failed.
    EXPECT_NE(missing.err.find("missing.ATX"), std::string::npos) << missing.err;

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program starts.
    std::ofstream(dir.file("notes.ATX")) << "not a design at all";
    const CliRun foreign = runCli({"check", dir.file("notes.ATX")});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_TRUE(foreign.out.empty());
    EXPECT_NE(foreign.err, "");

    // A valid design is used so that the file itself cannot be the cause of status 2.
    const std::string clean = save(dir, "clean.ATX", runnable());
    EXPECT_EQ(runCli({"check"}).status, 2);
    EXPECT_EQ(runCli({"check", clean, clean}).status, 2);
    EXPECT_EQ(runCli({"check", "--all"}).status, 2);
}
