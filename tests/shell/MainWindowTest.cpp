// The main window: its place and look, the context menu's entries, the file commands with
// the save question, closing, the shortcuts, the COM port dialog, and the transfers.

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/ComSettingDlg.h"
#include "template/TemplateCommands.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using shell::CommandId;
using ui::Answer;

// Drives the main window by command ids, menu actions, key presses and dialogs, and reads the
// outcome from what the fixture shares with it: the template store, the prompter's call list, the
// recorded transfers and the count of sheet openings. Answers and file names are queued in the
// prompter before a command, because the command takes them while it runs. A dialog that blocks in
// exec() is worked by a zero timer, which has to be set before the command. WindowCommands adds a
// marked design and a temporary folder, so a test can tell a kept design from a reset or a saved
// one.
TEST_F(ShellTest, WindowIsFramelessAtItsPlaceWithTheFaceFillingIt) {
    EXPECT_EQ(window.geometry(), QRect(300, 50, 180, 400));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Application Generator"));
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());  // the icon resource is in
    // QRect takes x, y, width, height: the face has the window's own 180 by 400 and starts at its
    // corner, so no strip of the window shows beside it.
    EXPECT_EQ(face().geometry(), QRect(0, 0, 180, 400));
    EXPECT_EQ(face().parentWidget(), &window);
    // A new template is in place and the face shows the simulator's main menu.
    EXPECT_EQ(store.data.extra.marker, kExtraMarker);
    EXPECT_EQ(simulator().state(), sim::SimState::MainMenu);
    EXPECT_EQ(simulator().highlightRow(), 1);
    EXPECT_TRUE(face().ticking());
}

// The menu as the user sees it: "text=id" per entry, "-" for a separator, submenus in [].
std::vector<std::string> describe(const QMenu& menu) {
    std::vector<std::string> out;
    // Submenus are described by recursion. Their entries are closed with "; ", the last one too,
    // so a filled submenu ends in "; ]" and an empty one reads "[]".
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) {
            out.push_back("-");
        } else if (a->menu()) {
            std::string s = a->text().toStdString() + " [";
            for (const auto& item : describe(*a->menu())) s += item + "; ";
            out.push_back(s + "]");
        } else {
            // The id is the number kept in the action's data; an action without one would read
            // "=0" and so fail the comparison.
            out.push_back(a->text().toStdString() + "=" + std::to_string(a->data().toInt()));
        }
    }
    return out;
}

TEST_F(ShellTest, ContextMenuHasEveryEntryInOrder) {
    // The "&" marks the mnemonic letter and the tab sets off the shortcut, so a change to either
    // breaks the comparison as much as a change of order. The recent files submenu is expected
    // empty; the fixture has cleared the window's settings.
    const std::vector<std::string> expected = {
        "&New\tCtrl+N=1010",
        "&Open...\tCtrl+O=1020",
        "Open Recen&t []",
        "&Save\tCtrl+S=1030",
        "Save &As...=1040",
        "-",
        "Edit\tCtrl+E=2000",
        "&COM port settings...=2100",
        "-",
        "&Download program [Via &RS-232 or IrDA...=3020; Via &IR Transceiver...=3021; ]",
        "Download &lookup file [Via &RS-232 or IrDA...=3040; Via &IR Transceiver...=3041; ]",
        "&Receive data [Via &RS-232 or IrDA...=3030; Via &IR Transceiver...=3031; ]",
        "&View data file...=3050",
        "O&pen records...=3051",
        "-",
        "&About...=9030",
        "&Help\tF1=9040",
        "&Exit\tAlt+F4=1090",
    };
    EXPECT_EQ(describe(window.contextMenu()), expected);
}

TEST_F(ShellTest, TransferCommandsRunWithTheTimerStoppedAndTheirIrChoice) {
    const struct {
        CommandId id;
        const char* what;
        bool viaIr;
    } cases[] = {{CommandId::DownloadProgram, "program", false},
                 {CommandId::DownloadProgramIr, "program", true},
                 {CommandId::DownloadLookup, "lookup", false},
                 {CommandId::DownloadLookupIr, "lookup", true},
                 {CommandId::ReceiveData, "receive", false},
                 {CommandId::ReceiveDataIr, "receive", true}};
    for (const auto& c : cases) {
        // Cleared for each command, so that exactly one call below means this command started one
        // transfer.
        transfers.calls.clear();
        window.runCommand(c.id);
        ASSERT_EQ(transfers.calls.size(), 1u) << int(c.id);
        EXPECT_EQ(transfers.calls[0].what, c.what);
        EXPECT_EQ(transfers.calls[0].viaIr, c.viaIr);
        // The flag was taken inside the transfer call, so false shows that the timer was stopped
        // before the transfer began. The next check is made after runCommand returned and shows it
        // started again.
        EXPECT_FALSE(transfers.calls[0].faceTicking);
        EXPECT_TRUE(face().ticking());
    }
}

TEST_F(ShellTest, CloseRequestDuringATransferIsRefused) {
    window.show();
    store.modified = true;
    // Starts as true so that the test also fails if the hook below never runs.
    bool closed = true;
    // The hook runs inside the recorded transfer, so close() comes while runCommand is still on
    // the stack.
    transfers.during = [this, &closed] { closed = window.close(); };
    window.runCommand(CommandId::DownloadProgram);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window.isVisible());
    // The design counts as modified, which would otherwise bring up the save question; no call
    // means the close was turned down before anything was asked.
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(ShellTest, MenuEntryRunsItsCommand) {
    // The entry is found by its text, then item 1 of its submenu, the second one, is triggered:
    // the IR way. If the text changes, nothing is triggered and the size check below fails.
    for (QAction* a : window.contextMenu().actions())
        if (a->menu() && a->text() == QStringLiteral("&Receive data"))
            a->menu()->actions().at(1)->trigger();
    ASSERT_EQ(transfers.calls.size(), 1u);
    EXPECT_EQ(transfers.calls[0].what, "receive");
    EXPECT_TRUE(transfers.calls[0].viaIr);
}

TEST_F(ShellTest, UnknownCommandIsIgnored) {
    // With unsaved changes, an id wrongly taken for New, Open or Exit would raise the save
    // question and be noticed.
    store.modified = true;
    window.runCommand(1234);
    // 3022 comes right after 3021, the last id of the program download, so a range drawn one too
    // wide would be caught here.
    window.runCommand(3022);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_TRUE(transfers.calls.empty());
}

// --- New, Open, Save, Save As, Exit ------------------------------------------------

class WindowCommands : public ShellTest {
protected:
    // Marks the design as changed by the user: a welcome text, and `modified`.
    void changeDesign(bool modified) {
        // The first welcome character serves as the mark: a reset takes the 'Z' away, while a
        // design that was kept or read back from its file still has it.
        store.data.welcomePage.row[0][0] = 'Z';
        store.modified = modified;
    }
    bool designChanged() const { return store.data.welcomePage.row[0][0] == 'Z'; }
    TempDir dir;
};

TEST_F(WindowCommands, NewWithoutChangesAsksNothingAndResets) {
    changeDesign(false);
    // A name is set first so that the check for an empty one shows New clearing it.
    store.currentFileName = dir.file("old.ATX");
    window.runCommand(CommandId::New);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(window.sheetOpenings, 1);
    EXPECT_FALSE(designChanged());
    EXPECT_TRUE(store.currentFileName.empty());
    EXPECT_FALSE(store.modified);
}

TEST_F(WindowCommands, NewWithChangesAsksAndFollowsTheAnswer) {
    // Cancel is the one answer that stops New. In the last case Yes is followed by a cancelled
    // save dialog, and the reset still goes ahead with no file written.
    const struct {
        const char* name;
        std::vector<Answer> answers;
        // What the file dialogs hand back in turn; nullopt stands for a cancelled dialog.
        std::vector<std::optional<std::string>> files;
        bool reset;
        bool savedFile;
    } cases[] = {
        {"cancel", {Answer::Cancel}, {}, false, false},
        {"no", {Answer::No}, {}, true, false},
        {"yes", {Answer::Yes}, {"plan"}, true, true},
        {"yes, save dialog cancelled", {Answer::Yes}, {std::nullopt}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the plan.ATX written by "yes" cannot be found by the case
        // after it.
        TempDir folder;
        prompter.calls.clear();
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        prompter.files.clear();
        for (const auto& f : c.files)
            prompter.files.push_back(f ? std::optional(folder.file(*f)) : std::nullopt);
        store.currentFileName.clear();
        changeDesign(true);
        window.sheetOpenings = 0;

        window.runCommand(CommandId::New);
        EXPECT_EQ(window.sheetOpenings, c.reset ? 1 : 0);

        // Stops the test here when nothing was asked, since the lines below index the first call.
        ASSERT_FALSE(prompter.calls.empty());
        EXPECT_EQ(prompter.calls[0].kind, "ask");
        EXPECT_EQ(prompter.calls[0].text, "Save current program ?");
        EXPECT_EQ(prompter.calls[0].caption, "Daventrix's T20 Application Generator");
        EXPECT_TRUE(prompter.calls[0].withCancel);
        EXPECT_EQ(designChanged(), !c.reset);
        EXPECT_EQ(store.modified, !c.reset);
        // In the "yes" case the save had given the design a name, so an empty name shows that the
        // reset came after the save.
        if (c.reset) {
            EXPECT_TRUE(store.currentFileName.empty());
        }
        // The dialog returned "plan" without an extension; the file on disk is expected as
        // plan.ATX.
        EXPECT_EQ(std::filesystem::exists(folder.file("plan.ATX")), c.savedFile);
        if (c.savedFile) {
            // The changed design went to the file before the reset.
            const auto bytes = readBytes(folder.file("plan.ATX"));
            ASSERT_EQ(bytes.size(), kTemplateFileSize);
            // The 'Z' set by changeDesign is expected at offset 8604, so this fails if the file
            // was written from the reset design or if the layout shifts.
            EXPECT_EQ(bytes[8604], 'Z');
        }
    }
}

TEST_F(WindowCommands, OpenAnsweredNoThenCancelledKeepsTheDesignButForgetsItsFile) {
    changeDesign(true);
    // After the answer No the name is dropped before the file dialog opens, and cancelling that
    // dialog does not bring it back. A later Save therefore asks for a name instead of writing
    // over old.ATX.
    store.currentFileName = dir.file("old.ATX");
    prompter.answers = {Answer::No};
    prompter.files = {std::nullopt};
    window.runCommand(CommandId::Open);
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].kind, "open");
    EXPECT_EQ(window.sheetOpenings, 0);
    EXPECT_TRUE(designChanged());
    EXPECT_TRUE(store.currentFileName.empty());
    EXPECT_TRUE(store.modified);
}

TEST_F(WindowCommands, OpenReadsTheFileAndLeavesModifiedAsItWas) {
    changeDesign(false);
    const std::string path = dir.file("saved.ATX");
    ASSERT_TRUE(writeTemplateFile(store.data, path));
    // Takes the mark out of memory again, so that finding it after Open proves it came from the
    // file.
    newTemplate(store.data);
    store.modified = true;
    prompter.answers = {Answer::No};
    prompter.files = {path};
    window.runCommand(CommandId::Open);
    EXPECT_EQ(window.sheetOpenings, 1);
    EXPECT_TRUE(designChanged());
    EXPECT_EQ(store.currentFileName, path);
    // Reading a file does not clear the flag: it was true before Open and stays true, although the
    // design now equals the file.
    EXPECT_TRUE(store.modified);
}

TEST_F(WindowCommands, SaveWithoutANameAsksForOneAndCancelKeepsModified) {
    changeDesign(true);
    prompter.files = {std::nullopt};
    window.runCommand(CommandId::Save);
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].kind, "save");
    // The extension is given without its dot, and "plan" below becomes plan.ATX.
    EXPECT_EQ(prompter.calls[0].request.defaultExtension, "ATX");
    EXPECT_TRUE(store.modified);

    prompter.files = {dir.file("plan")};
    window.runCommand(CommandId::Save);
    EXPECT_FALSE(store.modified);
    EXPECT_EQ(store.currentFileName, dir.file("plan.ATX"));
    EXPECT_EQ(readBytes(dir.file("plan.ATX")).size(), kTemplateFileSize);

    // With a name, Save asks nothing more.
    changeDesign(true);
    prompter.calls.clear();
    window.runCommand(CommandId::Save);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_FALSE(store.modified);
}

TEST_F(WindowCommands, SaveAsCancelledKeepsModifiedAndWrittenClearsIt) {
    changeDesign(true);
    store.currentFileName = dir.file("old.ATX");
    prompter.files = {std::nullopt};
    window.runCommand(CommandId::SaveAs);
    EXPECT_TRUE(store.modified);
    // old.ATX was only a name and had not been written. Its absence shows that a cancelled Save As
    // does not fall back to saving under the current name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("old.ATX")));

    prompter.files = {dir.file("plan.txt")};
    window.runCommand(CommandId::SaveAs);
    EXPECT_FALSE(store.modified);
    // The extension is appended and does not replace another one: plan.txt becomes plan.txt.ATX.
    EXPECT_TRUE(std::filesystem::exists(dir.file("plan.txt.ATX")));
}

TEST_F(WindowCommands, ExitWithChangesAndCancelKeepsTheWindow) {
    window.show();
    changeDesign(true);
    prompter.answers = {Answer::Cancel};
    window.runCommand(CommandId::Exit);
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(prompter.calls.size(), 1u);
    // Exit words its question differently from New, which asks "Save current program ?".
    EXPECT_EQ(prompter.calls[0].text, "Save the program ?");

    // Cancel left the design modified, so the second Exit asks again and needs an answer of its
    // own.
    prompter.answers = {Answer::No};
    window.runCommand(CommandId::Exit);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowCommands, ClosingWithoutChangesAsksNothing) {
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(WindowCommands, SimulatorWithNothingToRunAsksForNew) {
    // Form 1 of a new design takes no input: digit 1 warns, then New runs.
    changeDesign(false);
    pressKey(sim::kKey1);
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(prompter.calls[0].text, "Please define your program!");
    EXPECT_EQ(prompter.calls[0].caption, "No executable program");
    EXPECT_FALSE(face().keyDown());
    EXPECT_TRUE(designChanged());  // New waits for the key press to end
    QApplication::processEvents();
    EXPECT_FALSE(designChanged());
    EXPECT_EQ(window.sheetOpenings, 1);
    EXPECT_EQ(simulator().state(), sim::SimState::MainMenu);
}

// --- shortcuts -----------------------------------------------------------------------

TEST_F(WindowCommands, ShortcutsRunTheirCommands) {
    window.show();
    window.activateWindow();
    // Qt gives a window's shortcuts to the active window, so the key clicks below would be lost
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    changeDesign(false);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(designChanged());
    EXPECT_EQ(window.sheetOpenings, 1);

    // New has just cleared the file name, so Ctrl+S has to ask for one.
    prompter.files = {std::nullopt};
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls.back().kind, "save");

    prompter.files = {std::nullopt};
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // One more call, and it is the file dialog: the design is unmodified, so Open skips the save
    // question.
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls.back().kind, "open");

    // Ctrl+E opens the sheet and asks nothing; no key reaches the simulator.
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    // One opening from New and one from Ctrl+E; the cancelled Open added none.
    EXPECT_EQ(window.sheetOpenings, 2);
    EXPECT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(simulator().lastKey(), sim::kNoKey);
}

// --- COM port settings -------------------------------------------------------------

// Runs `act` on the dialog once it is up, while runCommand waits in its exec().
void whenDialogOpens(const std::function<void(shell::ComSettingDlg&)>& act) {
    // The zero timer fires in the first event loop that runs, which is the dialog's own exec(). It
    // must therefore be set before runCommand, which does not return until the dialog closes. The
    // lambda holds its own copy of `act`, because this function has long returned by then.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // The cast gives null both when no modal widget is up and when it is of another type, so
        // one branch handles both.
        auto* dlg = dynamic_cast<shell::ComSettingDlg*>(modal);
        if (!dlg || dlg->objectName() != QStringLiteral("ComSettingDlg")) {
            ADD_FAILURE() << "the COM port dialog is not up";
            // Closes the wrong dialog so that its exec() returns and the test fails instead of
            // hanging.
            if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
            return;
        }
        act(*dlg);
    });
}

TEST_F(ShellTest, ComPortDialogStoresTheChoiceOnOk) {
    window.show();
    whenDialogOpens([](shell::ComSettingDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("COM Port Settings"));
        QStringList ports, speeds;
        for (int i = 0; i < dlg.portList()->count(); ++i) ports << dlg.portList()->itemText(i);
        for (int i = 0; i < dlg.speedList()->count(); ++i) speeds << dlg.speedList()->itemText(i);
        EXPECT_EQ(ports.join(','), QStringLiteral("COM1,COM2,COM3,COM4,COM5,COM6"));
        EXPECT_EQ(speeds.join(','), QStringLiteral("115200,57600,38400,19200,9600"));
        EXPECT_EQ(dlg.portList()->currentIndex(), 0);
        EXPECT_EQ(dlg.speedList()->currentIndex(), 0);
        // Index 2 is COM3 and index 3 is 19200 in the lists checked above; the second dialog below
        // looks for these two texts.
        dlg.portList()->setCurrentIndex(2);
        dlg.speedList()->setCurrentIndex(3);
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    window.runCommand(CommandId::ComSettings);
    EXPECT_EQ(store.data.comSettings.portIndex, 2);
    EXPECT_EQ(store.data.comSettings.speedIndex, 3);
    // The port settings live in the store's data, yet changing them does not count as a change to
    // the design.
    EXPECT_FALSE(store.modified);

    // New keeps the pair, and the dialog shows it again.
    window.runCommand(CommandId::New);
    whenDialogOpens([](shell::ComSettingDlg& dlg) {
        EXPECT_EQ(dlg.portList()->currentText(), QStringLiteral("COM3"));
        EXPECT_EQ(dlg.speedList()->currentText(), QStringLiteral("19200"));
        dlg.reject();
    });
    window.runCommand(CommandId::ComSettings);
}

TEST_F(ShellTest, ComPortDialogCancelChangesNothing) {
    // Neither index equals the one picked in the dialog, so a choice written despite Cancel would
    // show in both checks.
    store.data.comSettings = {1, 4};
    window.show();
    whenDialogOpens([](shell::ComSettingDlg& dlg) {
        dlg.portList()->setCurrentIndex(5);
        dlg.speedList()->setCurrentIndex(0);
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    window.runCommand(CommandId::ComSettings);
    EXPECT_EQ(store.data.comSettings.portIndex, 1);
    EXPECT_EQ(store.data.comSettings.speedIndex, 4);
}

TEST(ComSettingDlg, DamagedIndexesAreKeptOnOk) {
    // Both indexes lie beyond the lists, which end at 5 for the ports and 4 for the speeds. The
    // port list then has no selection, index -1, and OK must not write that -1 over the stored 9.
    ComSettings pair{9, 7};
    ui::PortChoices choices;
    shell::ComSettingDlg dlg(pair, choices, nullptr, {});
    EXPECT_EQ(dlg.portList()->currentIndex(), -1);
    dlg.accept();
    EXPECT_EQ(pair.portIndex, 9);
    EXPECT_EQ(pair.speedIndex, 7);
}

TEST_F(ShellTest, AboutBoxShowsNameAndVersion) {
    window.show();
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // ADD_FAILURE() is a void expression, so it can be returned from this void lambda; the
        // lines below would use a null box.
        if (!box) return ADD_FAILURE() << "no About box";
        EXPECT_EQ(box->objectName(), QStringLiteral("AboutBox"));
        auto* version = box->findChild<QLabel*>(QStringLiteral("version"));
        // The null test comes first, so a missing label fails the check instead of crashing the
        // test.
        EXPECT_TRUE(version && version->text().contains(QStringLiteral(KESTA_VERSION)));
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    window.runCommand(CommandId::About);
}

}  // namespace
}  // namespace kesta::test
