/*
 * Builds designs in memory, runs them in the simulator key by key and checks which screen comes
 * up, what its eight rows show and where the highlight or cursor stands. A test fills the
 * template, calls start() to create the simulator on it, then sends keys with press(); the first
 * kKey1 leaves the main menu for the run. The simulator works on the fixture's own template, so
 * tests also read selectedItem and lastInputLine back from it. Rows in screen(), row() and
 * highlightRow() count from 1, while cursorRow() and cursorColumn() count from 0.
 */
#include <gtest/gtest.h>

#include "tests/simulator/SimFixture.h"

namespace kesta::sim::test {
namespace {

using Rows = std::vector<std::string>;

class DesignRun : public SimFixture {
protected:
    // Menu 1: caption "Stock", items A (form 2), B (form 3), C (menu 1 itself); Esc to main.
    void threeItemMenu() {
        // With startFrom at 1 the run opens menu 1. A test that has to begin with form 1 sets it
        // back to 0 after calling this helper.
        t.startFrom = 1;
        MenuRecord& m = t.menus[0];
        m.captionOn = 1;
        setSlotText(m.caption, "Stock");
        setItem(1, 1, "A", targetForm(2));
        setItem(1, 2, "B", targetForm(3));
        // C points back at the menu it stands in, so a test can enter the menu by choice and
        // compare that with a return by Esc.
        setItem(1, 3, "C", targetMenu(1));
        setLine(2, 0, kTypeText, "Item:");
        // Targets count from 1 but the array from 0: forms[1] is form 2.
        t.forms[1].escTarget = targetMenu(1);
        setLine(3, 0, kTypeInteger, "Qty:");
    }
};

TEST_F(DesignRun, MenuWithCaption) {
    threeItemMenu();
    t.menus[0].selectedItem = 2;  // what the file holds is reset when the run starts
    start();
    press({kKey1});
    EXPECT_EQ(sim->state(), SimState::MenuShown);
    EXPECT_EQ(sim->currentTarget(), targetMenu(1));
    EXPECT_EQ(screen(), (Rows{"Stock", "A", "B", "C", "", "", "", ""}));
    // The caption takes row 1, so item index 0 is highlighted in row 2; one cursor down gives
    // index 1 and row 3.
    EXPECT_EQ(sim->highlightRow(), 2);
    press({kKeyDown});
    EXPECT_EQ(t.menus[0].selectedItem, 1);
    EXPECT_EQ(sim->highlightRow(), 3);
}

TEST_F(DesignRun, MenuWithoutCaptionAndNoWrap) {
    threeItemMenu();
    t.menus[0].captionOn = 0;
    start();
    press({kKey1});
    EXPECT_EQ(screen(), (Rows{"A", "B", "C", "", "", "", "", ""}));
    press({kKeyUp});
    EXPECT_EQ(sim->highlightRow(), 1);
    // The second press already reaches index 2, the last item; the other two must change nothing.
    press({kKeyDown, kKeyDown, kKeyDown, kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 3);
    EXPECT_EQ(t.menus[0].selectedItem, 2);
}

TEST_F(DesignRun, DigitsChooseAtOnceOnlyWithinTheCount) {
    threeItemMenu();
    start();
    // The first key starts the run. With three items, 4 is beyond the count and 0 names no item,
    // so the highlight stays on A in row 2.
    press({kKey1, kKey4, kKey0, kKeyPoint, kKeyBs});
    EXPECT_EQ(sim->state(), SimState::MenuShown);
    EXPECT_EQ(sim->highlightRow(), 2);
    press({kKey2});
    EXPECT_EQ(sim->state(), SimState::FormEntry);
    EXPECT_EQ(sim->currentTarget(), targetForm(3));
    EXPECT_EQ(row(1), "Qty:");
}

TEST_F(DesignRun, EscBackToAMenuKeepsItsItem) {
    threeItemMenu();
    // threeItemMenu() gives an Esc target to form 2 only, so form 3 needs its own here.
    t.forms[2].escTarget = targetMenu(1);
    start();
    press({kKey1, kKeyDown, kKeyEnter});  // item B: form 3
    ASSERT_EQ(sim->currentTarget(), targetForm(3));
    press({kKeyEsc});
    EXPECT_EQ(sim->state(), SimState::MenuShown);
    EXPECT_EQ(sim->highlightRow(), 3);
    // Item C leads to the same menu: by choice, so it starts at item 1.
    press({kKey3});
    EXPECT_EQ(sim->state(), SimState::MenuShown);
    EXPECT_EQ(sim->highlightRow(), 2);
    EXPECT_EQ(t.menus[0].selectedItem, 0);
    // Esc from the menu leads to the main menu.
    press({kKeyEsc});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(sim->highlightRow(), 1);
}

TEST_F(DesignRun, TallMenuScrollsWithTheSelection) {
    t.startFrom = 1;
    t.menus[0].captionOn = 1;
    setSlotText(t.menus[0].caption, "Pick");
    // The items' targets don't matter, as no item is chosen. What counts is that ten items compete
    // for the seven rows left under the caption.
    for (int i = 1; i <= 10; ++i) setItem(1, i, "Item " + std::to_string(i), targetForm(1));
    start();
    press({kKey1});
    EXPECT_EQ(screen(),
              (Rows{"Pick", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7"}));
    // Seven presses lead from index 0 to index 7, one past the last visible item, so the window
    // moves by one and shows items 2 to 8.
    for (int i = 0; i < 7; ++i) press({kKeyDown});
    EXPECT_EQ(screen(),
              (Rows{"Pick", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8"}));
    EXPECT_EQ(sim->highlightRow(), 8);
    press({kKeyDown, kKeyDown, kKeyDown});  // item 10, then no further
    EXPECT_EQ(row(2), "Item 4");
    EXPECT_EQ(row(8), "Item 10");
    EXPECT_EQ(sim->highlightRow(), 8);
    EXPECT_EQ(t.menus[0].selectedItem, 9);
    // Going back up, the window stays until the selection reaches its top.
    for (int i = 0; i < 6; ++i) press({kKeyUp});
    // Six steps up from index 9 give index 3, which is Item 4 in the window's top row. Only the
    // seventh step has to scroll.
    EXPECT_EQ(row(2), "Item 4");
    EXPECT_EQ(sim->highlightRow(), 2);
    press({kKeyUp});
    EXPECT_EQ(row(2), "Item 3");
    EXPECT_EQ(sim->highlightRow(), 2);
}

TEST_F(DesignRun, SelectionFromAFileBeyondTheItemsStaysOnAnItem) {
    threeItemMenu();
    // The last valid index is 2. A run that opens the menu directly resets the selection to the
    // first item, so this one begins with form 1 and reaches the menu by Esc, where 200 is brought
    // down to 2.
    t.menus[0].selectedItem = 200;
    setLine(1, 0, kTypeText);
    t.forms[0].escTarget = targetMenu(1);
    t.startFrom = 0;
    start();
    press({kKey1, kKeyEsc});  // Esc keeps the menu's selection, whatever the file brought
    EXPECT_EQ(sim->state(), SimState::MenuShown);
    EXPECT_EQ(t.menus[0].selectedItem, 2);
    EXPECT_EQ(sim->highlightRow(), 4);
    press({kKeyEnter});
    EXPECT_EQ(sim->state(), SimState::MenuShown);  // item C: the menu itself
}

TEST_F(DesignRun, FormStartsOnItsFirstInputLine) {
    // Index 3 is left unset and shows as an empty row: form line i keeps row i + 1, so the fixed
    // text at index 4 stands in row 5.
    setLine(1, 0, kTypePrompt, "Count stock");
    setLine(1, 1, kTypeInteger, "Qty:");
    setLine(1, 2, kTypeCounter, "Rec:");
    setLine(1, 4, kTypeFixedData, "Fixed");
    start();
    press({kKey1});
    EXPECT_EQ(sim->state(), SimState::FormEntry);
    EXPECT_EQ(screen(), (Rows{"Count stock", "Qty:", "Rec:00000", "", "Fixed", "", "", ""}));
    EXPECT_EQ(sim->cursorRow(), 1);
    EXPECT_EQ(sim->cursorColumn(), 4);
    EXPECT_EQ(sim->highlightRow(), 0);
    EXPECT_TRUE(sim->cursorShown());
    EXPECT_EQ(t.forms[0].lastInputLine, 3);
}

TEST_F(DesignRun, EnterLandsOnTheEndOfAFilledExtension) {
    setLine(1, 0, kTypeText, "Name:");
    // Without a prompt all 20 columns hold data, so the 20th digit moves the cursor on although
    // the maximum of 30 is not reached.
    setLine(1, 1, kTypeInteger, {}, 0, 30);
    setLine(1, 2, kTypeExtension, {}, 0, 10);
    start();
    press({kKey1, kKeyEnter});
    EXPECT_EQ(sim->cursorRow(), 1);  // the extension is empty
    for (int i = 0; i < 20; ++i) press({kKey5});
    EXPECT_EQ(sim->cursorRow(), 2);  // the full row handed over
    press({kKey6});
    EXPECT_EQ(row(2), "55555555555555555555");
    EXPECT_EQ(row(3), "6");
    // Cursor up from the extension skips the line it continues.
    press({kKeyUp});
    EXPECT_EQ(sim->cursorRow(), 0);
    press({kKeyEnter});
    EXPECT_EQ(sim->cursorRow(), 2);
    EXPECT_EQ(sim->cursorColumn(), 1);
}

TEST_F(DesignRun, ExtensionIsNeverTheFirstLineFound) {
    setLine(1, 0, kTypeText, "A:");
    setLine(1, 1, kTypeExtension);
    setLine(1, 2, kTypeInteger, "B:");
    start();
    press({kKey1, kKeyEnter});
    EXPECT_EQ(sim->cursorRow(), 2);
    press({kKeyUp});
    EXPECT_EQ(sim->cursorRow(), 0);
    // Up finds no input line above, and Down does not go to the next line as ENTER did, so the
    // cursor ends on row 0.
    press({kKeyUp, kKeyDown});
    EXPECT_EQ(sim->cursorRow(), 0);
}

TEST_F(DesignRun, TooShortDataThenACompletedRecord) {
    setLine(1, 0, kTypeText, "Code:", 3, 10);
    setLine(1, 1, kTypeCounter, "No.");
    t.forms[0].nextTarget = kTargetMain;
    start();
    // The first kKey1 starts the run, the second is typed. "12" has two characters and the minimum
    // is three.
    press({kKey1, kKey1, kKey2, kKeyEnter});
    EXPECT_EQ(sim->state(), SimState::InputError);
    EXPECT_EQ(screen(),
              (Rows{"Code:12", "No.00000", "", "", "********************", "Data is too short!  ",
                    "Press any key...    ", "********************"}));
    press({kKeyDown});  // any key only leaves the overlay
    EXPECT_EQ(sim->state(), SimState::FormEntry);
    EXPECT_EQ(screen(), (Rows{"Code:12", "No.00000", "", "", "", "", "", ""}));
    EXPECT_EQ(sim->cursorColumn(), 7);
    // The counter line never takes the cursor: ENTER on the line before it completes.
    press({kKey3, kKeyEnter});
    EXPECT_EQ(sim->recordCounter(), 1u);
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    // The main menu shows the record counter in the last five of the 20 columns of row 8.
    EXPECT_EQ(row(8).substr(15), "00001");
    t.forms[0].nextTarget = targetForm(1);
    press({kKey1});
    EXPECT_EQ(row(2), "No.00001");
    EXPECT_EQ(row(1), "Code:");  // a new start begins with empty lines
}

TEST_F(DesignRun, EnterMovesDownAndCursorUpBack) {
    setLine(1, 0, kTypeText, "A:");
    setLine(1, 1, kTypePrompt, "--");
    setLine(1, 2, kTypeReal, "B:");
    setLine(1, 3, kTypeBoolean, "C:", 1, 1);
    start();
    press({kKey1, kKey7, kKeyEnter});
    EXPECT_EQ(sim->cursorRow(), 2);
    press({kKeyPoint, kKey5, kKeyEnter});
    EXPECT_EQ(sim->cursorRow(), 3);
    press({kKeyUp});
    EXPECT_EQ(sim->cursorRow(), 2);
    // Going back puts the cursor behind the existing text: two columns of prompt plus the two
    // characters ".5".
    EXPECT_EQ(sim->cursorColumn(), 4);
    press({kKeyUp});
    EXPECT_EQ(sim->cursorRow(), 0);
    EXPECT_EQ(row(1), "A:7");
    EXPECT_EQ(row(3), "B:.5");
}

}  // namespace
}  // namespace kesta::sim::test
