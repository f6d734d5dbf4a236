// The window's lookup download checks the chosen file first: a file with errors is sent only
// when the user answers Yes to "Send it anyway?", a clean one goes without a question.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/LinkTransfers.h"
#include "tests/data/LookupFixture.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Each test writes an ITEMS.TXT into a temporary folder and queues its path as the answer to the
// open dialog. It then runs one lookup download against a scripted terminal that replies ACK to
// whatever is written. The outcome is read from two records: the prompter's calls show what the
// user was asked, and the port's opens and writes show what reached the terminal. So file() has to
// come before download(), with an answer queued whenever a question is expected.
class NoViewer : public ui::FileOpener {
public:
    bool openFile(const std::string&) override { return false; }
};

class LookupSendCheckTest : public ::testing::Test {
protected:
    LookupSendCheckTest() {
        store.data = lookupDesign();
        // The design starts with lookup files 1 and 2 defined; copying the undefined third entry
        // over the second leaves one definition, so the check knows which layout to hold the file
        // against.
        store.data.lookups[1] = store.data.lookups[2];  // only lookup file 1 is defined
        rig.terminal([](std::size_t, const Bytes&) { return reply("ACK\r"); });
    }
    std::string file(const std::string& content) {
        const std::string path = dir.file("ITEMS.TXT");
        writeBytes(path, Bytes(content.begin(), content.end()));
        rig.prompter.files = {path};
        return path;
    }
    void download() {
        // The transfers are built afresh for each call, so they work on store.data as the test
        // left it and keep nothing from an earlier download.
        shell::LinkTransfers transfers(store, rig.port, rig.clock, rig.prompter, rig.progress,
                                       viewer);
        transfers.downloadLookupFile(false);
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& c : rig.prompter.calls) out.push_back(c.kind);
        return out;
    }

    TempDir dir;
    TemplateStore store;
    LinkRig rig;
    NoViewer viewer;
};

// Line 2 is a character short and repeats the key of line 1.
const std::string kFaulty = "A100  Bolt M6   0.10\r\nA100  Nut       0.2\r\n";
const std::string kQuestion =
    "ITEMS.TXT, checked against lookup file 1 of the design, has 2 errors:\n"
    "line 2: the line is 19 characters long, but the members of lookup file 1 are 20\n"
    "line 2: the key \"A100\" is already the key of line 1: the terminal finds only one of the "
    "two members\n\n"
    "Send it anyway?";

TEST_F(LookupSendCheckTest, NoKeepsAFileWithErrorsFromTheTerminal) {
    file(kFaulty);
    rig.prompter.answers = {ui::Answer::No};
    download();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"open", "ask"}));
    EXPECT_EQ(rig.prompter.calls[1].text, kQuestion);
    EXPECT_EQ(rig.prompter.calls[1].caption, "Error");
    EXPECT_FALSE(rig.prompter.calls[1].withCancel);
    // The question comes before the port is opened, so a No leaves the link untouched.
    EXPECT_EQ(rig.port.opens, 0);
}

TEST_F(LookupSendCheckTest, YesSendsItAsItIs) {
    file(kFaulty);
    rig.prompter.answers = {ui::Answer::Yes};
    download();
    EXPECT_EQ(rig.prompter.texts(),
              (std::vector<std::string>{kQuestion, "Downloaded completely!"}));
    ASSERT_EQ(rig.port.writes.size(), 4u);  // the command word, two lines, OVER
    // The write is the line's 19 characters plus 3 more bytes; a line padded to the defined 20
    // would make 23.
    EXPECT_EQ(rig.port.writes[2].size(), 19u + 3u);
}

TEST_F(LookupSendCheckTest, ACleanFileGoesWithoutAQuestion) {
    file("A100  Bolt M6   0.10\r\nA101  Nut       0.20\r\n");
    download();
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
}

TEST_F(LookupSendCheckTest, WithTwoDefinitionsOnlyTheChecksThatNeedNone) {
    store.data = lookupDesign();  // lookup files 1 and 2
    file(kFaulty);
    // The file that raised two errors above now passes, since length and key can only be judged
    // against one known definition.
    download();
    EXPECT_EQ(rig.prompter.texts(), std::vector<std::string>{"Downloaded completely!"});

    rig.prompter.calls.clear();
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01B"
    // would be one character, not byte 1 and a B.
    file(
        "A\x01"
        "B\r\n");
    download();
    ASSERT_FALSE(rig.prompter.calls.empty());
    // Call 0 is the open dialog, so the question is call 1. Its heading names no lookup file, as
    // none was used for the check.
    EXPECT_EQ(rig.prompter.calls[1].text,
              "ITEMS.TXT has 1 error:\n"
              "line 1: byte 0x01 (character 2) is not a character the terminal can show\n\n"
              "Send it anyway?");
}

}  // namespace
}  // namespace kesta::test
