// Runs the built `kesta-cli check` the way a script would: output lines and exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn so that the child
// gets the test's own environment.
extern char** environ;

using namespace kesta;

namespace {

// The default status of -1 also stands for a program that could not be started, so a test that
// expects 0, 1 or 2 fails in that case too.
struct CliRun {
    int status = -1;               // exit status, -1 when it did not end normally within the bound
    std::vector<std::string> out;  // stdout lines
    std::string err;
};

// A file that is missing or empty gives an empty string, with no error of its own.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts kesta-cli with an argument vector, its output going to files in `dir`.
CliRun runCli(const test::TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    // The pointers refer to the strings in args, so args must not change between here and the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
    // Output goes to files and not to pipes, so a child that prints a lot cannot block on a full
    // pipe while the loop below only polls for its end. O_TRUNC matters because tests run the
    // program several times in one folder.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    CliRun run;
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and 0 means success. The file actions can be
    // destroyed once it has returned.
    const int spawned =
        ::posix_spawn(&pid, KESTA_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child runs, so the loop can watch the
    // deadline between polls.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The blocking waitpid after SIGKILL reaps the child, so no zombie is left. The run
            // returns with status -1 and without any output.
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // WEXITSTATUS only means something after a normal exit, so a child ended by a signal is
    // reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(readText(outPath));
    // getline drops the newline, and an empty file yields no lines at all, which is what the tests
    // for empty output rely on.
    for (std::string line; std::getline(lines, line);) run.out.push_back(line);
    run.err = readText(errPath);
    return run;
}

// The smallest design that check accepts without a word. The template is zeroed first because
// newTemplate leaves some fields and barcode bits as they were, and the text line gives form 1
// something to do: with nil lines only, check reports startFrom.
ApplicationTemplate runnable() {
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].dataType[0] = kTypeText;
    setSlotText(t.forms[0].prompt[0], "Item:");
    return t;
}

std::string save(const test::TempDir& dir, const std::string& name, const ApplicationTemplate& t) {
    const std::string path = dir.file(name);
    // EXPECT is used because ASSERT returns without a value, which a function returning a string
    // cannot do.
    EXPECT_TRUE(writeTemplateFile(t, path));
    return path;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    // compare takes at most the characters s has, so a line shorter than the prefix is unequal and
    // does not throw.
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST(CheckCommand, ACleanDesignPrintsNothingAndSucceeds) {
    test::TempDir dir;
    const CliRun run = runCli(dir, {"check", save(dir, "clean.ATX", runnable())});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, WarningsAloneSucceed) {
    test::TempDir dir;
    ApplicationTemplate t = runnable();
    t.forms[0].font = 1;
    setSlotText(t.forms[0].prompt[0], "Item number ....");  // 16 characters
    // The last argument allows a text that fills the slot without a terminator, as passwords may.
    setSlotText(t.password, "12ab", true);
    const std::string path = save(dir, "warned.ATX", t);
    const CliRun run = runCli(dir, {"check", path});
    EXPECT_EQ(run.status, 0);
    // Warnings go to stdout, one line each, and the form's line comes before the password's.
    ASSERT_EQ(run.out.size(), 2u);
    EXPECT_TRUE(startsWith(run.out[0], path + ": forms[1].lines[1].prompt: warning: "))
        << run.out[0];
    EXPECT_TRUE(startsWith(run.out[1], path + ": password: warning: ")) << run.out[1];
}

TEST(CheckCommand, AnErrorFailsWithOneLineEach) {
    test::TempDir dir;
    ApplicationTemplate t{};
    newTemplate(t);
    t.forms[0].prefixFlag[0] = 1;
    setSlotText(t.forms[0].prefixCode[0], "7 300");
    const std::string path = save(dir, "broken.ATX", t);
    const CliRun run = runCli(dir, {"check", path});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.out.size(), 1u);  // the prefix sits on a nil line, which sends no data
    EXPECT_TRUE(startsWith(run.out[0], path + ": startFrom: error: the design starts from form 1"))
        << run.out[0];

    // The same prefix on a text line is now reported, and the startFrom error is gone. The file
    // keeps its name so that the expected line beginnings still match.
    t.forms[0].dataType[0] = kTypeText;
    t.forms[0].escTarget = targetMenu(2);
    save(dir, "broken.ATX", t);
    const CliRun again = runCli(dir, {"check", path});
    EXPECT_EQ(again.status, 1);
    // The warning about the form comes ahead of the error about its line, so the lines are not
    // sorted by severity. One error is enough for status 1.
    ASSERT_EQ(again.out.size(), 2u);
    EXPECT_TRUE(
        startsWith(again.out[0], path + ": forms[1].escTarget: warning: Esc leads to menu 2"))
        << again.out[0];
    EXPECT_TRUE(startsWith(again.out[1], path + ": forms[1].lines[1].prefixCode: error: "))
        << again.out[1];
}

// Status 2 keeps "could not check" apart from status 1, "checked and found errors".
TEST(CheckCommand, AFileThatCannotBeReadAndBadUsageGiveStatus2) {
    test::TempDir dir;
    const CliRun missing = runCli(dir, {"check", dir.file("missing.ATX")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("missing.ATX"), std::string::npos) << missing.err;

    // The text is longer than the 8-byte signature, so it is refused for its content and not for
    // being short.
    std::ofstream(dir.file("notes.ATX")) << "not a design at all";
    const CliRun foreign = runCli(dir, {"check", dir.file("notes.ATX")});
    EXPECT_EQ(foreign.status, 2);
    EXPECT_TRUE(foreign.out.empty());
    EXPECT_NE(foreign.err, "");

    const std::string clean = save(dir, "clean.ATX", runnable());
    // The file named here is a valid design, so status 2 can only come from the arguments: none,
    // one too many, or an unknown option.
    EXPECT_EQ(runCli(dir, {"check"}).status, 2);
    EXPECT_EQ(runCli(dir, {"check", clean, clean}).status, 2);
    EXPECT_EQ(runCli(dir, {"check", "--all"}).status, 2);
}
