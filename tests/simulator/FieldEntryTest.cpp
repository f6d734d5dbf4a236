/*
 * Checks how typed keys become the text of a form line: which characters a data type accepts, how
 * letters are chosen by repeated presses, and what the maximum length, scrolling, extension lines
 * and default texts do to the text and cursor. Except for the acceptsChar() table, a test
 * describes form 1 with setLine(), opens it with runForm() and then compares row(), which is the
 * visible row counted from 1, with lineData(), which is the whole stored text of a line counted
 * from 0. Time passes only through ticks(), so a waiting letter stays waiting between presses.
 */
#include <gtest/gtest.h>

#include "tests/simulator/SimFixture.h"

namespace kesta::sim::test {
namespace {

class FieldEntry : public SimFixture {
protected:
    // Form 1 with the given line 1, started from the main menu.
    void runForm() {
        // A failed ASSERT returns from this helper only, which is also why it has to be void; the
        // calling test carries on.
        start();
        press({kKey1});
        ASSERT_EQ(sim->state(), SimState::FormEntry);
    }
    void typeDigits(int n, KeyCode key = kKey5) {
        for (int i = 0; i < n; ++i) press({key});
    }
    // Both values count from 0, so column 19 is the last one of a 20-column row.
    void expectCursor(int row, int column) {
        EXPECT_EQ(sim->cursorRow(), row);
        EXPECT_EQ(sim->cursorColumn(), column);
    }
};

TEST(AcceptsChar, ByDataType) {
    struct Case {
        std::uint8_t type;
        std::string_view accepted, rejected;
    };
    // An empty list checks nothing for that side: text has no rejected sample, and the types that
    // take no input have no accepted one.
    const Case cases[] = {
        {kTypeText, "aZ09 .-%:*+$/", ""},
        {kTypeExtension, "aZ09 .*", ""},
        {kTypeInteger, "0123456789", "a. -"},
        {kTypeReal, "0123456789.", "aA -"},
        {kTypeLetter, "AZaz", "09 .*"},
        {kTypeBoolean, "01YNyn", "2aAzZ ."},
        {kTypeNil, "", "a0 "},
        {kTypeFixedData, "", "a0 "},
        {kTypePrompt, "", "a0 "},
        {kTypeLookup, "", "a0 "},
        {kTypeCounter, "", "a0 "},
    };
    for (const Case& c : cases) {
        for (char ch : c.accepted)
            EXPECT_TRUE(TerminalSimulator::acceptsChar(ch, c.type)) << int(c.type) << ch;
        for (char ch : c.rejected)
            EXPECT_FALSE(TerminalSimulator::acceptsChar(ch, c.type)) << int(c.type) << ch;
    }
}

TEST_F(FieldEntry, WaitingLetterIsEnteredOnTheSeventhTick) {
    setLine(1, 0, kTypeInteger, "N:");
    runForm();
    press({kKeyAlpha});
    EXPECT_TRUE(sim->alpha());
    // Key 7 carries ABC, so two presses select B. The integer line does not object yet, because
    // the type is checked only when the letter is entered.
    press({kKey7, kKey7});
    EXPECT_TRUE(sim->multiTapPending());
    EXPECT_EQ(sim->multiTapChar(), 'B');
    EXPECT_EQ(row(1), "N:");  // the waiting letter is not in the LCD text
    // Each tick advances the virtual clock by 100 ms: at 600 ms the letter still waits, at 700 ms
    // it is entered and the integer line rejects it.
    ticks(6);
    EXPECT_TRUE(sim->multiTapPending());
    EXPECT_EQ(sim->state(), SimState::FormEntry);
    ticks(1);
    EXPECT_FALSE(sim->multiTapPending());
    EXPECT_EQ(sim->state(), SimState::InputError);
    EXPECT_EQ(row(6), "Data type is wrong! ");
    EXPECT_EQ(lineData(0), "");
}

TEST_F(FieldEntry, KeyAfterAWaitingLetterEntersItFirst) {
    setLine(1, 0, kTypeInteger, "N:");
    runForm();
    press({kKeyAlpha, kKey7, kKey7});
    listener.events.clear();
    // B is entered and rejected before ENTER acts; ENTER then only leaves the overlay.
    press({kKeyEnter});
    // One full repaint shows the error overlay and the other removes it, both within a single key
    // press.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"lcd", "lcd"}));
    EXPECT_EQ(sim->state(), SimState::FormEntry);
    EXPECT_EQ(row(1), "N:");
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(sim->recordCounter(), 0u);
    // The Alpha key switches back to digits; the indicator is repainted.
    listener.events.clear();
    press({kKeyAlpha, kKey7});
    EXPECT_FALSE(sim->alpha());
    EXPECT_EQ(listener.events.front(), "alpha");
    EXPECT_EQ(row(1), "N:7");
}

TEST_F(FieldEntry, LetterGroupsCycle) {
    setLine(1, 0, kTypeText);
    runForm();
    press({kKeyAlpha});
    struct Case {
        KeyCode key;
        std::string_view letters;
    };
    // Each string ends with the letter it began with, which proves that the cycle wraps: YZ* is
    // followed by Y again.
    const Case cases[] = {{kKey3, "YZ*Y"}, {kKey0, "+$/+"}, {kKeyPoint, "-%:-"}, {kKey1, "STUS"}};
    std::string typed;
    for (const Case& c : cases) {
        for (char expected : c.letters) {
            press({c.key});
            EXPECT_EQ(sim->multiTapChar(), expected) << c.key;
        }
        // The last letter of a group is still waiting here. The first press of the next key enters
        // it, so the line ends up as "Y+-S" and then the space.
        typed += c.letters.back();
    }
    press({kKeySp});  // a different key enters the last letter
    EXPECT_EQ(lineData(0), typed + " ");
}

TEST_F(FieldEntry, WaitingLetterEnteredBeforeEscLeaves) {
    setLine(1, 0, kTypeText, "T:");
    runForm();
    // One press of key 8 selects D. Esc enters it before leaving, and the line's text can still be
    // read from the main menu.
    press({kKeyAlpha, kKey8, kKeyEsc});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(lineData(0), "D");
    EXPECT_TRUE(sim->alpha());  // the flag outlives the screen
}

TEST_F(FieldEntry, MaximumLengthReplacesTheLastCharacter) {
    setLine(1, 0, kTypeInteger, "Qty:", 0, 3);
    runForm();
    press({kKey1, kKey2, kKey3});
    EXPECT_EQ(row(1), "Qty:123");
    // At the maximum the cursor stays on the last character, column 4 + 2, instead of moving
    // behind it, so the next digit replaces the 3.
    expectCursor(0, 6);  // on the third digit
    press({kKey4});
    EXPECT_EQ(row(1), "Qty:124");
    expectCursor(0, 6);
    // The first BS deletes the digit under the cursor, which stays in column 6. The second finds
    // that cell empty, deletes the digit before it and moves to column 5.
    press({kKeyBs});
    EXPECT_EQ(row(1), "Qty:12");
    expectCursor(0, 6);
    press({kKeyBs});
    EXPECT_EQ(row(1), "Qty:1");
    expectCursor(0, 5);
    EXPECT_EQ(lineData(0), "1");
}

TEST_F(FieldEntry, LongLineScrollsAndBsUndoesIt) {
    setLine(1, 0, kTypeText, "Name:");
    runForm();
    // The prompt leaves 15 columns. Fourteen characters fill all but the last, where the cursor
    // waits.
    typeDigits(14, kKey1);
    expectCursor(0, 19);
    EXPECT_EQ(sim->lineEntry(0).scrollOffset, 0);
    press({kKey2});  // the 15th character scrolls the row by one
    EXPECT_EQ(row(1), "Name:11111111111112");
    expectCursor(0, 19);
    press({kKey3});
    EXPECT_EQ(row(1), "Name:11111111111123");
    EXPECT_EQ(sim->lineEntry(0).scrollOffset, 2);
    // BS lowers the scroll offset by one while the line is scrolled and the cursor stays in column
    // 19. Once the offset is 0, the cursor itself moves left.
    press({kKeyBs});
    EXPECT_EQ(row(1), "Name:11111111111112");
    EXPECT_EQ(sim->lineEntry(0).scrollOffset, 1);
    expectCursor(0, 19);
    press({kKeyBs});
    EXPECT_EQ(row(1), "Name:11111111111111");
    EXPECT_EQ(sim->lineEntry(0).scrollOffset, 0);
    press({kKeyBs});
    EXPECT_EQ(row(1), "Name:1111111111111");
    expectCursor(0, 18);
    EXPECT_EQ(lineData(0), std::string(13, '1'));
}

TEST_F(FieldEntry, MaximumLengthOnAScrolledLine) {
    setLine(1, 0, kTypeText, "Name:", 0, 20);
    runForm();
    typeDigits(19, kKey1);
    press({kKey2});  // the 20th character stands under the cursor in column 20
    // Fifteen characters are visible instead of the usual fourteen, because at the maximum no free
    // cell is kept for the cursor.
    EXPECT_EQ(row(1), "Name:111111111111112");
    expectCursor(0, 19);
    press({kKey3});
    EXPECT_EQ(row(1), "Name:111111111111113");
    press({kKeyBs});
    EXPECT_EQ(row(1), "Name:11111111111111");
    expectCursor(0, 19);
    EXPECT_EQ(lineData(0), std::string(19, '1'));
}

TEST_F(FieldEntry, FullRowHandsOverToTheExtensionAndBsComesBack) {
    setLine(1, 0, kTypeText, "Name:", 0, 40);
    setLine(1, 1, kTypeExtension, {}, 0, 25);
    runForm();
    typeDigits(14, kKey1);
    // The maximum of 40 is not reached, but a full row with an extension below it hands over
    // instead of scrolling.
    press({kKey2});  // 15th character: stored on line 1, the cursor moves on
    expectCursor(1, 0);
    EXPECT_EQ(row(1),
              "Name:11111111111111"
              "2");
    EXPECT_EQ(lineData(0), std::string(14, '1') + "2");
    press({kKeyBs});  // from the empty extension back onto the last character
    expectCursor(0, 19);
    press({kKeyBs});  // deletes only the character under the cursor
    EXPECT_EQ(row(1), "Name:11111111111111");
    EXPECT_EQ(lineData(0), std::string(14, '1'));
    expectCursor(0, 19);
    press({kKeyBs});
    EXPECT_EQ(row(1), "Name:1111111111111");
    EXPECT_EQ(lineData(0), std::string(13, '1'));
    expectCursor(0, 18);
    // Filling the row again hands over again; typing on the last character does too.
    press({kKey4, kKey5});
    expectCursor(1, 0);
    press({kKeyBs, kKey6});
    expectCursor(1, 0);
    EXPECT_EQ(lineData(0), std::string(13, '1') + "46");
    press({kKey7, kKey8});
    EXPECT_EQ(row(2), "78");
    EXPECT_EQ(lineData(1), "78");
}

TEST_F(FieldEntry, MaximumLengthZeroBehavesAsOne) {
    setLine(1, 0, kTypeInteger, "X:", 0, 0);
    runForm();
    // One character fits, so each digit replaces the one before it and the 3 remains. The second
    // BS below finds an empty line and changes nothing.
    press({kKey1, kKey2, kKey3});
    EXPECT_EQ(row(1), "X:3");
    expectCursor(0, 2);
    press({kKeyBs, kKeyBs});
    EXPECT_EQ(row(1), "X:");
    expectCursor(0, 2);
}

TEST_F(FieldEntry, RejectedCharactersLeaveTheLineUnchanged) {
    setLine(1, 0, kTypeInteger, "N:");
    setLine(1, 1, kTypeLetter, "L:");
    runForm();
    press({kKey1, kKeySp});
    EXPECT_EQ(sim->state(), SimState::InputError);
    EXPECT_EQ(row(1), "N:1");
    EXPECT_EQ(row(5), "********************");
    EXPECT_EQ(row(6), "Data type is wrong! ");
    EXPECT_EQ(row(7), "Press any key...    ");
    EXPECT_EQ(row(8), "********************");
    press({kKeyBs});  // leaves the overlay only
    EXPECT_EQ(lineData(0), "1");
    // ENTER accepts "1" and moves to the letter line. Alpha is off, so key 5 gives a digit, which
    // that line rejects.
    press({kKeyEnter, kKey5});
    EXPECT_EQ(sim->state(), SimState::InputError);
    press({kKeyFn});
    EXPECT_EQ(row(2), "L:");
    expectCursor(1, 2);
}

TEST_F(FieldEntry, MaximumLengthFromADamagedFileStopsAtFiftyCharacters) {
    setLine(1, 0, kTypeText, {}, 0, 200);
    runForm();
    // The limit is 50 whatever the template says. The last ten presses only replace the 50th
    // character.
    typeDigits(60, kKey9);
    EXPECT_EQ(lineData(0), std::string(50, '9'));
    EXPECT_EQ(row(1), std::string(20, '9'));
    expectCursor(0, 19);
}

TEST_F(FieldEntry, InitialTextIsADefault) {
    setLine(1, 0, kTypeText, "Lot:", 3, 10);
    setLine(1, 1, kTypeInteger, "Qty:");
    setLine(1, 2, kTypeText, "Ref:");
    FormRecord& f = t.forms[0];
    f.initialFlag[0] = 1;
    setSlotText(f.initialText[0], "A12");
    f.initialFlag[1] = 1;
    setSlotText(f.initialText[1], "100");
    f.initialFlag[2] = 1;
    setSlotText(f.initialText[2], "X");
    runForm();
    EXPECT_EQ(row(1), "Lot:A12");
    expectCursor(0, 4);  // on the first character of the text
    press({kKeyEnter});  // ENTER takes the default; its length counts
    expectCursor(1, 4);
    press({kKey1});  // the first character typed replaces the default
    EXPECT_EQ(row(2), "Qty:1");
    EXPECT_EQ(lineData(1), "1");
    expectCursor(1, 5);
    press({kKeyEnter, kKeyBs});  // so does BS, which leaves an empty line
    EXPECT_EQ(row(3), "Ref:");
    expectCursor(2, 4);
    press({kKeyBs});
    EXPECT_EQ(row(3), "Ref:");
    // The last line is empty, but its minimum is 0, so ENTER completes the record.
    press({kKeyEnter});
    EXPECT_EQ(sim->recordCounter(), 1u);
}

TEST_F(FieldEntry, EditsRepaintTheCursorRowOnly) {
    setLine(1, 0, kTypePrompt, "Hello");
    setLine(1, 1, kTypeText);
    runForm();
    // Opening the form has recorded events of its own; they are dropped so that only the two edits
    // are compared. Listener rows count from 1, so line index 1 is reported as row 2.
    listener.events.clear();
    press({kKey5, kKeyBs});
    EXPECT_EQ(listener.events, (std::vector<std::string>{"rows 2-2", "rows 2-2"}));
}

}  // namespace
}  // namespace kesta::sim::test
