// The window's receive feeds the records store after its archive copy is made, split by the
// design's delimiters, and a store it cannot reach is said over the window without holding
// up the receive.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "shell/LinkTransfers.h"
#include "shell/StoreFeeding.h"
#include "store/RecordQuery.h"
#include "store/RecordStore.h"
#include "template/TemplateRules.h"
#include "tests/link/LinkRig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "ui/qt/QtProgress.h"

namespace kesta::test {
namespace {

// Runs a whole receive against a scripted serial port and follows the records from the terminal's
// bytes to the output file, the archive and the store. StoreRig builds the design, port, clock and
// prompter; its script answers what the receive writes. Each test then hooks StoreFeeding to the
// archive callback, so the feed starts from inside receiveData. The results of a feed are read
// only after wait() and then processEvents(), in that order, since its messages arrive through the
// event loop. This opener reports success and opens nothing.
class NoOpener : public ui::FileOpener {
public:
    bool openFile(const std::string&) override { return true; }
};

// The window's receive against a scripted terminal that sends two records and "OVER".
struct StoreRig {
    TempDir dir;
    link::VirtualClock clock;
    // Members are built in the order they are declared, so the clock must stand above the port,
    // and everything handed to `transfers` above that.
    ScriptedPort port{clock};
    TemplateStore design;
    ScriptedPrompter prompter;
    ui::QtProgress progress;
    NoOpener opener;
    shell::LinkTransfers transfers{design, port, clock, prompter, progress, opener};
    std::string storeUri;

    // Takes two variables out of the environment and points the data home into the temporary
    // folder, so that the settings of the machine do not steer the test.
    StoreRig() {
        ::unsetenv("KESTA_COM1");
        ::unsetenv("KESTA_STORE");
        ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        // Must come before the delimiter is set, as it fills the same data anew.
        newTemplate(design.data);
        design.data.fieldDelimiters[0] = ';';
        design.currentFileName = "/home/u/stock.ATX";
        transfers.setArchiveFolder(dir.file("received"));
        prompter.files = {dir.file("OUT.TXT")};
        // Plays the terminal. READ is the first write and brings ACK and record one; the ACK for
        // it is the second write, so size 2 selects record two; the next ACK is the third write
        // and gets OVER.
        port.onWrite = [this](const Bytes& w) {
            const std::string text(w.begin(), w.end());
            if (text == "READ\r") {
                port.arrive("ACK\r", 1);
                // The length is given because the text holds zero bytes, where a plain C string
                // would end. The literal is split because the 'A' would otherwise be read as part
                // of the hex escape. The byte after the text equals the sum of those before it: 00
                // + 41 + 3B + 31 = AD.
                port.arrive(std::string("\x00"
                                        "A;1\xAD\x00\r",
                                        7),
                            2);
            } else if (text == "ACK\r" && port.writes.size() == 2) {
                // Here the leading 01 counts in the sum as well: 01 + 42 + 3B + 32 = B0.
                port.arrive(std::string("\x01"
                                        "B;2\xB0\x00\r",
                                        7),
                            1);
            } else if (text == "ACK\r") {
                port.arrive("OVER\r", 1);
            }
        };
    }
};

TEST(StoreFeeding, AWindowReceiveGoesIntoTheStoreSplitByTheDesign) {
    StoreRig rig;
    const std::string store = rig.dir.file("records.sqlite");
    shell::StoreFeeding feeding(
        rig.design, rig.prompter, [&] { return store; }, rig.dir.file("received"));
    std::optional<link::LocalTime> began;
    // Set before the receive, so that the start time passed to the callback is known to the
    // second.
    rig.clock.setLocalTime({2026, 12, 22, 14, 29, 50});
    // The lambda refers to `feeding` and `began` on this stack, so the receive has to end before
    // they go out of scope.
    rig.transfers.setArchived([&](const std::string& archived, const link::TransferTarget& t,
                                  const std::optional<link::LocalTime>& b) {
        began = b;
        feeding.afterReceive(archived, t, b);
    });
    rig.transfers.receiveData(false);
    // The record's framing bytes are gone and each record ends in CR LF.
    ASSERT_EQ(readFileBytes(rig.dir.file("OUT.TXT")), "A;1\r\nB;2\r\n");
    // The store is told when the first record came.
    ASSERT_TRUE(began);
    EXPECT_EQ(store::isoTime(began->year, began->month, began->day, began->hour, began->minute,
                             began->second),
              "2026-12-22T14:29:50");
    // The store is opened below only after this wait; without it the rows might not be there yet.
    feeding.wait();
    QCoreApplication::processEvents();
    auto s = store::openStore(*store::StoreLocation::parse(store));
    ASSERT_TRUE(s) << s.reason();
    const auto rows = (*s)->records({});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].raw, "A;1");
    EXPECT_EQ((*rows)[1].raw, "B;2");
    // This is the ';' that the rig put in the design's first field delimiter, kept with the record
    // beside its unsplit raw text.
    EXPECT_EQ((*rows)[0].delimiters.first, ';');
    EXPECT_EQ((*rows)[0].port, "COM1");
    EXPECT_EQ((*rows)[0].archiveFile, data::archiveEntries(rig.dir.file("received")).front());
    // Only the receive's own question: a store that took everything says nothing.
    EXPECT_EQ(rig.prompter.texts(),
              std::vector<std::string>{"Done : 2 records received.\nView the received data?"});
}

TEST(StoreFeeding, AStoreThatCannotBeReachedIsSaidAndTheReceiveStandsAsItWas) {
    StoreRig rig;
    std::filesystem::create_directory(rig.dir.file("nosocket"));
    const std::string uri =
        "postgresql://stock@%2F" + rig.dir.path().substr(1) + "%2Fnosocket/kesta";
    shell::StoreFeeding feeding(
        rig.design, rig.prompter, [&] { return uri; }, rig.dir.file("received"));
    rig.transfers.setArchived([&](const std::string& archived, const link::TransferTarget& t,
                                  const std::optional<link::LocalTime>& began) {
        feeding.afterReceive(archived, t, began);
    });
    rig.transfers.receiveData(false);
    // The same file as in the test with a store that works: the failed feed takes nothing from the
    // receive.
    EXPECT_EQ(readFileBytes(rig.dir.file("OUT.TXT")), "A;1\r\nB;2\r\n");
    feeding.wait();
    QCoreApplication::processEvents();
    // The store's word comes when the feed has run: before or after the receive's question.
    const std::vector<std::string> texts = rig.prompter.texts();
    ASSERT_EQ(texts.size(), 2u);
    // The two messages may come in either order, so the store's one is picked as the one that does
    // not begin with "Done : ".
    const std::string said = texts[0].starts_with("Done : ") ? texts[1] : texts[0];
    EXPECT_TRUE(said.starts_with("1 receive waits for " + uri + ": ")) << said;
    EXPECT_TRUE(
        said.ends_with("\nTheir records are safe in the archive and go into the "
                       "store at the next receive or the next start."))
        << said;
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Done : 2 records received.\nView the received data?"),
              texts.end());
    // At the next start the catching up counts it again.
    feeding.catchUp();
    feeding.wait();
    QCoreApplication::processEvents();
    // Two messages from before and one from the catching up. It still speaks of 1 receive, so the
    // waiting one was neither dropped nor counted twice.
    ASSERT_EQ(rig.prompter.texts().size(), 3u);
    EXPECT_TRUE(rig.prompter.texts()[2].starts_with("1 receive waits for "));
}

}  // namespace
}  // namespace kesta::test
