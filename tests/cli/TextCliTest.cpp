// kesta-cli text, build and diff run as the user runs them, and git diff through the
// textconv lines of the guide.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "simulator/TerminalSimulator.h"
#include "template/TemplateFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using kesta::test::readBytes;
using kesta::test::runProgram;
using kesta::test::TempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Takes one small design, kCount, through kesta-cli and back, and checks that text and template
// files can replace each other without losing a byte. cli() runs the program with the given
// arguments and returns its status and both outputs, and the tests pass files from one command to
// the next in a temporary directory. diff is run on templates and texts in either position, and
// once git calls the text command itself. The last test also runs the simulator inside the test
// process, to get a template with runtime values.
kesta::test::ProgramRun cli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    return runProgram(args);
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a following cli() call opens it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The guide's example, as text.
const std::string kCount =
    "start = \"menu 1\"\n"
    "[[form]]\nname = \"form 1\"\nesc = \"menu 1\"\n"
    "[[form.line]]\nline = 1\ntype = \"prompt\"\nprompt = \"COUNT STOCK\"\n"
    "[[form.line]]\nline = 2\ntype = \"text\"\nprompt = \"Item:\"\nmin_length = 1\nmax_length = "
    "13\n"
    "[[form.line]]\nline = 3\ntype = \"integer\"\nprompt = \"Qty:\"\nsource = \"keypad\"\n"
    "min_length = 1\nmax_length = 5\n"
    "[[menu]]\nname = \"menu 1\"\nmenu_caption = true\ncaption = \"WAREHOUSE\"\n"
    "[[menu.item]]\nitem = 1\nname = \"1.Count stock\"\nnext = \"form 1\"\n"
    "[[menu.item]]\nitem = 2\nname = \"2.Main menu\"\n";

}  // namespace

// The second build has to give the first template byte for byte, so the text written with --all
// must carry whatever the template holds.
TEST(CliText, BuildThenTextThenBuildGivesTheSameFile) {
    TempDir dir;
    writeText(dir.file("count.toml"), kCount);
    auto r = cli({"build", dir.file("count.toml"), "-o", dir.file("COUNT.ATX")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes atx = readBytes(dir.file("COUNT.ATX"));
    // An ASSERT, because the next check indexes the vector and a short file would be read past its
    // end.
    ASSERT_EQ(atx.size(), 10596u);
    EXPECT_EQ(atx[10], 1);  // starts from menu 1

    r = cli({"text", dir.file("COUNT.ATX")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The leading line break ties the match to the start of a line, and the four lines must follow
    // each other in this order.
    EXPECT_NE(r.out.find("\n[[form.line]]\nline = 2\ntype = \"text\"\nprompt = \"Item:\"\n"),
              std::string::npos)
        << r.out;
    r = cli({"text", dir.file("COUNT.ATX"), "-o", dir.file("again.toml"), "--all"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = cli({"build", dir.file("again.toml"), "-o", dir.file("again.ATX")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(dir.file("again.ATX")), atx);

    r = cli({"diff", dir.file("COUNT.ATX"), dir.file("count.toml")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(CliText, BadInputIsReportedAtItsPlaceAndNothingIsWritten) {
    TempDir dir;
    const std::string path = dir.file("bad.toml");
    writeText(path, "start = \"menu 1\"\n[[form]]\nesc = \"form 11\"\n[barcode]\ncode40 = true\n");
    auto r = cli({"build", path, "-o", dir.file("OUT.ATX")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, path +
                         ":3:7: error: esc: \"form 11\" does not exist (\"Main\", \"form 1\" to "
                         "\"form 10\", \"menu 1\" to \"menu 10\")\n" +
                         path + ":5:1: error: unknown key \"code40\" in [barcode]\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.ATX")));

    // A file that cannot be opened gives status 2, where errors in the content gave 1.
    r = cli({"build", dir.file("missing.toml"), "-o", dir.file("OUT.ATX")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kesta-cli: cannot open " + dir.file("missing.toml") +
                         ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT.ATX")));
}

TEST(CliText, TextRefusesWhatIsNoDesign) {
    TempDir dir;
    // The text begins as a template file does (compare the "T2x-3.10" written further down), so
    // matching first bytes do not make a file a design.
    writeText(dir.file("notes.ATX"), "T2x-4.01 and more");
    auto r = cli({"text", dir.file("notes.ATX")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kesta-cli: " + dir.file("notes.ATX") + ": Format mismatch !!!\n");
    EXPECT_EQ(r.out, "");
    r = cli({"text", dir.file("none.ATX")});
    EXPECT_EQ(r.status, 2);
}

// Makes the old template from a new one by changing two places only, so the upgraded result can be
// compared with the new file as a whole.
TEST(CliText, AnOldTemplateIsUpgradedAndSaysSo) {
    TempDir dir;
    writeText(dir.file("count.toml"), kCount);
    ASSERT_EQ(cli({"build", dir.file("count.toml"), "-o", dir.file("NEW.ATX")}).status, 0);
    Bytes old = readBytes(dir.file("NEW.ATX"));
    std::copy_n("T2x-3.10", 8, old.begin());
    // The end is exclusive: this clears the 14 bytes 10496 to 10509. The upgrade has to fill them
    // with what a new build writes, or the comparison at the end fails.
    std::fill(old.begin() + 10496, old.begin() + 10510, 0);
    kesta::test::writeBytes(dir.file("OLD.ATX"), old);
    auto r = cli({"text", dir.file("OLD.ATX"), "-o", dir.file("old.toml")});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("predates the extra settings block"), std::string::npos) << r.err;
    ASSERT_EQ(cli({"build", dir.file("old.toml"), "-o", dir.file("UP.ATX")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("UP.ATX")), readBytes(dir.file("NEW.ATX")));
}

TEST(CliDiff, PrintsTheChangeAndNothingElse) {
    TempDir dir;
    writeText(dir.file("before.toml"), kCount);
    std::string after = kCount;
    after.replace(after.find("max_length = 5"), 14, "max_length = 8");
    writeText(dir.file("after.toml"), after);
    ASSERT_EQ(cli({"build", dir.file("before.toml"), "-o", dir.file("BEFORE.ATX")}).status, 0);
    auto r = cli({"diff", dir.file("BEFORE.ATX"), dir.file("after.toml")});
    // For diff, status 1 means that the designs differ and 0 that they do not, so files it cannot
    // compare give 2.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "form 1 line 3: max length 5 -> 8\n");
    r = cli({"diff", dir.file("BEFORE.ATX"), dir.file("gone.ATX")});
    EXPECT_EQ(r.status, 2);
    // An empty or short file is no design, as Open and dump have it, not an empty text.
    writeText(dir.file("empty.ATX"), "");
    writeText(dir.file("empty"), "");
    writeText(dir.file("short.ATX"), "T2x");
    for (const char* name : {"empty.ATX", "empty", "short.ATX"}) {
        r = cli({"diff", dir.file(name), dir.file("BEFORE.ATX")});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err, "kesta-cli: " + dir.file(name) + ": Format mismatch !!!\n");
        EXPECT_EQ(r.out, "");
    }
    writeText(dir.file("broken.toml"), "start = \"menu 3\"\n");
    r = cli({"diff", dir.file("broken.toml"), dir.file("BEFORE.ATX")});
    EXPECT_EQ(r.status, 2);
    // Column 9 is the opening quote of the value, after "start = ". The same kind of mistake ends
    // a build with 1, but a diff with 2.
    EXPECT_EQ(r.err, dir.file("broken.toml") +
                         ":1:9: error: start: \"menu 3\" is not one of \"form 1\", \"menu 1\"\n");
}

// The two lines of the guide: .gitattributes and the textconv driver.
TEST(CliDiff, GitDiffShowsTheTextThroughTheTextconvDriver) {
    if (::access("/usr/bin/git", X_OK) != 0) GTEST_SKIP() << "no git";
    TempDir dir;
    const std::string repo = dir.file("designs");
    std::filesystem::create_directory(repo);
    // -C runs git inside the repository, and the two -c settings supply the identity that a commit
    // needs, so the test does not depend on the user's git configuration.
    auto git = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/git", "-C", repo, "-c", "user.name=t", "-c",
                                   "user.email=t@example.org"});
        return runProgram(args);
    };
    ASSERT_EQ(git({"init", "-q"}).status, 0);
    // Git appends the path of a file to this command and takes its stdout as the text to compare,
    // so text has to print there when no -o is given.
    ASSERT_EQ(git({"config", "diff.kesta.textconv", std::string(KESTA_CLI_PATH) + " text"}).status,
              0);
    writeText(repo + "/.gitattributes", "*.ATX diff=kesta\n");
    writeText(dir.file("count.toml"), kCount);
    ASSERT_EQ(cli({"build", dir.file("count.toml"), "-o", repo + "/COUNT.ATX"}).status, 0);
    ASSERT_EQ(git({"add", "."}).status, 0);
    ASSERT_EQ(git({"commit", "-qm", "count"}).status, 0);
    std::string changed = kCount;
    changed.replace(changed.find("\"WAREHOUSE\""), 11, "\"STORE\"");
    writeText(dir.file("changed.toml"), changed);
    ASSERT_EQ(cli({"build", dir.file("changed.toml"), "-o", repo + "/COUNT.ATX"}).status, 0);
    // -U0 leaves out context lines and --no-color the escape codes, so the removed and the added
    // line are next to each other as plain text. Without --exit-code git returns 0 although there
    // are changes.
    const auto d = git({"diff", "--no-color", "-U0"});
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find("\n-caption = \"WAREHOUSE\"\n+caption = \"STORE\"\n"), std::string::npos)
        << d.out;
}

// A design tried in the simulator: diff names the bytes the try set, last under their own
// heading; --ignore-runtime is silent about them; text --no-runtime is the text of the file
// before the try, and its build is that file.
TEST(CliDiff, TheBytesATrySetsComeLastOrNotAtAll) {
    using namespace kesta;
    TempDir dir;
    writeText(dir.file("count.toml"), kCount);
    ASSERT_EQ(cli({"build", dir.file("count.toml"), "-o", dir.file("BEFORE.ATX")}).status, 0);
    ApplicationTemplate t{};
    ASSERT_EQ(readTemplateFile(dir.file("BEFORE.ATX"), t).kind<ReadResult>(), ReadResult::Ok);
    link::VirtualClock clock;
    sim::TerminalSimulator s(t, clock);
    s.showMainMenu(true);
    // The keys act on t through the simulator, so the template may be written only after them.
    for (sim::KeyCode k : {sim::kKey1, sim::kKey1, sim::kKey7, sim::kKeyEnter}) s.handleKey(k);
    ASSERT_TRUE(writeTemplateFile(t, dir.file("TRIED.ATX")));

    auto r = cli({"diff", dir.file("BEFORE.ATX"), dir.file("TRIED.ATX")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "set when the design was tried or downloaded:\n"
              "runtime.form1.last_input_line: 0 -> 3\n"
              "runtime.form1.current_line: 0 -> 2\n"
              "runtime.menu1.item_count: 0 -> 2\n");
    r = cli({"diff", "--ignore-runtime", dir.file("BEFORE.ATX"), dir.file("TRIED.ATX")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // A change of the design itself is still there, and first.
    std::string after = kCount;
    after.replace(after.find("max_length = 5"), 14, "max_length = 8");
    writeText(dir.file("after.toml"), after);
    // The tried template is now the old side and the text has no runtime values, so the arrows run
    // back to 0.
    r = cli({"diff", dir.file("TRIED.ATX"), dir.file("after.toml")});
    EXPECT_EQ(r.out,
              "form 1 line 3: max length 5 -> 8\n"
              "set when the design was tried or downloaded:\n"
              "runtime.form1.last_input_line: 3 -> 0\n"
              "runtime.form1.current_line: 2 -> 0\n"
              "runtime.menu1.item_count: 2 -> 0\n");
    r = cli({"diff", "--ignore-runtime", dir.file("TRIED.ATX"), dir.file("after.toml")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "form 1 line 3: max length 5 -> 8\n");

    // Without --no-runtime the text carries the runtime values, so its build equals the tried file
    // and not the one before the try.
    r = cli({"text", dir.file("TRIED.ATX"), "-o", dir.file("tried.toml")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(cli({"build", dir.file("tried.toml"), "-o", dir.file("AGAIN.ATX")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("AGAIN.ATX")), readBytes(dir.file("TRIED.ATX")));
    r = cli({"text", "--no-runtime", dir.file("TRIED.ATX"), "-o", dir.file("fresh.toml")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string untried = cli({"text", dir.file("BEFORE.ATX")}).out;
    // An empty text on both sides would compare as equal, so the reference must hold something
    // first.
    ASSERT_FALSE(untried.empty());
    EXPECT_EQ(readBytes(dir.file("fresh.toml")), Bytes(untried.begin(), untried.end()));
    ASSERT_EQ(cli({"build", dir.file("fresh.toml"), "-o", dir.file("FRESH.ATX")}).status, 0);
    EXPECT_EQ(readBytes(dir.file("FRESH.ATX")), readBytes(dir.file("BEFORE.ATX")));
}
