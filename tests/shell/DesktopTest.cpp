// What the generator keeps between runs and how it is started: the settings file, the
// folder the file dialogs start in, Open Recent, the design named on the command line, the
// About box, and the command line itself.

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <filesystem>

#include "shell/AboutBox.h"
#include "shell/KestaArguments.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaptionedDesign.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ShownText.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using shell::CommandId;
using ui::Answer;
using ui::AppSettings;

// Checks persistence and start-up at three levels: the settings object alone, a whole window
// driven through its commands, and, when KESTA_PROGRAM is defined, the built program run as a
// child process. A window test writes designs into a temporary folder, scripts the dialog answers
// in the prompter, runs a command, then reads the result back from the store, the recorded
// prompter calls and the settings. The order matters: answers are set before the command that
// consumes them, and recorded calls are cleared between steps so that index 0 is the first call of
// the step being checked. Several tests walk a table of cases on one window, so a later row starts
// from what the earlier one left.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// ---- the settings file ------------------------------------------------------------

TEST(AppSettings, LivesInTheUsersConfigurationFolderAndOutlivesTheProgram) {
    const std::string home = std::getenv("XDG_CONFIG_HOME");
    TempDir designs;
    {
        // The inner scope destroys the first settings object before the second is built, so the
        // values read below have to come from the file and not from the first object.
        AppSettings settings;
        EXPECT_EQ(settings.filePath(), q(home + "/kesta/kesta.conf"));
        // The default file is shared by whatever runs under this configuration folder. Emptying it
        // first makes the one-entry list expected below exact, and the clear at the end leaves no
        // entries for a later test.
        settings.store().clear();
        settings.noteDesign(q(designs.file("stock.ATX")));
    }
    AppSettings again;  // a later run
    EXPECT_EQ(again.recentFiles(), QStringList{q(designs.file("stock.ATX"))});
    // Noting a design does two things at once: it adds the file to the recent list and makes its
    // folder the last one used.
    EXPECT_EQ(again.lastFolder(), q(designs.path()));
    EXPECT_TRUE(std::filesystem::is_regular_file(home + "/kesta/kesta.conf"));
    again.store().clear();
}

// The list function takes the old list and returns the new one, so no settings file is needed.
// Entries are compared as cleaned paths: adding /d/x/../b.ATX to a, b yields b, a, with b stored
// in its short spelling and not listed twice. With eight entries 1 to 8, adding 9 gives 9, 1 to 7,
// so the oldest drops off the end.
TEST(AppSettings, RecentListPutsTheNewestFirstOnceAndKeepsEight) {
    const QString d = QStringLiteral("/d/");
    auto files = [&](std::initializer_list<const char*> names) {
        QStringList out;
        for (const char* n : names) out << d + QLatin1String(n);
        return out;
    };
    const struct {
        const char* name;
        QStringList before;
        QString added;
        QStringList after;
    } cases[] = {
        {"into an empty list", {}, d + "a.ATX", files({"a.ATX"})},
        {"before the others", files({"a.ATX", "b.ATX"}), d + "c.ATX",
         files({"c.ATX", "a.ATX", "b.ATX"})},
        {"an entry moves up", files({"a.ATX", "b.ATX", "c.ATX"}), d + "c.ATX",
         files({"c.ATX", "a.ATX", "b.ATX"})},
        {"the same file by another spelling", files({"a.ATX", "b.ATX"}), d + "x/../b.ATX",
         files({"b.ATX", "a.ATX"})},
        {"the ninth falls off", files({"1", "2", "3", "4", "5", "6", "7", "8"}), d + "9",
         files({"9", "1", "2", "3", "4", "5", "6", "7"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppSettings::withRecentFile(c.before, c.added), c.after);
    }
}

TEST(AppSettings, ForgettingAFileKeepsTheRest) {
    TempDir dir;
    // A file inside the temporary folder is named explicitly, which keeps this test away from the
    // default settings file.
    AppSettings settings(q(dir.file("test.conf")));
    settings.noteDesign(q(dir.file("a.ATX")));
    settings.noteDesign(q(dir.file("b.ATX")));
    settings.forgetRecentFile(q(dir.file("a.ATX")));
    EXPECT_EQ(settings.recentFiles(), QStringList{q(dir.file("b.ATX"))});
    EXPECT_TRUE(settings.sync());
}

// ---- the file dialogs, Open Recent, the file argument ------------------------------

class DesktopCommands : public ShellTest {
protected:
    // A design saved in `dir` whose menu 1 caption is `caption`.
    std::string design(const std::string& name, const char* caption) {
        return test::saveCaptionedDesign(dir.file(name), caption);
    }
    std::string caption() const { return std::string(slotText(store.data.menus[0].caption)); }
    // The recent submenu as the user sees it when the menu opens.
    QStringList recentEntries() {
        // Emitting the signal stands in for the user opening the context menu. Tests call this
        // again after each change to the recent list, before they read or trigger an entry.
        emit window.contextMenu().aboutToShow();
        QStringList out;
        for (QAction* a : window.recentMenu().actions()) out << a->text();
        return out;
    }
    // GoogleTest builds a new fixture object for each test, so each one gets its own empty folder
    // and its designs cannot meet those of another.
    TempDir dir;
};

// Follows the start folder through three dialogs: empty while nothing has been used, then the
// folder of the opened design, then the folder the copy was saved to. Save As therefore has to
// update the folder just as Open does.
TEST_F(DesktopCommands, OpenAndSaveAsStartInTheFolderUsedLast) {
    TempDir other;
    const std::string path = design("stock.ATX", "Stock");
    prompter.files = {path};
    window.runCommand(CommandId::Open);  // the first Open: the dialog's own choice
    ASSERT_EQ(prompter.calls.at(0).kind, "open");
    EXPECT_EQ(prompter.calls[0].request.startFolder, "");

    prompter.calls.clear();
    // The name is given without an extension; the file is expected on disk as copy.ATX, so Save As
    // appends it.
    prompter.files = {other.file("copy")};
    window.runCommand(CommandId::SaveAs);  // starts where the design came from
    ASSERT_EQ(prompter.calls.at(0).kind, "save");
    EXPECT_EQ(prompter.calls[0].request.startFolder, dir.path());
    ASSERT_TRUE(std::filesystem::exists(other.file("copy.ATX")));

    prompter.calls.clear();
    // An empty optional is a dialog that was cancelled. The request is still recorded, and its
    // start folder is all this step looks at.
    prompter.files = {std::nullopt};
    window.runCommand(CommandId::Open);  // starts where the copy went
    EXPECT_EQ(prompter.calls.at(0).request.startFolder, other.path());
}

TEST_F(DesktopCommands, OpenRecentListsTheDesignsUsedLastAfterOpen) {
    ASSERT_EQ(window.contextMenu().actions().at(2)->menu(), &window.recentMenu());
    EXPECT_EQ(window.contextMenu().actions().at(2)->text(), QStringLiteral("Open Recen&t"));
    EXPECT_TRUE(recentEntries().isEmpty());
    // An empty submenu is greyed out instead of opening onto nothing.
    EXPECT_FALSE(window.recentMenu().isEnabled());

    const std::string a = design("a&b.ATX", "A");
    const std::string b = design("b.ATX", "B");
    // b is opened last and so becomes entry 1, with a&b.ATX below it as entry 2. In the raw action
    // text the ampersand of the name is doubled, because a single one would mark a shortcut
    // letter.
    for (const std::string& path : {a, b}) {
        prompter.files = {path};
        window.runCommand(CommandId::Open);
    }
    const QString folder = QDir::toNativeSeparators(q(dir.path()));
    EXPECT_EQ(recentEntries(), (QStringList{QStringLiteral("&1 b.ATX  (%1)").arg(folder),
                                            QStringLiteral("&2 a&&b.ATX  (%1)").arg(folder)}));
    EXPECT_TRUE(window.recentMenu().isEnabled());
    EXPECT_EQ(window.recentMenu().actions().at(1)->toolTip(), q(a));

    // Choosing the second entry opens it with the sheet, as Open does.
    window.sheetOpenings = 0;
    // The two Open calls above have been recorded too; without this the check that choosing an
    // entry shows no dialog would fail on them.
    prompter.calls.clear();
    window.recentMenu().actions().at(1)->trigger();
    EXPECT_EQ(caption(), "A");
    EXPECT_EQ(store.currentFileName, a);
    EXPECT_EQ(window.sheetOpenings, 1);
    EXPECT_TRUE(prompter.calls.empty());
    // Opening from the list counts as a use, so the former second entry is now first and carries
    // the number 1.
    EXPECT_EQ(recentEntries().at(0), QStringLiteral("&1 a&&b.ATX  (%1)").arg(folder));
}

TEST_F(DesktopCommands, OpenRecentShowsNamesAndFoldersAsTheyAre) {
    // An "&" in a file or folder name is no mnemonic; the entry's number is.
    std::filesystem::create_directory(dir.file("R&D"));
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        {"a&b.ATX", "a&b.ATX  (%1)"},
        {"R&D/&&.ATX", "&&.ATX  (%1/R&D)"},
        {"R&D/x & y.ATX", "x & y.ATX  (%1/R&D)"},
    };
    const QString folder = QDir::toNativeSeparators(q(dir.path()));
    // Each row opens one more design, which moves to the front, so entry 0 is always the row's own
    // file even though the list keeps growing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        prompter.files = {design(c.file, "A")};
        window.runCommand(CommandId::Open);
        emit window.contextMenu().aboutToShow();
        QAction* first = window.recentMenu().actions().at(0);
        EXPECT_EQ(shownEntries(&window.recentMenu()).at(0),
                  QStringLiteral("1 ") + QString::fromUtf8(c.shown).arg(folder));
        // The first single ampersand has to be the one before the number. If a name's ampersand
        // were left undoubled, the text shown would lose it.
        EXPECT_EQ(QKeySequence::mnemonic(first->text()), QKeySequence(Qt::ALT | Qt::Key_1));
    }
}

TEST_F(DesktopCommands, OpenRecentAsksTheSaveQuestionOfOpenFirst) {
    const std::string path = design("stock.ATX", "Stock");
    // Noting the path directly puts it in the list without opening it, so the store does not hold
    // the Stock caption yet.
    window.settings().noteDesign(q(path));
    const struct {
        const char* name;
        Answer answer;
        bool opened;
    } cases[] = {{"cancel", Answer::Cancel, false}, {"no", Answer::No, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new design marked as modified: the reset removes a caption loaded
        // by an earlier row, and the flag is what brings up the save question.
        newTemplate(store.data);
        store.modified = true;
        prompter.calls.clear();
        prompter.answers = {c.answer};
        ASSERT_FALSE(recentEntries().isEmpty());
        window.recentMenu().actions().at(0)->trigger();
        ASSERT_FALSE(prompter.calls.empty());
        EXPECT_EQ(prompter.calls[0].kind, "ask");
        EXPECT_EQ(prompter.calls[0].text, "Save current program ?");
        EXPECT_EQ(prompter.calls[0].caption, "Daventrix's T20 Application Generator");
        // Cancel keeps the new design in place, while No gives up its changes and loads Stock.
        // Comparing the caption with the expected flag covers both outcomes.
        EXPECT_EQ(caption() == "Stock", c.opened);
    }
}

TEST_F(DesktopCommands, ARecentDesignThatIsGoneSaysSoAndLeavesTheList) {
    const std::string kept = design("kept.ATX", "Kept");
    const std::string gone = dir.file("gone.ATX");
    window.settings().noteDesign(q(kept));
    // The missing file is noted last so that it is entry 0, the one triggered below. It is never
    // created, which makes the open fail with the system's own error text.
    window.settings().noteDesign(q(gone));
    recentEntries();
    window.recentMenu().actions().at(0)->trigger();
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Cannot open " + gone + ":\nNo such file or directory"});
    EXPECT_EQ(window.sheetOpenings, 0);
    // Only the failed entry is removed; the other design stays in the list.
    EXPECT_EQ(window.settings().recentFiles(), QStringList{q(kept)});
}

TEST_F(DesktopCommands, TheFileArgumentOpensTheDesignWithoutTheSheet) {
    const std::string path = design("stock.ATX", "Stock");
    // Moving the highlight first gives the later check of row 1 a meaning: it passes because
    // opening the file resets the simulator, not because nothing ever moved.
    simulator().handleKey(sim::kKeyDown);  // somewhere else than the main menu's first row
    // A relative path is what a shell user would type. The store and the recent list must both end
    // up with the absolute one, which stays valid if the working directory changes.
    const QString relative = QDir::current().relativeFilePath(q(path));
    EXPECT_TRUE(window.openFile(relative));
    EXPECT_EQ(caption(), "Stock");
    EXPECT_EQ(store.currentFileName, path);  // made absolute
    EXPECT_FALSE(store.modified);
    EXPECT_EQ(window.sheetOpenings, 0);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Application Generator"));
    EXPECT_EQ(simulator().state(), sim::SimState::MainMenu);
    EXPECT_EQ(simulator().highlightRow(), 1);
    EXPECT_EQ(window.settings().recentFiles(), QStringList{q(path)});
}

TEST_F(DesktopCommands, AFileArgumentThatCannotBeReadGetsTheMessagesOfOpen) {
    std::vector<std::uint8_t> bytes = readBytes(design("good.ATX", "Good"));
    // One changed byte in an otherwise good design is enough to have it refused, so this row
    // reaches the format check and not the failure to open.
    bytes[5] = '9';  // "T2x-9.00"
    writeBytes(dir.file("other.ATX"), bytes);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.file("missing.ATX"),
         "Cannot open " + dir.file("missing.ATX") + ":\nNo such file or directory"},
        {dir.file("other.ATX"), "Format mismatch !!!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        prompter.calls.clear();
        EXPECT_FALSE(window.openFile(q(c.path)));
        // The whole list of texts is compared, so a second message or an extra question would fail
        // the row as well.
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(prompter.calls.back().caption, "Error");
        EXPECT_TRUE(store.currentFileName.empty());
        EXPECT_EQ(store.data.extra.marker, kExtraMarker);  // the new design stays
    }
    // Neither failed path was noted, so a file that cannot be read never enters the recent list.
    EXPECT_TRUE(window.settings().recentFiles().isEmpty());
}

// ---- About ------------------------------------------------------------------------

TEST_F(DesktopCommands, AboutBoxNamesTheDesignAndItsUnsavedChanges) {
    window.show();
    const struct {
        std::string file;
        bool modified;
        QString design;
        QString changes;
    } cases[] = {
        {"", false, "Design: new, not saved yet", "It has no unsaved changes."},
        {"/home/u/stock.ATX", true, "Design: /home/u/stock.ATX", "It has unsaved changes."},
    };
    for (const auto& c : cases) {
        store.currentFileName = c.file;
        store.modified = c.modified;
        QString design, changes;
        // The About command does not return while its modal box is open, so the reading has to be
        // queued beforehand. The zero timer fires inside the box's own event loop, copies both
        // label texts and then clicks OK, which lets the command return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Without a box the function ends here, and the two texts stay empty, so the
            // comparisons below fail too.
            if (!box) return ADD_FAILURE() << "no About box";
            if (auto* l = box->findChild<QLabel*>(QStringLiteral("design"))) design = l->text();
            if (auto* l = box->findChild<QLabel*>(QStringLiteral("changes"))) changes = l->text();
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        window.runCommand(CommandId::About);
        EXPECT_EQ(design, c.design);
        EXPECT_EQ(changes, c.changes);
    }
    // The title stays the same although the last row has a named and modified design; that
    // information is given in the box alone.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Application Generator"));
}

// ---- the command line -------------------------------------------------------------

TEST(KestaArguments, ReadsOneDesignAndTheStandardOptions) {
    using A = shell::KestaArguments;
    // The first argument is the program name, as in argv, and is not counted as a design. A bare
    // -- ends the options, which is how a file called -odd.ATX can be named at all.
    const struct {
        QStringList args;
        A::Action action;
        QString file;
        QString text;  // part of the text
    } cases[] = {
        {{"kesta"}, A::Run, "", ""},
        {{"kesta", "plan.ATX"}, A::Run, "plan.ATX", ""},
        {{"kesta", "--", "-odd.ATX"}, A::Run, "-odd.ATX", ""},
        {{"kesta", "--help"}, A::Help, "", "[FILE.ATX]"},
        {{"kesta", "-h"}, A::Help, "", "--version"},
        {{"kesta", "--version"}, A::Version, "", ""},
        {{"kesta", "--frobnicate"}, A::UsageError, "", "Unknown option 'frobnicate'."},
        {{"kesta", "a.ATX", "b.ATX"},
         A::UsageError,
         "",
         "One design at a time: 2 files were named."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const A got = shell::readKestaArguments(c.args);
        EXPECT_EQ(got.action, c.action);
        EXPECT_EQ(got.file, c.file);
        // A row with an empty text accepts any answer here, since every string contains the empty
        // one.
        EXPECT_TRUE(got.text.contains(c.text)) << got.text.toStdString();
    }
}

#ifdef KESTA_PROGRAM
// The program itself, as a script or help2man starts it: the answers, their stream and
// their exit status.
TEST(KestaProgram, AnswersHelpAndVersionAndRefusesBadUsage) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;  // start of stdout
        std::string err;  // what stderr says (Qt may add a note of its own)
    } cases[] = {
        {{"--version"}, 0, "kesta " KESTA_VERSION "\n", ""},
        {{"--help"}, 0, "Usage: kesta [options] [FILE.ATX]\n", ""},
        {{"-h"}, 0, "Usage: kesta [options] [FILE.ATX]\n", ""},
        {{"--frobnicate"},
         2,
         "",
         "kesta: Unknown option 'frobnicate'.\nTry 'kesta --help' for more information.\n"},
        {{"a.ATX", "b.ATX"}, 2, "", "kesta: One design at a time: 2 files were named.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> argv{KESTA_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runProgram(argv);
        EXPECT_EQ(run.status, c.status);
        // Just the start of the output is compared, so the help text may grow after its usage line
        // without touching this table.
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        // An empty expectation would pass the prefix comparison whatever was printed, so silence
        // on stdout needs its own check.
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
        if (c.err.empty()) {
            // Qt may write to stderr by itself, so the stream need not be empty; it must merely
            // hold no message naming the program.
            EXPECT_EQ(run.err.find("kesta"), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
}

// Whether `pid` has a handler for signal `sig` installed, as /proc lists it (SigCgt).
bool catchesSignal(pid_t pid, int sig) {
    // A process that has already gone gives no readable status. The empty text then holds no
    // SigCgt line, and the answer is false.
    const std::string status =
        readFileBytes("/proc/" + std::to_string(pid) + "/status").value_or("");
    const std::size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    // Seven is the length of the label SigCgt:, and the conversion skips the blank after it and
    // stops at the line's end. The mask is hexadecimal with signal n at bit n-1: SIGTERM is 15, so
    // bit 14 is tested, and a mask of 4000 means it is caught.
    const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (sig - 1)) & 1;
}

// A logout's SIGTERM ends an idle window at once: the event loop hears it (no timer polls
// for it), and the run ends as a quit does.
TEST(KestaProgram, SigtermEndsAnIdleWindow) {
    TempDir config;
    // The offscreen platform lets the window run without a display, and the private configuration
    // folder keeps the child away from the settings other tests use.
    ChildProcess kesta(
        {{KESTA_PROGRAM}, {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_CONFIG_HOME", config.path()}}});
    ASSERT_TRUE(kesta.running()) << kesta.error();
    QElapsedTimer waited;
    waited.start();
    // The signal must not be sent before the handler exists, since the default action would kill
    // the process instead of ending it with status 0. The loop looks every 10 ms and stops when
    // the handler appears, when 20 seconds have passed or when the child has exited.
    while (!catchesSignal(kesta.pid(), SIGTERM) && waited.elapsed() < 20000 && !kesta.wait(0))
        QThread::msleep(10);
    // The loop has three ways out, so the handler is looked for once more to tell success from a
    // timeout or an early exit.
    ASSERT_TRUE(catchesSignal(kesta.pid(), SIGTERM)) << "kesta never took SIGTERM";
    QThread::msleep(200);  // the window is up and its loop idle
    kesta.signal(SIGTERM);
    // Ten seconds is the limit, not the expected time. Status 0 shows an orderly quit, as opposed
    // to death by the signal.
    EXPECT_EQ(kesta.wait(10000), 0);
}
#endif

}  // namespace
}  // namespace kesta::test
