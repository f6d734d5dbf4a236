/*
 * Drives the simulator by keys and clock ticks through the screens it draws itself, and checks the
 * exact row texts, the state, the highlighted row and the repaint requests the listener recorded.
 * The design and the clock are set up first, then start() builds a simulator on the main menu and
 * empties the event list. Events pile up from there, so a test clears the list again just before a
 * step whose drawing it checks.
 */
#include <gtest/gtest.h>

#include "tests/simulator/SimFixture.h"

namespace kesta::sim::test {
namespace {

using Rows = std::vector<std::string>;
// Fifteen blanks are a row that was written blank; an untouched row compares equal to "" instead,
// so the two can't be swapped in an expected screen.
const std::string k15(15, ' ');
const std::string k20(20, ' ');

using BuiltInScreens = SimFixture;

TEST_F(BuiltInScreens, MainMenuAtStartUp) {
    clock.setLocalTime({2026, 3, 3, 9, 5, 0});
    start();
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(screen(), (Rows{"1.Collect data ", "2.Upload data  ", "3.Utilities    ", k15, "", "",
                              "", "MAR  3,  9:05  00000"}));
    EXPECT_EQ(sim->highlightRow(), 1);
    EXPECT_EQ(sim->currentTarget(), 0);
    EXPECT_FALSE(sim->cursorShown());
}

TEST_F(BuiltInScreens, ClockLineBlinksWithTwelveRecords) {
    // A form of one text line whose Next leads back to itself counts one record per ENTER.
    setLine(1, 0, kTypeText, "No:");
    clock.setLocalTime({2026, 3, 3, 9, 5, 0});
    start();
    press({kKey1});
    // The form line has minimum length 0, so ENTER on the empty line is accepted and completes a
    // record each time.
    for (int i = 0; i < 12; ++i) press({kKeyEnter});
    press({kKeyEsc});
    ASSERT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(sim->recordCounter(), 12u);
    const int phase = sim->blinkPhase();
    // Phase 7 needs 3 more ticks; the outer % 10 turns phase 0 into no ticks rather than a full
    // round of ten.
    ticks((10 - phase) % 10);  // back to phase 0: first half of the second
    // Each tick builds the line; only a tick that changed it asks for the changed cells of
    // row 8 to be drawn: the colon (column 10) goes at phase 5 and comes back at phase 0.
    for (int p = 1; p <= 10; ++p) {
        SCOPED_TRACE(p);
        listener.events.clear();
        ticks(1);
        // Phases 1 to 4 show the colon, 5 to 9 hide it, and p = 10 wraps to phase 0 and shows it
        // again.
        const bool colon = p % 10 < 5;
        EXPECT_EQ(row(8), colon ? "MAR  3,  9:05  00012" : "MAR  3,  9 05  00012");
        const bool changed = p == 5 || p == 10;
        EXPECT_EQ(listener.events,
                  changed ? std::vector<std::string>{"cells 8:10-10"} : std::vector<std::string>{});
    }
    // A new minute is drawn at the next tick, colon or not.
    clock.setLocalTime({2026, 12, 25, 14, 59, 0});
    listener.events.clear();
    ticks(1);
    EXPECT_EQ(row(8), "DEC 25, 14:59  00012");
    // One range runs from the first changed column to the last, so the unchanged colon at column
    // 10 is drawn along with the new date and time, while the counter after column 12 is left
    // alone.
    EXPECT_EQ(listener.events, std::vector<std::string>{"cells 8:0-12"});
}

TEST_F(BuiltInScreens, TheColonsOwnTimerDrawsOnlyWhatChangedAndOnlyInTheMainMenu) {
    clock.setLocalTime({2026, 3, 3, 9, 5, 0});
    start();
    EXPECT_FALSE(sim->needsTick()) << "nothing waits for a tick";
    struct Step {
        bool colon;
        int minute;
        const char* line;
        std::vector<std::string> drawn;
    };
    // The steps build on each other: each expected range is the difference from the line the step
    // before left. The first draws nothing because start() already showed 9:05 with its colon.
    const Step steps[] = {
        {true, 5, "MAR  3,  9:05  00000", {}},
        {false, 5, "MAR  3,  9 05  00000", {"cells 8:10-10"}},
        {false, 5, "MAR  3,  9 05  00000", {}},
        {true, 6, "MAR  3,  9:06  00000", {"cells 8:10-12"}},  // a new minute with the colon
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        clock.setLocalTime({2026, 3, 3, 9, step.minute, 0});
        listener.events.clear();
        sim->showClockColon(step.colon);
        // The call also sets the blink phase, to the start of the half that matches the colon: 0
        // when shown, 5 when hidden.
        EXPECT_EQ(sim->blinkPhase(), step.colon ? 0 : 5);
        EXPECT_EQ(row(8), step.line);
        EXPECT_EQ(listener.events, step.drawn);
    }
    press({kKey3});
    ASSERT_EQ(sim->state(), SimState::UtilityMenu);
    listener.events.clear();
    sim->showClockColon(false);
    EXPECT_EQ(listener.events, std::vector<std::string>{}) << "no clock line outside it";
}

// The hour is on a 24-hour clock and padded with a blank, the minute with a zero, so the line
// keeps its width and midnight reads " 0:00".
TEST_F(BuiltInScreens, ClockLinePadsTheMinuteAndTheHour) {
    const struct {
        int hour, minute;
        const char* line;
    } cases[] = {
        {14, 5, "JUL  4, 14:05  00000"},
        {0, 0, "JUL  4,  0:00  00000"},
        {9, 59, "JUL  4,  9:59  00000"},
        {23, 10, "JUL  4, 23:10  00000"},
    };
    for (const auto& c : cases) {
        clock.setLocalTime({2026, 7, 4, c.hour, c.minute, 0});
        start();
        EXPECT_EQ(row(8), c.line);
    }
}

TEST_F(BuiltInScreens, MainMenuCursorWrapsAndRepaintsRowsOneToFive) {
    start();
    press({kKeyUp});
    EXPECT_EQ(sim->highlightRow(), 3);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"rows 1-5"}));
    press({kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 1);
    press({kKeyDown, kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 3);
    // None of these keys has a meaning here, 5 included as the menu has three items, so the
    // highlight must stay on row 3.
    press({kKeyEsc, kKeyFn, kKeyPower, kKeyAlpha, kKey5});
    EXPECT_EQ(sim->highlightRow(), 3);
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_FALSE(sim->alpha());  // Alpha switches letters on form lines only
}

TEST_F(BuiltInScreens, ConnectingScreenFromRowTwo) {
    start();
    press({kKeyDown, kKeyEnter});
    EXPECT_EQ(sim->state(), SimState::ConnectingScreen);
    // Row 0 means that no row is highlighted.
    EXPECT_EQ(sim->highlightRow(), 0);
    EXPECT_EQ(screen(),
              (Rows{"Connecting...  ", k15, "Press ESC to   ", "cancel.        ", "", "", "", ""}));
    press({kKeyEnter, kKey1, kKeyUp});
    EXPECT_EQ(sim->state(), SimState::ConnectingScreen);
    listener.events.clear();
    press({kKeyEsc});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    // ESC puts the highlight on row 1, although the screen was entered from row 2.
    EXPECT_EQ(sim->highlightRow(), 1);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"lcd"}));
}

TEST_F(BuiltInScreens, UtilityMenuOfSevenRows) {
    start();
    press({kKey3});
    EXPECT_EQ(sim->state(), SimState::UtilityMenu);
    EXPECT_EQ(sim->highlightRow(), 1);
    EXPECT_EQ(row(1), "1. System Settings  ");
    EXPECT_EQ(row(7), "7. Memory & Battery ");
    EXPECT_EQ(row(8), "");
    press({kKeyUp});
    EXPECT_EQ(sim->highlightRow(), 7);
    press({kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 1);
    // Down moves to row 2, where ENTER does nothing; 2 names that same row and 9 names none.
    press({kKeyDown, kKeyEnter, kKey2, kKey9});  // only row 1 leads anywhere
    EXPECT_EQ(sim->state(), SimState::UtilityMenu);
    EXPECT_EQ(sim->highlightRow(), 2);
    press({kKeyEsc});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    // Unlike the connecting screen, this menu returns to the row it was opened from.
    EXPECT_EQ(sim->highlightRow(), 3);
}

TEST_F(BuiltInScreens, UtilityMenuOfEightRowsWraps) {
    // The lookup must be set before start(), which takes the row count as a plain number. With
    // fieldCount back at 0 the count falls to 7, even though memberLength is still 10.
    t.lookups[0].memberLength = 10;
    t.lookups[0].fieldCount = 1;
    start(utilityRowsFor(t));
    EXPECT_EQ(sim->utilityRows(), 8);
    press({kKey3, kKeyUp});
    EXPECT_EQ(row(8), "8. Download Lookup  ");
    EXPECT_EQ(sim->highlightRow(), 8);
    press({kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 1);
    t.lookups[0].fieldCount = 0;
    EXPECT_EQ(utilityRowsFor(t), 7);
}

TEST_F(BuiltInScreens, SystemSettingsSkipTheTitleRow) {
    start();
    press({kKey3, kKeyEnter});
    EXPECT_EQ(sim->state(), SimState::SystemSettingsScreen);
    // Row 1 is the title, so the items 1 to 7 sit on rows 2 to 8 and the highlight wraps between 8
    // and 2. The screen opens on its last item.
    EXPECT_EQ(sim->highlightRow(), 8);
    EXPECT_EQ(row(1), "  [SYSTEM SETTINGS] ");
    EXPECT_EQ(row(8), "7.View Settings     ");
    press({kKeyDown});
    EXPECT_EQ(sim->highlightRow(), 2);
    press({kKeyUp});
    EXPECT_EQ(sim->highlightRow(), 8);
    // Only Up acts, moving from row 8 to row 7; the digits without an item, the point and BS
    // neither leave the screen nor move the highlight.
    press({kKeyUp, kKey8, kKey9, kKey0, kKeyPoint, kKeyBs});
    EXPECT_EQ(sim->state(), SimState::SystemSettingsScreen);
    EXPECT_EQ(sim->highlightRow(), 7);
    for (KeyCode leave : {kKey1, kKey4, kKey7, kKeyEnter, kKeyEsc}) {
        press({kKeyDown});  // moves the highlight so that leaving must reset it
        press({leave});
        EXPECT_EQ(sim->state(), SimState::UtilityMenu) << leave;
        EXPECT_EQ(sim->highlightRow(), 1) << leave;
        // Opens the settings again from row 1 of the utility menu, ready for the next leaving key.
        press({kKey1});
    }
}

TEST_F(BuiltInScreens, DesignWithNothingToRunAsksForNew) {
    start();
    press({kKey1});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{
                  "warning No executable program: Please define your program!", "new"}));
    // Starting from menu 1 without items is just as empty.
    t.startFrom = 1;
    listener.events.clear();
    // ENTER on the highlighted row 1 takes the same path as key 1, giving the warning and then the
    // request for a new design.
    press({kKeyEnter});
    EXPECT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(sim->state(), SimState::MainMenu);
}

TEST_F(BuiltInScreens, RestartFromAnyScreen) {
    setLine(1, 0, kTypeText);
    start();
    press({kKey1, kKey5, kKeyEnter});
    EXPECT_EQ(sim->recordCounter(), 1u);
    ASSERT_EQ(sim->state(), SimState::FormEntry);
    press({kRestartCode});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(sim->highlightRow(), 1);
    // A restart goes back to the main menu but keeps the count of records already collected.
    EXPECT_EQ(sim->recordCounter(), 1u);
    EXPECT_EQ(row(1), "1.Collect data ");
    // This time the restart comes from the system settings, reached through row 3, and the
    // highlight still returns to row 1.
    press({kKey3, kKey1, kRestartCode});
    EXPECT_EQ(sim->state(), SimState::MainMenu);
    EXPECT_EQ(sim->highlightRow(), 1);
}

}  // namespace
}  // namespace kesta::sim::test
