// The window's receive from the file choice to the data window: the records taken from a
// terminal that keeps the rules strictly, the archive copy named by the time the receive
// ended and the port, and "View the received data?" Yes opening the data viewer.

#include <gtest/gtest.h>

#include <QApplication>

#include "link/Clock.h"
#include "shell/LinkTransfers.h"
#include "template/TemplateRules.h"
#include "tests/link/LinkRig.h"
#include "tests/link/StrictTerminal.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "viewer/DataViewers.h"

namespace kesta::test {
namespace {

class NoTextViewer : public ui::FileOpener {
public:
    std::vector<std::string> opened;
    bool openFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
};

std::string fileText(const std::string& path) {
    const auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

TEST(ReceiveToViewer, TheRecordsTheArchiveCopyAndTheDataWindow) {
    TempDir dir;
    TemplateStore store;
    newTemplate(store.data);  // COM1, the comma
    link::VirtualClock clock;
    clock.setLocalTime({2026, 12, 22, 14, 30, 5});
    ScriptedPort port{clock};
    StrictTerminal terminal(port, clock, {"0012345678905,3", "96385074,12"}, {});
    ScriptedPrompter prompter;
    prompter.files = {dir.file("DATA.TXT")};
    prompter.answers = {ui::Answer::Yes};
    RecordingProgress progress;
    NoTextViewer text;
    viewer::DataViewers viewers(store.data, prompter, text, dir.file("archive"));
    shell::LinkTransfers transfers(store, port, clock, prompter, progress, viewers);
    transfers.setArchiveFolder(dir.file("archive"));

    transfers.receiveData(false);

    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Done : 2 records received.\nView the received data?"});
    const std::string records = "0012345678905,3\r\n96385074,12\r\n";
    EXPECT_EQ(fileText(dir.file("DATA.TXT")), records);
    EXPECT_EQ(folderEntries(dir.file("archive")),
              std::vector<std::string>{"2026-12-22_143005_COM1.TXT"});
    EXPECT_EQ(fileText(dir.file("archive/2026-12-22_143005_COM1.TXT")), records);

    // Yes: the data window, not the text viewer.
    EXPECT_TRUE(text.opened.empty());
    ASSERT_EQ(viewers.windows().size(), 1u);
    viewer::DataViewer* window = viewers.windows()[0];
    EXPECT_EQ(window->windowTitle(), QStringLiteral("DATA.TXT - Data viewer"));
    EXPECT_EQ(window->model().rowCount(), 2);
    EXPECT_EQ(window->model().data(window->model().index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("0012345678905"));

    // The next receive into the same file replaces it; the archive keeps both.
    clock.setLocalTime({2026, 12, 22, 14, 30, 5});
    ScriptedPort port2{clock};
    StrictTerminal again(port2, clock, {"4006381333931,1"}, {});
    shell::LinkTransfers second(store, port2, clock, prompter, progress, viewers);
    second.setArchiveFolder(dir.file("archive"));
    prompter.files = {dir.file("DATA.TXT")};
    second.receiveData(false);
    EXPECT_EQ(fileText(dir.file("DATA.TXT")), "4006381333931,1\r\n");
    EXPECT_EQ(
        folderEntries(dir.file("archive")),
        (std::vector<std::string>{"2026-12-22_143005_COM1.TXT", "2026-12-22_143005_COM1_2.TXT"}));
    EXPECT_EQ(fileText(dir.file("archive/2026-12-22_143005_COM1.TXT")), records);
}

}  // namespace
}  // namespace kesta::test
