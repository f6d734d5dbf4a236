// The editing sheet as the main window opens it: Edit, New and Open lead to it, and its OK
// hands the simulator a design it can run at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "../support/ScriptedPrompter.h"
#include "EditorTestSupport.h"
#include "link/Clock.h"
#include "shell/MainWindow.h"

namespace kesta::editor {
namespace {

using test::find;

class NoTransfers : public shell::TransferCommands {
public:
    void downloadProgram(bool) override {}
    void downloadLookupFile(bool) override {}
    void receiveData(bool) override {}
};

class ShellWiring : public ::testing::Test {
protected:
    TemplateStore store;
    test::ScriptedPrompter prompter;
    NoTransfers transfers;
    link::VirtualClock clock;
    shell::MainWindow window{store, prompter, transfers, clock};
    sim::TerminalSimulator& sim() { return window.simulator(); }
};

TEST_F(ShellWiring, ContextMenuOffersEdit) {
    // Edit opens the second group of the menu (the whole order is a shell test's).
    const QList<QAction*> actions = window.contextMenu().actions();
    qsizetype edit = -1;
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (!actions[i]->menu() && actions[i]->data().toInt() == 2000) edit = i;
    ASSERT_GT(edit, 0);
    EXPECT_TRUE(actions[edit - 1]->isSeparator());
    EXPECT_EQ(actions[edit]->text(), "Edit\tCtrl+E");
}

TEST_F(ShellWiring, DesignedFormRunsRightAfterOk) {
    sim().handleKey(sim::kKeyDown);  // leave row 1 so the restart is visible
    test::whenModal([](QDialog* sheet) {
        test::choose(find<QComboBox>(sheet, "dataType1"), kTypePrompt);
        test::retype(find<QLineEdit>(sheet, "prompt1"), "Stock count");
        test::choose(find<QComboBox>(sheet, "dataType2"), kTypeInteger);
        test::retype(find<QLineEdit>(sheet, "prompt2"), "Qty:");
        test::retype(find<QLineEdit>(sheet, "maxLength2"), "4");
        sheet->accept();
    });
    window.runCommand(shell::CommandId::Edit);

    EXPECT_TRUE(store.modified);
    EXPECT_EQ(sim().state(), sim::SimState::MainMenu);
    EXPECT_EQ(sim().highlightRow(), 1);
    EXPECT_EQ(sim().utilityRows(), 7);
    sim().handleKey(sim::kKey1);  // "1.Collect data"
    EXPECT_EQ(sim().state(), sim::SimState::FormEntry);
    EXPECT_EQ(sim().displayRow(1).substr(0, 11), "Stock count");
    EXPECT_EQ(sim().displayRow(2).substr(0, 4), "Qty:");
}

TEST_F(ShellWiring, CancelLeavesTheSimulatorWhereItWas) {
    sim().handleKey(sim::kKeyDown);
    const int row = sim().highlightRow();
    test::whenModal([](QDialog* sheet) { sheet->reject(); });
    window.runCommand(shell::CommandId::Edit);
    EXPECT_FALSE(store.modified);
    EXPECT_EQ(sim().highlightRow(), row);
}

// Folding the findings away is kept in the settings file, whether the sheet ends with OK or
// Cancel, and the next sheet opens folded.
TEST_F(ShellWiring, TheFindingsPanelOpensAsItWasLeft) {
    window.settings().setFindingsShown(true);
    test::whenModal([](QDialog* sheet) {
        find<QToolButton>(sheet, "findingsTitle")->click();
        sheet->reject();
    });
    window.runCommand(shell::CommandId::Edit);
    EXPECT_FALSE(window.settings().findingsShown());
    bool listShown = true;
    test::whenModal([&](QDialog* sheet) {
        listShown = find<QTreeWidget>(sheet, "findingsList")->isVisibleTo(sheet);
        sheet->accept();
    });
    window.runCommand(shell::CommandId::Edit);
    EXPECT_FALSE(listShown);
    window.settings().setFindingsShown(true);
}

TEST_F(ShellWiring, UtilityRowsFollowLookupFileOne) {
    store.data.lookups[0].memberLength = 30;
    store.data.lookups[0].fieldCount = 3;
    test::whenModal([](QDialog* sheet) { sheet->accept(); });
    window.runCommand(shell::CommandId::Edit);
    EXPECT_EQ(sim().utilityRows(), 8);
}

TEST_F(ShellWiring, NewOpensTheSheetOnAFreshTemplate) {
    store.data.forms[0].dataType[0] = kTypeText;  // not modified: New asks nothing
    QString shown;
    test::whenModal([&](QDialog* sheet) {
        shown = find<QComboBox>(sheet, "dataType1")->currentText();
        sheet->reject();
    });
    window.runCommand(shell::CommandId::New);
    EXPECT_EQ(shown, "nil");
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(ShellWiring, OpenWithoutAFileOpensNoSheet) {
    test::ModalWatch watch;  // the file choice is cancelled: no sheet may come up
    window.runCommand(shell::CommandId::Open);
    EXPECT_EQ(watch.seen(), QString());
}

}  // namespace
}  // namespace kesta::editor
