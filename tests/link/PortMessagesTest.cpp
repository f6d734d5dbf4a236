// The port line of the failure messages: the first line kept, the port, the device and what
// to check in one wording for every program.

#include <gtest/gtest.h>

#include "link/DataReceive.h"
#include "link/DownloadProtocol.h"
#include "link/PortMessages.h"
#include "tests/support/ScriptedPrompter.h"

namespace kesta::test {
namespace {

// The expected texts are complete, so a change of wording in withPortLine has to be repeated here,
// and for the "Terminal is not ready!" text in the prompter test below as well.
TEST(PortMessages, EachFailureKeepsItsFirstLineAndNamesPortDeviceAndWhatToCheck) {
    // Name and device differ here, so the messages show both, as in "COM1 (/dev/ttyS0)".
    const link::TransferTarget com1{"/dev/ttyS0", 0, false, "COM1"};
    // With an empty name the device path stands alone, without brackets. The second field selects
    // the line speed: the 3 is why the expected texts for this target speak of 19200 bit/s.
    const link::TransferTarget pts{"/dev/pts/3", 3, false, ""};
    // The first line of a message selects the advice, and a second line of the form "device:
    // reason" is rewritten instead of kept. "/dev/ttyS0: permission denied" turns into "COM1
    // (/dev/ttyS0) cannot be opened: permission denied" plus a hint that depends on the reason. A
    // port that went away gets a different ending after "Terminal is not ready!" than after
    // "Connection lost!". Any other second line stays and a "Port:" line follows it.
    const struct {
        std::string message;
        link::TransferTarget target;
        std::string expected;
    } cases[] = {
        {"Terminal is not ready!", com1,
         "Terminal is not ready!\nNo answer from COM1 (/dev/ttyS0) in 9 s; is the terminal on "
         "its download screen and the cable plugged in?"},
        {"Terminal is not ready!\n/dev/ttyS0: the port went away (adapter unplugged?)", com1,
         "Terminal is not ready!\nCOM1 (/dev/ttyS0) went away (adapter unplugged?); plug it in "
         "and try again."},
        // The same wording for a port that cannot be opened, whichever program says it.
        {"Can't open the COM port!\n/dev/ttyS0: permission denied", com1,
         "Can't open the COM port!\nCOM1 (/dev/ttyS0) cannot be opened: permission denied; add "
         "your user to the group dialout, then log in again."},
        {"Fail to open COM port\n/dev/ttyS0: permission denied", com1,
         "Fail to open COM port\nCOM1 (/dev/ttyS0) cannot be opened: permission denied; add "
         "your user to the group dialout, then log in again."},
        {"Can't open the COM port!\n/dev/pts/3: no such device", pts,
         "Can't open the COM port!\n/dev/pts/3 cannot be opened: no such device; is the adapter "
         "plugged in? Its device is chosen in the COM port settings."},
        {"Fail to open COM port\n/dev/pts/3: in use by another program", pts,
         "Fail to open COM port\n/dev/pts/3 cannot be opened: in use by another program; close "
         "the other program that uses it."},
        {"Error on downloading!", com1,
         "Error on downloading!\nCOM1 (/dev/ttyS0): the terminal stopped answering or its "
         "answers came damaged; check the cable and download again."},
        {"Memory full for Terminal!", com1,
         "Memory full for Terminal!\nThe terminal on COM1 (/dev/ttyS0) has no room left; clear "
         "its memory, then download again."},
        {"Can't set the IR device !!!", com1,
         "Can't set the IR device !!!\nNo answer from the IR transceiver on COM1 (/dev/ttyS0); "
         "is it plugged in and switched on?"},
        {"Error on setting communication state", pts,
         "Error on setting communication state\n/dev/pts/3 refused 19200 bit/s 8N1; is it a "
         "serial port?"},
        {"Time out!", com1,
         "Time out!\nNo answer from COM1 (/dev/ttyS0); is the terminal on its upload screen and "
         "the cable plugged in?"},
        {"Failed to establish connection!", pts,
         "Failed to establish connection!\n/dev/pts/3: the terminal's answers were not "
         "understood; are both ends at 19200 bit/s?"},
        {"Connection lost!\n/dev/ttyS0: the port went away (adapter unplugged?)", com1,
         "Connection lost!\nCOM1 (/dev/ttyS0) went away (adapter unplugged?); the records taken "
         "are kept."},
        // A message that says more keeps it; the port follows.
        {"Error on downloading!\nThe terminal answered late and may hold a line twice; the "
         "file must be sent again.",
         com1,
         "Error on downloading!\nThe terminal answered late and may hold a line twice; the "
         "file must be sent again.\nPort: COM1 (/dev/ttyS0)"},
        // Success messages and the others keep their texts.
        {"Downloaded completely!", com1, "Downloaded completely!"},
        {"No data received!", com1, "No data received!"},
        {"Can't open the file!", com1, "Can't open the file!"},
    };
    for (const auto& c : cases) {
        // All cases fail at the same source line, so the trace tells which message was being
        // checked.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(link::withPortLine(c.message, c.target), c.expected);
    }
}

TEST(PortMessages, ThePrompterAddsTheLineOnlyToMessages) {
    ScriptedPrompter inner;
    // The prompter wraps inner and passes its calls on, so inner shows what a user would finally
    // see.
    link::PortMessagePrompter prompter(inner);
    // No target is set yet, so there is no port to name and the text must come through unchanged.
    prompter.message("Terminal is not ready!", "Error", ui::Icon::Exclamation);
    // The same message is sent again after this call; the target makes the whole difference
    // between calls[0] and calls[1].
    prompter.setTarget({"/dev/ttyUSB0", 0, false, "COM2"});
    prompter.message("Terminal is not ready!", "Error", ui::Icon::Exclamation);
    // A question passes through as it is even though a target is set by now.
    prompter.ask(link::kRetryQuestion, "Error", ui::Icon::Question, false);
    // Messages and questions land in one list in the order they were made, so the question is
    // calls[2]. The assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(inner.calls.size(), 3u);
    EXPECT_EQ(inner.calls[0].text, "Terminal is not ready!");
    EXPECT_EQ(inner.calls[1].text,
              "Terminal is not ready!\nNo answer from COM2 (/dev/ttyUSB0) in 9 s; is the "
              "terminal on its download screen and the cable plugged in?");
    // Caption and icon belong to the caller; the wrapper changes the text alone.
    EXPECT_EQ(inner.calls[1].caption, "Error");
    EXPECT_EQ(inner.calls[1].icon, ui::Icon::Exclamation);
    EXPECT_EQ(inner.calls[2].text, link::kRetryQuestion);
}

}  // namespace
}  // namespace kesta::test
