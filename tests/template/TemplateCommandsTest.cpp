// Open, Save, Save As and the save question, driven through a scripted prompter.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "template/TemplateCommands.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/CaptionedDesign.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

using namespace kesta;
using kesta::test::readBytes;
using kesta::test::ScriptedPrompter;
using kesta::test::TempDir;
using kesta::ui::Answer;
using kesta::ui::Icon;

namespace {

// Every test gets its own folder, store and prompter. A test queues file names and answers before
// it calls a command, then reads prompter.calls to see what was shown and in which order. An empty
// files queue stands for a cancelled dialog.
class FileCommands : public testing::Test {
protected:
    TempDir dir;
    TemplateStore store;
    ScriptedPrompter prompter;

    void SetUp() override { newTemplate(store.data); }

    // A saved design whose menu 1 caption is `caption`.
    std::string savedDesign(const std::string& name, const char* caption) {
        return test::saveCaptionedDesign(dir.file(name), caption);
    }
    // Reads the store in memory, not the disk, so it tells whether an open replaced the design.
    std::string caption() const { return std::string(slotText(store.data.menus[0].caption)); }
};

}  // namespace

// ---- Open ----

TEST_F(FileCommands, OpenAsksWithTheTwoFiltersAndReadsTheChosenFile) {
    const std::string path = savedDesign("stock.ATX", "Stock");
    store.currentFileName = "earlier.ATX";
    prompter.files.push_back(path);
    EXPECT_TRUE(openTemplate(store, prompter));
    EXPECT_EQ(store.currentFileName, path);
    EXPECT_EQ(caption(), "Stock");

    // Must be an ASSERT: the lines below index calls[0], which would be out of range if nothing
    // had been recorded.
    ASSERT_EQ(prompter.calls.size(), 1u);
    const ui::FileRequest& r = prompter.calls[0].request;
    EXPECT_EQ(prompter.calls[0].kind, "open");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Application Template Files (*.ATX)");
    EXPECT_EQ(r.filters[0].pattern, "*.ATX");
    EXPECT_EQ(r.filters[1].description, "All files (*.*)");
    EXPECT_EQ(r.filters[1].pattern, "*.*");
    EXPECT_TRUE(r.mustExist);
}

TEST_F(FileCommands, OpenCancelledOrUnreadableChangesNothingButTheFileName) {
    // An open drops the old name even when it is cancelled or fails, while the design itself
    // stays. A later Save then has to ask for a name, so it can't write over earlier.ATX.
    store.currentFileName = "earlier.ATX";
    EXPECT_FALSE(openTemplate(store, prompter));  // the dialog is cancelled
    EXPECT_EQ(store.currentFileName, "");

    // A chosen file that went away before it was read says so, naming it.
    setSlotText(store.data.menus[0].caption, "mine");
    prompter.files.push_back(dir.file("gone.ATX"));
    EXPECT_FALSE(openTemplate(store, prompter));
    EXPECT_EQ(store.currentFileName, "");
    EXPECT_EQ(caption(), "mine");
    // The text is the path, a colon, a line break and the system's reason. The two open dialogs
    // are in calls as well, but texts() is expected to hold the message alone.
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Cannot open " + dir.file("gone.ATX") +
                                                         ":\nNo such file or directory"});
    EXPECT_EQ(prompter.calls.back().caption, "Error");
}

// A file named without a dialog (the program's argument, a recent design) is read as Open
// reads a chosen one, with the same messages.
TEST_F(FileCommands, OpenByNameReadsOrSaysWhyNot) {
    const std::string good = savedDesign("stock.ATX", "Stock");
    std::vector<std::uint8_t> bytes = readBytes(good);
    // The file starts with its format mark, so changing the first byte is enough to have it
    // refused.
    bytes[0] = 'X';
    test::writeBytes(dir.file("other.ATX"), bytes);
    const struct {
        std::string path;
        bool opened;
        std::string message;  // empty: none
    } cases[] = {
        {good, true, ""},
        {dir.file("other.ATX"), false, "Format mismatch !!!"},
        {dir.file("none.ATX"), false,
         "Cannot open " + dir.file("none.ATX") + ":\nNo such file or directory"},
        {dir.path(), false, "Cannot open " + dir.path() + ":\nIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The rows share one fixture, so each starts by undoing the last: without this, the
        // caption "Stock" and the name from the first row would still be there when the refused
        // files are checked.
        prompter.calls.clear();
        newTemplate(store.data);
        setSlotText(store.data.menus[0].caption, "mine");
        store.currentFileName = "earlier.ATX";
        EXPECT_EQ(openTemplateFile(store, prompter, c.path), c.opened);
        EXPECT_EQ(store.currentFileName, c.opened ? c.path : "");
        EXPECT_EQ(caption(), c.opened ? "Stock" : "mine");
        // A good file opened by name shows nothing at all, neither a dialog nor a message.
        if (c.message.empty()) {
            EXPECT_TRUE(prompter.calls.empty());
        } else {
            ASSERT_EQ(prompter.calls.size(), 1u);
            EXPECT_EQ(prompter.calls[0].text, c.message);
            EXPECT_EQ(prompter.calls[0].caption, "Error");
            EXPECT_EQ(prompter.calls[0].icon, Icon::Exclamation);
        }
    }
}

TEST_F(FileCommands, OpenRefusesAnotherFormat) {
    const std::string path = dir.file("other.ATX");
    std::vector<std::uint8_t> bytes = readBytes(savedDesign("x.ATX", "Stock"));
    // Index 7 is the last character of the eight-character mark, so a file that differs in that
    // one place is still refused.
    bytes[7] = '1';  // "T2x-4.01"
    test::writeBytes(path, bytes);
    setSlotText(store.data.menus[0].caption, "mine");
    store.currentFileName = "mine.ATX";
    prompter.files.push_back(path);

    EXPECT_FALSE(openTemplate(store, prompter));
    EXPECT_EQ(caption(), "mine");
    EXPECT_EQ(store.currentFileName, "");
    // The open dialog is call 0 and the message is call 1.
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].kind, "message");
    EXPECT_EQ(prompter.calls[1].text, "Format mismatch !!!");
    EXPECT_EQ(prompter.calls[1].caption, "Error");
    EXPECT_EQ(prompter.calls[1].icon, Icon::Exclamation);
}

// ---- Save and Save As ----

TEST_F(FileCommands, SaveWithoutANameAsksForOneWithTheTemplateFilter) {
    // The prompter hands back the name as typed, without an extension, so the ".ATX" expected
    // below must be added by the save itself.
    prompter.files.push_back(dir.file("plan"));
    EXPECT_TRUE(saveTemplate(store, prompter));
    EXPECT_EQ(store.currentFileName, dir.file("plan.ATX"));
    EXPECT_EQ(readBytes(dir.file("plan.ATX")).size(), 10596u);

    ASSERT_EQ(prompter.calls.size(), 1u);
    const ui::FileRequest& r = prompter.calls[0].request;
    EXPECT_EQ(prompter.calls[0].kind, "save");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "Application Template (*.ATX)");
    EXPECT_EQ(r.filters[0].pattern, "*.ATX");
    EXPECT_EQ(r.defaultExtension, "ATX");
    EXPECT_TRUE(r.confirmOverwrite);
}

TEST_F(FileCommands, SaveWithANameWritesThereWithoutAsking) {
    // Save As would turn this into known.txt.ATX; the extension is added to names that come from
    // the dialog, not to one the store already holds.
    store.currentFileName = dir.file("known.txt");  // Save keeps the name as it is
    EXPECT_TRUE(saveTemplate(store, prompter));
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(readBytes(dir.file("known.txt")).size(), 10596u);
}

// What counts is the end of the whole name, dot included: "planATX" lacks the dot, "plan.ATX.bak"
// has it too early, and in "dir.atx/plan" it belongs to the folder. An ending that matches in
// another case is kept as typed.
TEST(AtxExtension, IsAppendedUnlessTheNameEndsInDotAtxInAnyCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"plan", "plan.ATX"},
        {"plan.txt", "plan.txt.ATX"},
        {"plan.atx", "plan.atx"},
        {"plan.aTx", "plan.aTx"},
        {"plan.ATX", "plan.ATX"},
        {"planATX", "planATX.ATX"},
        {"plan.ATX.bak", "plan.ATX.bak.ATX"},
        {"dir.atx/plan", "dir.atx/plan.ATX"},
    };
    for (const auto& [typed, written] : cases) EXPECT_EQ(withAtxExtension(typed), written) << typed;
}

TEST_F(FileCommands, SaveAsCancelledChangesNothing) {
    store.currentFileName = "mine.ATX";
    EXPECT_FALSE(saveTemplateAs(store, prompter));
    EXPECT_EQ(store.currentFileName, "mine.ATX");
    // An empty folder also shows that no partial or temporary file was left there.
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{});
}

// The dialog can confirm overwriting just the name it was given, here plan.txt. The file really
// written is plan.txt.ATX, which already exists, so the command has to ask about that one itself.
// No must leave both the file and the current name as they were.
TEST_F(FileCommands, SaveAsAsksBeforeReplacingTheFileThatGetsTheExtension) {
    const std::string existing = savedDesign("plan.txt.ATX", "keep me");
    const auto before = readBytes(existing);
    store.currentFileName = "mine.ATX";

    prompter.files.push_back(dir.file("plan.txt"));
    prompter.answers.push_back(Answer::No);
    EXPECT_FALSE(saveTemplateAs(store, prompter));
    EXPECT_EQ(readBytes(existing), before);
    EXPECT_EQ(store.currentFileName, "mine.ATX");
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].kind, "ask");
    EXPECT_NE(prompter.calls[1].text.find(existing), std::string::npos);
    // Yes and No are enough here, because No already gives up the save.
    EXPECT_FALSE(prompter.calls[1].withCancel);

    prompter.files.push_back(dir.file("plan.txt"));
    prompter.answers.push_back(Answer::Yes);
    EXPECT_TRUE(saveTemplateAs(store, prompter));
    EXPECT_EQ(store.currentFileName, existing);
    // The store holds a fresh template without the "keep me" caption, so different bytes prove
    // that the file was replaced.
    EXPECT_NE(readBytes(existing), before);
}

// The chosen name already ends in .ATX and is written unchanged, so the dialog's own overwrite
// question covered it and the dialog stays the sole call.
TEST_F(FileCommands, SaveAsOfANameTheDialogConfirmedDoesNotAskAgain) {
    const std::string existing = savedDesign("plan.ATX", "old");
    prompter.files.push_back(existing);
    EXPECT_TRUE(saveTemplateAs(store, prompter));
    EXPECT_EQ(prompter.calls.size(), 1u);
}

TEST_F(FileCommands, FailedSaveShowsTheFileAndTheReasonAndReturnsFalse) {
    // The folder "missing" is never created, so the file cannot be created in it.
    store.currentFileName = dir.file("missing/plan.ATX");
    EXPECT_FALSE(saveTemplate(store, prompter));
    ASSERT_EQ(prompter.calls.size(), 1u);
    const auto& m = prompter.calls[0];
    EXPECT_EQ(m.kind, "message");
    EXPECT_EQ(m.caption, "Error");
    EXPECT_NE(m.text.find(dir.file("missing/plan.ATX")), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("No such file or directory"), std::string::npos) << m.text;
}

// Makes a write fail part way: the process may not write past 100 bytes of a file, while a
// template takes 10596. The old file must survive byte for byte.
TEST_F(FileCommands, FailedWriteKeepsTheOldFile) {
    const std::string path = savedDesign("plan.ATX", "old");
    const auto before = readBytes(path);
    store.currentFileName = path;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Lowers the soft limit alone. With the hard limit untouched, the process may raise the soft
    // one again without privileges.
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process. Once it is ignored, the write returns an error instead,
    // which becomes the "File too large" text checked below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, so that output the test program
    // itself writes to a file isn't cut off at 100 bytes.
    const bool ok = saveTemplate(store, prompter);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(path), before);
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_NE(prompter.calls[0].text.find("File too large"), std::string::npos);
}

// Three folders of 120 characters plus their slashes add 363, which takes the path past 255. The
// file name is 200 characters plus ".ATX", 204 in all, so each single part stays within the usual
// 255 limit for one name.
TEST_F(FileCommands, LongPathIsKeptWhole) {
    std::string folder = dir.path();
    for (int i = 0; i < 3; ++i) {
        folder += "/" + std::string(120, 'f');
        // create_directory makes one level and needs its parent to exist, hence a call for each
        // step of the loop.
        std::filesystem::create_directory(folder);
    }
    const std::string typed = folder + "/" + std::string(200, 'p');
    prompter.files.push_back(typed);
    ASSERT_TRUE(saveTemplateAs(store, prompter));
    EXPECT_GT(store.currentFileName.size(), 255u);
    EXPECT_EQ(store.currentFileName, typed + ".ATX");

    // Opening the file under the same name shows that the long path also survives the way back
    // from the dialog.
    prompter.files.push_back(store.currentFileName);
    ASSERT_TRUE(openTemplate(store, prompter));
    EXPECT_EQ(store.currentFileName, typed + ".ATX");
}

// ---- The save question ----

struct OfferCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    bool modified;
    // Needs at least one entry when modified is true, since the test reads answers[0].
    std::vector<Answer> answers;
    bool hasName;  // currentFileName set (to a writable or a failing path)
    bool saveFails;
    bool dialogChooses;  // when there is no name: the save dialog picks a file
    // What offerSave returns: true lets the caller go on, false tells it to stop.
    bool expected;
};
// gtest finds this by its name and parameter type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class OfferSave : public testing::TestWithParam<OfferCase> {};

TEST_P(OfferSave, GoesOnUnlessCancelledOrTheSaveFailed) {
    const OfferCase& c = GetParam();
    TempDir dir;
    TemplateStore store;
    newTemplate(store.data);
    store.modified = c.modified;
    ScriptedPrompter prompter;
    prompter.answers.assign(c.answers.begin(), c.answers.end());
    // Both targets lie in the temporary folder, but the failing one is in a subfolder that doesn't
    // exist.
    const std::string target = c.saveFails ? dir.file("missing/plan.ATX") : dir.file("plan.ATX");
    if (c.hasName) store.currentFileName = target;
    // When neither line applies, the name and the queue are both empty, so a save opens the dialog
    // and finds it cancelled.
    if (!c.hasName && c.dialogChooses) prompter.files.push_back(target);

    EXPECT_EQ(offerSave(store, prompter, "Save current program ?"), c.expected);
    EXPECT_TRUE(store.modified == c.modified);  // offerSave leaves the flag to its caller
    // An unmodified design raises no question, so there is no first call to look at below.
    if (!c.modified) {
        EXPECT_TRUE(prompter.calls.empty());
        return;
    }
    ASSERT_FALSE(prompter.calls.empty());
    // The question comes first; a save dialog or an error message may follow it.
    const auto& q = prompter.calls[0];
    EXPECT_EQ(q.kind, "ask");
    EXPECT_EQ(q.text, "Save current program ?");
    EXPECT_EQ(q.caption, "Daventrix's T20 Application Generator");
    EXPECT_EQ(q.icon, Icon::Exclamation);
    EXPECT_TRUE(q.withCancel);
    // A file is expected when the answer was Yes, the folder exists and a name came from
    // somewhere. In YesDialogCancelled the last part is false, so no file may appear although
    // offerSave returns true.
    const bool saved =
        c.answers[0] == Answer::Yes && !c.saveFails && (c.hasName || c.dialogChooses);
    EXPECT_EQ(std::filesystem::exists(dir.file("plan.ATX")), saved);
}

// A cancelled save dialog and a failed save give different results: YesDialogCancelled expects
// true, YesSaveFailed and YesDialogSaveFailed expect false. The last argument names each test
// after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, OfferSave,
    testing::Values(OfferCase{"NotModified", false, {}, true, false, false, true},
                    OfferCase{"YesSaved", true, {Answer::Yes}, true, false, false, true},
                    OfferCase{"YesSaveFailed", true, {Answer::Yes}, true, true, false, false},
                    OfferCase{"YesDialogSaved", true, {Answer::Yes}, false, false, true, true},
                    OfferCase{"YesDialogCancelled", true, {Answer::Yes}, false, false, false, true},
                    OfferCase{"YesDialogSaveFailed", true, {Answer::Yes}, false, true, true, false},
                    OfferCase{"No", true, {Answer::No}, true, false, false, true},
                    OfferCase{"Cancel", true, {Answer::Cancel}, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
