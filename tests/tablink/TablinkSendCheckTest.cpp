// tablink checks the file before sending it, with the checks that need no design: a file
// with errors is sent after Yes to "Send it anyway?", kept back after No, and on a console
// that cannot be asked reported on stderr and sent.

#include <gtest/gtest.h>

#include <memory>

#include "tablink/TablinkRun.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::tablink {
namespace {

using test::Bytes;
using ui::Answer;

class TablinkSendCheckTest : public ::testing::Test {
protected:
    TablinkSendCheckTest() {
        rig.terminal([](std::size_t, const Bytes&) { return test::reply("ACK\r"); });
    }
    // Command-line mode names the file; interactive mode picks it in the file dialog and
    // takes the settings as they are.
    int run(const std::string& content, bool console = false, bool interactive = false) {
        const std::string path = dir.file("PARTS.TXT");
        test::writeBytes(path, Bytes(content.begin(), content.end()));
        TablinkEnvironment env{rig.port,
                               rig.clock,
                               rig.prompter,
                               rig.progress,
                               [](TablinkSettings&) { return true; },
                               TablinkIni(dir.file("tablink.ini")),
                               "/opt/kesta/bin/",
                               {}};
        env.console = console;
        if (interactive) rig.prompter.files = {path};
        return runTablink(parseCommandLine(interactive ? "" : path), env);
    }

    test::TempDir dir;
    test::LinkRig rig;
};

// A NUL byte in line 2, which the terminal cannot show.
const std::string kQuestion =
    "PARTS.TXT has 1 error:\n"
    "line 2: byte 0x00 (character 2) is not a character the terminal can show\n\n"
    "Send it anyway?";
const std::string kFaulty("A1\r\nB\0C\r\n", 9);

TEST_F(TablinkSendCheckTest, NoEndsTheRunWithoutOpeningThePort) {
    // The calling program's file did not go.
    rig.prompter.answers = {Answer::No};
    EXPECT_EQ(run(kFaulty), kExitFailed);
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(rig.prompter.calls[0].caption, "Download Lookup File");
    EXPECT_EQ(rig.port.opens, 0);
}

TEST_F(TablinkSendCheckTest, AUsersNoIsACancel) {
    rig.prompter.answers = {Answer::No};
    EXPECT_EQ(run(kFaulty, false, true), kExitDone);
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(rig.port.opens, 0);
}

TEST_F(TablinkSendCheckTest, YesSendsTheFile) {
    rig.prompter.answers = {Answer::Yes};
    EXPECT_EQ(run(kFaulty), kExitDone);
    EXPECT_EQ(rig.prompter.texts(),
              (std::vector<std::string>{kQuestion, "Downloaded completely!"}));
    ASSERT_EQ(rig.port.writes.size(), 4u);
    EXPECT_EQ(rig.port.writes[2], (Bytes{'B', 0x00, 'C', 0x00, 0x85, 0x0D}));
}

TEST_F(TablinkSendCheckTest, OnAConsoleTheFileIsSentWithoutAQuestion) {
    EXPECT_EQ(run(kFaulty, true), kExitDone);
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
}

TEST_F(TablinkSendCheckTest, ACleanFileIsSentWithoutAQuestion) {
    EXPECT_EQ(run("A1\r\nB2\r\n"), kExitDone);
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
}

}  // namespace
}  // namespace kesta::tablink
