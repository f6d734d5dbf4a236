// The console prompter and progress of the command-line programs.

#include <gtest/gtest.h>

#include "ui/ConsoleProgress.h"
#include "ui/ConsolePrompter.h"

namespace kesta::ui {
namespace {

// With no terminal to ask, ask() takes its answer from the allowances given through answerYes()
// and falls back to No, and every question and answer still goes to stderr so that a log shows
// what was decided.
TEST(ConsolePrompter, AnswersNoWithoutATerminalAndYesAsOftenAsAllowed) {
    ConsolePrompter p;
    p.setInteractive(false);
    // The allowance belongs to this exact question text and is used up: 2 covers the first two
    // asks below, the third gets No.
    p.answerYes("Retry?", 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.ask("Retry?", "Error", Icon::Question, false), Answer::Yes);
    EXPECT_EQ(p.ask("Retry?", "Error", Icon::Question, false), Answer::Yes);
    EXPECT_EQ(p.ask("Retry?", "Error", Icon::Question, false), Answer::No);
    // This text has no allowance. Even with Cancel on offer the answer is No, not Cancel.
    EXPECT_EQ(p.ask("Other?", "Error", Icon::Question, true), Answer::No);
    p.message("Can't open the COM port!\n/dev/ttyS0: no such device", "Error", Icon::Exclamation);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Retry?\n-> Yes\n"), std::string::npos);
    EXPECT_NE(err.find("Other?\n-> No\n"), std::string::npos);
    EXPECT_NE(err.find("Can't open the COM port!\n/dev/ttyS0: no such device\n"),
              std::string::npos);
    EXPECT_EQ(p.chooseOpenFile({}), std::nullopt);
}

TEST(ConsoleProgress, WritesATenthOfTheWayPerLineToALog) {
    ConsoleProgress p;
    p.setInteractive(false);
    testing::internal::CaptureStderr();
    p.open("Progress", "Downloading...");
    // Of these 101 positions only 0, 10, 20 and so on up to 100 write a line; 11 writes none.
    for (int i = 0; i <= 100; ++i) p.setPosition(i);
    p.close();
    // The counts 100 and 200 write a line as they pass. 250 is no multiple of 100, so its line
    // depends on hideCount() writing the last count.
    for (int i = 1; i <= 250; ++i) p.showCount(i);
    p.hideCount();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Downloading... 0%\nDownloading... 10%\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Downloading... 100%\n"), std::string::npos);
    EXPECT_EQ(err.find("Downloading... 11%"), std::string::npos);
    EXPECT_NE(err.find("Data received : 200\nData received : 250\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace kesta::ui
