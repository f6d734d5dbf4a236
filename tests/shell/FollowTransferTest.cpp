// Following a transfer from the window: the progress window is up from the start with the
// port, its device and what it waits for, its Cancel ends a receive as a time-out would,
// messages name the port, and a design with errors is sent only when the person says so.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "link/DownloadProtocol.h"
#include "link/PosixSerialPort.h"
#include "shell/LinkTransfers.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/ChildProcess.h"
#include "tests/link/LinkRig.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "ui/qt/QtProgress.h"

namespace kesta::test {
namespace {

class NoOpener : public ui::FileOpener {
public:
    bool openFile(const std::string&) override { return true; }
};

// The window's transfers against a scripted port on the virtual clock.
struct WindowRig {
    link::VirtualClock clock;
    ScriptedPort port{clock};
    TemplateStore store;
    ScriptedPrompter prompter;
    ui::QtProgress progress;
    NoOpener opener;
    shell::LinkTransfers transfers{store, port, clock, prompter, progress, opener};

    WindowRig() {
        ::unsetenv("KESTA_COM1");
        newTemplate(store.data);
        store.data.forms[0].dataType[0] = kTypeText;
        setSlotText(store.data.forms[0].prompt[0], "Item:");
    }
};

TEST(FollowTransfer, TheWindowIsUpFromTheStartWithThePortAndWhatItWaitsFor) {
    WindowRig rig;
    struct Seen {
        bool visible = false;
        QString title, port, text;
        bool cancelShown = false;
    } seen;
    rig.port.onWrite = [&](const Bytes&) {
        if (rig.port.writes.size() != 1) return;
        ui::ProgressDlg* dlg = rig.progress.dialog();
        if (!dlg) return;
        seen = {dlg->isVisible(), dlg->windowTitle(), dlg->port(), dlg->text(),
                dlg->cancelButton()->isVisible() && dlg->cancelButton()->isEnabled()};
    };
    rig.transfers.downloadProgram(false);  // nobody answers
    EXPECT_TRUE(seen.visible);
    EXPECT_EQ(seen.title, "Progress");
    EXPECT_EQ(seen.port, "COM1 (/dev/ttyS0)");
    EXPECT_EQ(seen.text, "Waiting for the terminal...");
    EXPECT_TRUE(seen.cancelShown);
    // The failure names the port; the window was gone before it and is gone after.
    ASSERT_EQ(rig.prompter.texts().size(), 2u);
    EXPECT_EQ(rig.prompter.texts()[0],
              "Terminal is not ready!\nNo answer from COM1 (/dev/ttyS0) in 9 s; is the terminal "
              "on its download screen and the cable plugged in?");
    EXPECT_EQ(rig.progress.dialog(), nullptr);
}

TEST(FollowTransfer, OneProgressWindowServesEveryTransfer) {
    WindowRig rig;
    std::vector<ui::ProgressDlg*> windows;
    rig.port.onWrite = [&](const Bytes&) {
        if (rig.port.writes.size() % 3 == 1) windows.push_back(rig.progress.dialog());
    };
    rig.transfers.downloadProgram(false);
    rig.transfers.downloadProgram(false);
    ASSERT_EQ(windows.size(), 2u);
    ASSERT_NE(windows[0], nullptr);
    EXPECT_EQ(windows[0], windows[1]);
}

TEST(FollowTransfer, CancelEndsADownloadAfterTheExchangeInFlight) {
    WindowRig rig;
    rig.port.onWrite = [&](const Bytes&) {
        rig.port.arrive("ACK\r", 1);
        // Cancel is clicked while packet 10 waits for its answer.
        if (rig.port.writes.size() == 12)
            if (ui::ProgressDlg* dlg = rig.progress.dialog()) dlg->cancelButton()->click();
    };
    rig.transfers.downloadProgram(false);
    // The command and packets 0 to 10: the packet in flight got its answer, no other went.
    ASSERT_EQ(rig.port.writes.size(), 12u);
    EXPECT_EQ(rig.port.writes.back()[102], 10);
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{std::string(link::kDownloadCancelled)});
    EXPECT_EQ(rig.prompter.texts()[0],
              "Download cancelled: the terminal holds an incomplete program; download again "
              "before using it.");
    EXPECT_EQ(rig.port.closes, 1);
    EXPECT_EQ(rig.progress.dialog(), nullptr);
    // The next transfer starts without the cancel.
    rig.port.writes.clear();
    rig.port.onWrite = [&](const Bytes&) { rig.port.arrive("ACK\r", 1); };
    rig.transfers.downloadProgram(false);
    EXPECT_EQ(rig.port.writes.size(), 106u);
    EXPECT_EQ(rig.prompter.texts().back(), "Downloaded completely!");
}

TEST(FollowTransfer, CancelWhileWaitingForTheTerminalAsksNoRetry) {
    WindowRig rig;
    rig.port.onWrite = [&](const Bytes&) {
        if (ui::ProgressDlg* dlg = rig.progress.dialog()) dlg->cancelButton()->click();
    };
    rig.transfers.downloadProgram(false);  // the terminal never answers
    EXPECT_EQ(rig.port.writtenTexts(), std::vector<std::string>{"DAVENT\r"});
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{std::string(link::kDownloadCancelled)});
}

TEST(FollowTransfer, CancelEndsAReceiveAsATimeOutWouldAndKeepsTheRecords) {
    WindowRig rig;
    TempDir dir;
    const std::string out = dir.file("OUT.TXT");
    rig.prompter.files = {out};
    // "ACK" to "READ", two records, then the terminal says nothing more.
    rig.port.onWrite = [&](const Bytes& w) {
        const std::string text(w.begin(), w.end());
        if (text == "READ\r") {
            rig.port.arrive("ACK\r", 1);
            rig.port.arrive(std::string("\x00"
                                        "A1\x72\x00\r",
                                        6),
                            2);
        } else if (text == "ACK\r" && rig.port.writes.size() == 2) {
            rig.port.arrive(std::string("\x01"
                                        "B2\x75\x00\r",
                                        6),
                            1);
        } else if (text == "ACK\r") {
            // The second record taken: the person clicks Cancel while the terminal is silent.
            // Clicked here rather than through the event loop: the waits pump events at most
            // every 50 ms, longer than this scripted receive takes.
            if (ui::ProgressDlg* dlg = rig.progress.dialog()) dlg->cancelButton()->click();
        }
    };
    rig.transfers.receiveData(false);
    EXPECT_EQ(readFileBytes(out), "A1\r\nB2\r\n");
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{"Done : 2 records received.\nView the received data?"});
    EXPECT_EQ(rig.progress.dialog(), nullptr);
    EXPECT_EQ(rig.progress.counter(), nullptr);
}

TEST(FollowTransfer, ADesignWithErrorsIsSentOnlyWhenThePersonSaysYes) {
    WindowRig rig;
    newTemplate(rig.store.data);  // starts from form 1, which has no input line
    const std::string question = shell::designErrorsQuestion(rig.store.data);
    EXPECT_EQ(question,
              "The design has errors the terminal cannot run:\nstart: the design starts from "
              "form 1, but form 1 has no input line: the design cannot be run, and the simulator "
              "refuses to start it [K101]\nDownload anyway?");
    rig.prompter.answers = {ui::Answer::No};
    rig.transfers.downloadProgram(false);
    EXPECT_EQ(rig.port.opens, 0);
    ASSERT_EQ(rig.prompter.calls.size(), 1u);
    EXPECT_EQ(rig.prompter.calls[0].kind, "ask");
    EXPECT_EQ(rig.prompter.calls[0].text, question);

    rig.prompter.answers = {ui::Answer::Yes};
    rig.port.onWrite = [&](const Bytes&) { rig.port.arrive("ACK\r", 1); };
    rig.transfers.downloadProgram(false);
    EXPECT_EQ(rig.port.writes.size(), 106u);  // the command and 105 packets
    EXPECT_EQ(rig.prompter.texts().back(), "Downloaded completely!");
    // A design without errors asks nothing.
    WindowRig clean;
    EXPECT_EQ(shell::designErrorsQuestion(clean.store.data), "");
}

}  // namespace
}  // namespace kesta::test
