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

#include <nlohmann/json.hpp>

#include "tests/support/RunProgram.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"

using namespace kesta;

namespace {

// Each test writes a design into its own temporary folder, starts the command-line program as a
// child process, and compares what came back: the exit status, the stdout lines and stderr.
// Designs start from `runnable`, or from the plain defaults, and a test then plants the mistakes
// it wants reported. The statuses form a contract for scripts: 0 for a design with no finding or
// with warnings alone, 1 when an error is found, 2 when the design can't be read or built or the
// arguments are wrong. Findings are expected on stdout, failures to run the check on stderr.
struct CliRun {
    int status = -1;               // exit status, -1 when it did not end normally within the bound
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

// Starts kesta-cli with an argument vector, as a script would.
CliRun runCli(std::vector<std::string> args) {
    // The program's path becomes the first element because `runProgram` takes program and
    // arguments as one vector. `args` is a copy, so the insertion stays in here.
    args.insert(args.begin(), KESTA_CLI_PATH);
    auto ran = test::runProgram(args);
    CliRun run{ran.status, {}, ran.err};
    std::istringstream lines(ran.out);
    // `getline` drops the newline and still yields a last line that has none. Empty stdout gives
    // an empty vector, which is what the tests for silence rely on.
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    return run;
}

// The smallest design that `check` has nothing to say about. `t{}` zeroes the record first because
// `newTemplate` keeps comSettings and sets only some barcode bits. The defaults alone are not
// enough: without an input line on form 1 the check reports a start error, as
// `AnErrorFailsWithOneLineEach` shows.
ApplicationTemplate runnable() {
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].dataType[0] = kTypeText;
    setSlotText(t.forms[0].prompt[0], "Item:");
    return t;
}

// Saving under a name used before replaces that file, so a test can change its design and keep the
// same path. A failed write is recorded with EXPECT, since ASSERT can't be used in a function that
// returns a value.
std::string save(const test::TempDir& dir, const std::string& name, const ApplicationTemplate& t) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(writeTemplateFile(t, path));
    return path;
}

// A string shorter than the prefix compares unequal and gives false, with no exception, because
// position 0 is valid even in an empty string.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// This is the baseline for the tests that start from `runnable`: what they see reported comes from
// their own changes.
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
    t.forms[0].font = 1;
    setSlotText(t.forms[0].prompt[0], "Item number ....");  // 16 characters
    // `true` lets the password fill its slot with no terminator, the exception `setSlotText` makes
    // for passwords.
    setSlotText(t.password, "12ab", true);
    const std::string path = save(dir, "warned.ATX", t);
    const CliRun run = runCli({"check", path});
    EXPECT_EQ(run.status, 0);
    // ASSERT stops the test here, since the next lines index `out` and would read past its end if
    // fewer lines had come.
    ASSERT_EQ(run.out.size(), 2u);
    EXPECT_TRUE(startsWith(run.out[0], path + ": form 1 line 1: prompt: warning: ")) << run.out[0];
    EXPECT_TRUE(startsWith(run.out[1], path + ": password: warning: ")) << run.out[1];
}

TEST(CheckCommand, AnErrorFailsWithOneLineEach) {
    test::TempDir dir;
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].prefixFlag[0] = 1;
    setSlotText(t.forms[0].prefixCode[0], "7 300");
    const std::string path = save(dir, "broken.ATX", t);
    const CliRun run = runCli({"check", path});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.out.size(), 1u);  // the prefix sits on a nil line, which sends no data
    EXPECT_TRUE(startsWith(run.out[0], path + ": start: error: the design starts from form 1"))
        << run.out[0];

    // Typing the line as text swaps the findings: the design can now start from form 1, so that
    // error goes, and the prefix "7 300", ignored while the line was nil, is now reported.
    t.forms[0].dataType[0] = kTypeText;
    t.forms[0].escTarget = targetMenu(2);
    save(dir, "broken.ATX", t);
    const CliRun again = runCli({"check", path});
    EXPECT_EQ(again.status, 1);
    ASSERT_EQ(again.out.size(), 2u);
    // The warning stands before the error: lines are not sorted by severity, and here the form's
    // own finding precedes that of its line.
    EXPECT_TRUE(startsWith(again.out[0], path + ": form 1: esc: warning: Esc leads to menu 2"))
        << again.out[0];
    EXPECT_TRUE(startsWith(again.out[1], path + ": form 1 line 1: prefix code: error: "))
        << again.out[1];
}

TEST(CheckCommand, AFileThatCannotBeReadAndBadUsageGiveStatus2) {
    test::TempDir dir;
    const CliRun missing = runCli({"check", dir.file("missing.ATX")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("missing.ATX"), std::string::npos) << missing.err;

    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it. The text begins with "not a de", which is neither of the
    // two 8-byte signatures of a template file.
    std::ofstream(dir.file("notes.ATX")) << "not a design at all";
    const CliRun foreign = runCli({"check", dir.file("notes.ATX")});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_TRUE(foreign.out.empty());
    EXPECT_NE(foreign.err, "");

    const std::string clean = save(dir, "clean.ATX", runnable());
    // Three kinds of bad usage: no design, two designs, an unknown option. The design itself is
    // fine, so status 2 can come from the arguments alone.
    EXPECT_EQ(runCli({"check"}).status, 2);
    EXPECT_EQ(runCli({"check", clean, clean}).status, 2);
    EXPECT_EQ(runCli({"check", "--all"}).status, 2);
}

// The JSON document read back as a script reads it: every finding with its code, severity,
// place in the text's words, dump path and text; --ignore leaves codes out of it and out of
// the exit status.
TEST(CheckCommand, JsonHoldsEveryFindingAndIgnoreLeavesCodesOut) {
    test::TempDir dir;
    ApplicationTemplate t = runnable();
    t.forms[0].prefixFlag[0] = 1;
    setSlotText(t.forms[0].prefixCode[0], "7 300");
    setSlotText(t.password, "12ab", true);
    const std::string path = save(dir, "plan.ATX", t);
    const std::string items = dir.file("ITEMS.TXT");
    std::ofstream(items) << "A1        \r\nA1        \r\n";
    t.lookups[0].memberLength = 10;
    t.lookups[0].fieldCount = 1;
    t.lookups[0].fieldLength[0] = 10;
    // Overwrites the file saved above, so the runs below read the design with lookup file 1
    // defined.
    save(dir, "plan.ATX", t);

    const CliRun run = runCli({"check", path, "--format", "json", "--lookup", "1=" + items});
    EXPECT_EQ(run.status, 1);
    std::string text;
    for (const std::string& line : run.out) text += line + "\n";
    const nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["file"], path);
    const auto& findings = doc["findings"];
    ASSERT_EQ(findings.size(), 3u) << text;
    EXPECT_EQ(findings[0]["code"], "K112");
    EXPECT_EQ(findings[0]["severity"], "error");
    EXPECT_EQ(findings[0]["place"], "form 1 line 1: prefix code");
    EXPECT_EQ(findings[0]["path"], "forms[1].lines[1].prefixCode");
    EXPECT_NE(findings[0]["text"].get<std::string>().find("300"), std::string::npos);
    EXPECT_EQ(findings[1]["code"], "K123");
    EXPECT_EQ(findings[1]["place"], "password");
    EXPECT_EQ(findings[2]["code"], "K211");
    // A finding in the lookup data points to the data file and its line, and its path is the two
    // joined with a colon.
    EXPECT_EQ(findings[2]["file"], items);
    EXPECT_EQ(findings[2]["line"], 2);
    EXPECT_EQ(findings[2]["path"], items + ":2");

    const CliRun ignored =
        runCli({"check", path, "--format=json", "--ignore", "K112,K211", "--lookup", "1=" + items});
    EXPECT_EQ(ignored.status, 0);  // only the password's warning is left
    std::string rest;
    for (const std::string& line : ignored.out) rest += line + "\n";
    const nlohmann::json left = nlohmann::json::parse(rest);
    ASSERT_EQ(left["findings"].size(), 1u);
    EXPECT_EQ(left["findings"][0]["code"], "K123");

    // No `--lookup` is given this time, so the repeated record isn't looked at, and with K123
    // ignored the prefix error is the one line left.
    const CliRun gcc = runCli({"check", path, "--ignore", "K123"});
    EXPECT_EQ(gcc.status, 1);
    ASSERT_EQ(gcc.out.size(), 1u);
    EXPECT_TRUE(startsWith(gcc.out[0], path + ": form 1 line 1: prefix code: error: the prefix"))
        << gcc.out[0];
    EXPECT_NE(gcc.out[0].find("[K112]"), std::string::npos);

    // A clean design is an empty list; an unknown code or format is bad usage.
    const nlohmann::json clean = nlohmann::json::parse([&] {
        std::string all;
        // The range binds to a member of the temporary `CliRun`, which keeps the whole object
        // alive until the loop ends.
        for (const std::string& line :
             runCli({"check", save(dir, "clean.ATX", runnable()), "--format", "json"}).out)
            all += line;
        return all;
    }());
    EXPECT_TRUE(clean["findings"].empty());
    EXPECT_EQ(runCli({"check", path, "--ignore", "K999"}).status, 2);
    EXPECT_EQ(runCli({"check", path, "--format", "xml"}).status, 2);
}

// A design given as text: each finding at the line and column of its key, or of its table
// when the key is left out, so that an editor jumps there.
TEST(CheckCommand, ADesignAsTextIsPlacedAtItsKeys) {
    test::TempDir dir;
    const std::string plan = dir.file("plan.toml");
    std::ofstream out(plan);
    out << "# a plan\n"
           "password = \"12ab\"\n"
           "\n"
           "[[form]]\n"
           "name = \"form 1\"\n"
           "font = \"large\"\n"
           "esc = \"menu 2\"\n"
           "\n"
           "[[form.line]]\n"
           "type = \"text\"\n"
           "  prompt = \"Item number ....\"\n"
           "\n"
           "[[form.line]]\n"
           "line = 6\n"
           "type = \"prompt\"\n"
           "\n"
           "[[lookup]]\n"
           "name = \"1st lookup file\"\n"
           "number_of_fields = 1\n"
           "lengths = [5]\n";
    // `out` stays in scope, so it has to be closed by hand; otherwise the text could still sit in
    // the buffer when the program opens the file.
    out.close();
    const CliRun run = runCli({"check", plan});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> expected = {
        plan + ":7:1: warning: form 1: esc: Esc leads to menu 2",
        plan + ":15:1: warning: form 1 line 6: type: form 1 uses the large font",
        plan + ":11:3: warning: form 1 line 1: prompt: the prompt",
        // member_length is left out: the place is its table's
        plan + ":17:1: error: 1st lookup file: member length: the member length is 0",
        plan + ":2:1: warning: password: the password holds",
    };
    ASSERT_EQ(run.out.size(), expected.size()) << run.err;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(startsWith(run.out[i], expected[i])) << run.out[i];

    const CliRun json = runCli({"check", plan, "--format", "json"});
    std::string text;
    for (const std::string& line : json.out) text += line + "\n";
    const nlohmann::json doc = nlohmann::json::parse(text);
    ASSERT_EQ(doc["findings"].size(), 5u);
    EXPECT_EQ(doc["findings"][2]["line"], 11);
    EXPECT_EQ(doc["findings"][2]["column"], 3);
    EXPECT_EQ(doc["findings"][2]["path"], "forms[1].lines[1].prompt");

    // A text whose residue makes a short file is checked as Open reads that file.
    std::ofstream(plan) << "[residue]\nsize = 500\n";
    // A file of 500 bytes ends before the forms, so form 1 gets no input line from it and the
    // start error follows. The text has no start key, so the place falls back to 1:1.
    const CliRun shortFile = runCli({"check", plan});
    EXPECT_EQ(shortFile.status, 1);
    ASSERT_EQ(shortFile.out.size(), 1u);
    EXPECT_TRUE(startsWith(shortFile.out[0], plan + ":1:1: error: start: ")) << shortFile.out[0];

    // A text that does not build is reported as build reports it.
    std::ofstream(plan) << "start = \"menu 11\"\n";
    const CliRun bad = runCli({"check", plan});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    // Column 9 is the opening quote of the value in `start = "menu 11"`: a value that can't be
    // built is placed at itself, not at its key.
    EXPECT_TRUE(startsWith(bad.err, plan + ":1:9: error: start: ")) << bad.err;
}
