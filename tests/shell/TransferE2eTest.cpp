// The window's transfer commands end to end: the real serial port code against t20-peer on
// a pseudo-terminal that COM1 is pointed at, with every wait bounded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "link/DownloadProtocol.h"
#include "link/PosixSerialPort.h"
#include "link/ProgramImage.h"
#include "shell/ComSettingDlg.h"
#include "shell/LinkTransfers.h"
#include "shell/MainWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedPrompter.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"
#include "ui/qt/QtProgress.h"

namespace kesta::test {
namespace {

class RecordingOpener : public ui::FileOpener {
public:
    std::vector<std::string> opened;
    bool openFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
};

class TransferE2e : public ::testing::Test {
protected:
    TransferE2e()
        : transfers(store, port, link::systemClock(), prompter, progress, opener),
          window(store, prompter, transfers, link::systemClock()) {}
    // Removed after each test, so that the next one in this process does not inherit the device of
    // a peer that has gone.
    ~TransferE2e() override { unsetenv("KESTA_COM1"); }

    // Starts the peer in `role` and points COM1 at its pseudo-terminal.
    void startPeer(std::vector<std::string> args) {
        // The program goes in front and the time limit behind: {"upload", "--records", f} becomes
        // {peer, "upload", "--records", f, "--timeout-ms", "20000"}. The 20 s given here is less
        // than the 30 s that peerStatus() waits.
        args.insert(args.begin(), KESTA_T20_PEER);
        args.insert(args.end(), {"--timeout-ms", "20000"});
        peer = std::make_unique<ChildProcess>(
            ChildSetup{args, {}, "/dev/null", "", dir.file("peer.err")});
        // The ASSERT macros return from the function they stand in, so this helper has to be void.
        ASSERT_TRUE(peer->running()) << peer->error();
        const auto device = peer->readLine(10000);
        ASSERT_TRUE(device) << "the peer printed no device";
        setenv("KESTA_COM1", device->c_str(), 1);
        store.data.comSettings = {0, 0};
        runnableDesign();
    }
    // A design the terminal can run (form 1 takes an item), so that no question comes
    // before the download.
    void runnableDesign() {
        store.data.forms[0].dataType[0] = kTypeText;
        setSlotText(store.data.forms[0].prompt[0], "Item:");
    }
    // Waits up to 30 s for the peer to end. No status in that time becomes -1, which matches
    // neither the 0 nor the 1 that the tests expect.
    int peerStatus() {
        const auto status = peer->wait(30000);
        return status.value_or(-1);
    }

    // The order of these members matters: transfers refers to store, port, prompter, progress and
    // opener, and window refers to transfers, so each is declared after what it uses. Destruction
    // runs backwards, so the folder outlives the peer that writes into it.
    TempDir dir;
    TemplateStore store;
    ScriptedPrompter prompter;
    ui::QtProgress progress;
    RecordingOpener opener;
    link::PosixSerialPort port;
    shell::LinkTransfers transfers;
    shell::MainWindow window;
    std::unique_ptr<ChildProcess> peer;
};

TEST_F(TransferE2e, DownloadProgramFromTheWindowReachesThePeer) {
    startPeer({"receive-program", "--out", dir.file("image.bin")});
    window.show();
    window.runCommand(shell::CommandId::DownloadProgram);
    // Comparing the whole list also proves that no other question or error came up on the way.
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    ASSERT_FALSE(prompter.calls.empty());
    EXPECT_EQ(prompter.calls.back().caption, "Download");
    EXPECT_EQ(progress.dialog(), nullptr);  // closed before the result
    EXPECT_TRUE(window.face().ticking());

    // Waiting for the exit comes before reading the image, so the file is complete by then. The
    // peer's error output is shown if the status is wrong.
    EXPECT_EQ(peerStatus(), 0) << readFileBytes(dir.file("peer.err")).value_or("");
    const auto received = readBytes(dir.file("image.bin"));
    // Must hold before std::equal below, which takes its length from received alone and would read
    // past the end of expected if received were longer.
    ASSERT_EQ(received.size(), link::kProgramImageSize);
    const link::ProgramImage expected = link::buildProgramImage(store.data);
    EXPECT_TRUE(std::equal(received.begin(), received.end(), expected.begin()));
}

TEST_F(TransferE2e, LookupDownloadFromTheWindowSendsEveryLine) {
    writeBytes(dir.file("items.TXT"), {'A', ',', '1', '\r', '\n', 'B', ',', '2', '\r', '\n'});
    startPeer({"receive-lookup", "--out", dir.file("lookup.txt")});
    prompter.files = {dir.file("items.TXT")};
    window.runCommand(shell::CommandId::DownloadLookup);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    // The next lookup download starts at the file chosen now.
    EXPECT_EQ(transfers.lastLookupFile(), dir.file("items.TXT"));
    EXPECT_EQ(peerStatus(), 0) << readFileBytes(dir.file("peer.err")).value_or("");
    EXPECT_EQ(readFileBytes(dir.file("lookup.txt")), "A,1\r\nB,2\r\n");
}

TEST_F(TransferE2e, ReceiveFromTheWindowWritesTheRecordsAndOffersTheViewer) {
    // The records end in a bare line feed here, while the file written by the window is expected
    // to have CR LF after each one.
    writeBytes(dir.file("records.txt"), {'A', '1', '\n', 'B', '2', '\n'});
    startPeer({"upload", "--records", dir.file("records.txt")});
    // Both replies must be in place before the command runs: first the file to save to, then Yes
    // to viewing, which leads to the one path in opener.opened.
    prompter.files = {dir.file("received.TXT")};
    prompter.answers = {ui::Answer::Yes};
    window.runCommand(shell::CommandId::ReceiveData);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Done : 2 records received.\nView the received data?"});
    EXPECT_EQ(opener.opened, std::vector<std::string>{dir.file("received.TXT")});
    EXPECT_EQ(progress.counter(), nullptr);
    const auto file = readBytes(dir.file("received.TXT"));
    EXPECT_EQ(std::string(file.begin(), file.end()), "A1\r\nB2\r\n");
    EXPECT_EQ(peerStatus(), 0) << readFileBytes(dir.file("peer.err")).value_or("");
}

TEST_F(TransferE2e, DownloadGoesToThePortChosenInTheComDialog) {
    startPeer({"receive-program", "--out", dir.file("image.bin")});
    // COM1 now leads nowhere; COM3 at 19200 bit/s leads to the peer.
    const std::string device = std::getenv("KESTA_COM1");
    // device is a copy, so overwriting the variable it was read from does not change it.
    setenv("KESTA_COM1", dir.file("no-such-tty").c_str(), 1);
    setenv("KESTA_COM3", device.c_str(), 1);
    window.show();
    // The dialog holds runCommand() in its own event loop, so the clicks are queued beforehand;
    // the zero timer fires inside that loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<shell::ComSettingDlg*>(QApplication::activeModalWidget());
        if (!dlg) return ADD_FAILURE() << "no COM port dialog";
        // List positions count from 0, so 2 is COM3 and, below, 3 is 19200 bit/s.
        dlg->portList()->setCurrentIndex(2);
        dlg->speedList()->setCurrentIndex(3);
        dlg->accept();
    });
    window.runCommand(shell::CommandId::ComSettings);
    window.runCommand(shell::CommandId::DownloadProgram);
    // The fixture's destructor clears only KESTA_COM1, so this one is cleared here.
    unsetenv("KESTA_COM3");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    EXPECT_EQ(peerStatus(), 0) << readFileBytes(dir.file("peer.err")).value_or("");
    EXPECT_EQ(readBytes(dir.file("image.bin")).size(), link::kProgramImageSize);
}

TEST_F(TransferE2e, DownloadWithNoTerminalOnThePortSaysSo) {
    // A port that cannot be opened: the command reports it and the window goes on.
    setenv("KESTA_COM1", dir.file("no-such-tty").c_str(), 1);
    runnableDesign();
    window.runCommand(shell::CommandId::DownloadProgram);
    ASSERT_EQ(prompter.calls.size(), 1u);
    // Only the first 24 characters, the length of this sentence, are compared; the rest may vary.
    EXPECT_EQ(prompter.calls[0].text.substr(0, 24), "Can't open the COM port!");
    EXPECT_TRUE(window.face().ticking());
}

}  // namespace
}  // namespace kesta::test

namespace kesta::test {
namespace {

TEST_F(TransferE2e, CancelInTheWindowEndsTheDownloadAfterThePacketInFlight) {
    // At 9600 bit/s the download would take 12 s; Cancel is clicked once the bar has moved
    // (the first packet went through).
    startPeer({"receive-program", "--out", dir.file("image.bin"), "--pace", "9600"});
    // Has to follow startPeer(), which sets {0, 0}.
    store.data.comSettings = {0, 4};
    window.show();
    QString port;
    QTimer watch;
    // The timer is polled by the events handled while runCommand() is busy with the transfer.
    watch.setInterval(5);
    watch.callOnTimeout([&] {
        ui::ProgressDlg* dlg = progress.dialog();
        // Until the dialog exists and its bar has left 0, wait for the next tick. Stopping the
        // timer then makes Cancel be clicked once only.
        if (!dlg || dlg->position() <= 0) return;
        watch.stop();
        // Read now, since the dialog is gone when the command returns.
        port = dlg->port();
        dlg->cancelButton()->click();
    });
    watch.start();
    window.runCommand(shell::CommandId::DownloadProgram);
    EXPECT_FALSE(watch.isActive()) << "the bar never moved";
    EXPECT_EQ(port.toStdString(), "COM1 (" + std::string(std::getenv("KESTA_COM1")) + ")");
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(link::kDownloadCancelled)});
    EXPECT_EQ(progress.dialog(), nullptr);
    EXPECT_EQ(peerStatus(), 1);
    const std::string summary = readFileBytes(dir.file("peer.err")).value_or("");
    const auto at = summary.find(" of 105 packets");
    ASSERT_NE(at, std::string::npos) << summary;
    // Takes the number before " of 105 packets": at is the space after it, rfind finds the space
    // before it, and stoi stops at the next space. "7 of 105 packets" gives 7, also at the very
    // start of the text, where npos + 1 wraps to 0.
    const int taken = std::stoi(summary.substr(summary.rfind(' ', at - 1) + 1));
    // Above 0 shows that a packet went through before the click; below 105 shows that the download
    // was really cut short.
    EXPECT_GT(taken, 0) << summary;
    EXPECT_LT(taken, 105) << summary;
}

}  // namespace
}  // namespace kesta::test
