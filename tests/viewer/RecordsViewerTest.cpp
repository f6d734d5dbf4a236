// "Open records...": the dialog's query of the records store in a data window, the source
// columns first, exported as a file's records are; a text the dialog does not understand
// keeps it open, saying how to write it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "store/ArchiveFeeder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "viewer/DataViewers.h"
#include "viewer/RecordsDialog.h"

namespace kesta::viewer {
namespace {

class NoOpener : public ui::FileOpener {
public:
    bool openFile(const std::string&) override { return true; }
};

// Fills the dialog once it is up, then presses OK.
void answerDialog(const QString& since, const QString& until, const QString& ports) {
    // The dialog is modal, so the answers are queued before it is opened and the timer fires in
    // its event loop. The texts are captured by value because the caller's temporaries are gone by
    // then.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<RecordsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->since()->setText(since);
        dialog->until()->setText(until);
        dialog->ports()->setText(ports);
        dialog->accept();
    });
}

TEST(RecordsViewer, TheQueryOfTheDialogInADataWindowExportedWithItsSources) {
    ::unsetenv("KESTA_STORE");
    test::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::mkdir(dir.file("received").c_str(), 0700);
    // Port and time are read from the file names. The second file differs from the later query in
    // its port and the third in its day, so each condition of the query has a file it must leave
    // out.
    test::writeFileBytes(dir.file("received/2026-12-22_143005_COM1.TXT"), "A,1\r\nB,2\r\n");
    test::writeFileBytes(dir.file("received/2026-12-22_150000_COM2.TXT"), "C,3\r\n");
    test::writeFileBytes(dir.file("received/2026-12-23_080000_COM1.TXT"), "D,4\r\n");
    const std::string store = dir.file("records.sqlite");
    store::FeedSource source;
    source.folder = dir.file("received");
    source.host = "pc1";
    ASSERT_TRUE(store::feedArchive(*store::StoreLocation::parse(store), source).ok());

    ApplicationTemplate design{};
    test::ScriptedPrompter prompter;
    NoOpener opener;
    DataViewers viewers(design, prompter, opener, dir.file("received"));
    // The lambda refers to the local path, which is declared before the viewers and so outlives
    // them.
    viewers.setStoreUri([&] { return store; });
    // The same date at both ends takes in the whole day: the receive at 14:30:05 is found although
    // "until" names no time.
    answerDialog("2026-12-22", "2026-12-22", "COM1");
    viewers.openRecords();
    ASSERT_EQ(viewers.windows().size(), 1u)
        << (prompter.texts().empty() ? "" : prompter.texts()[0]);
    DataViewer& window = *viewers.windows().front();
    EXPECT_TRUE(window.showsRecords());
    EXPECT_EQ(window.countLabel().text(), "2 records");
    const auto& model = window.model();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "received at");
    // Five source columns (0 to 4) come first, so the first field of a record is column 5.
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Field 1");
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), "2026-12-22T14:30:05");
    // Column 4 is the line within the received file: row 1 is "B,2", the second line of the COM1
    // file.
    EXPECT_EQ(model.data(model.index(1, 4), Qt::DisplayRole).toString(), "2");
    EXPECT_EQ(model.data(model.index(1, 5), Qt::DisplayRole).toString(), "B");
    // The window shows rows of the store, so there is no single data file to hand to a text
    // editor.
    EXPECT_FALSE(window.findChild<QPushButton*>("TEXT_EDITOR")->isEnabled());

    // Exported as today: the CSV holds exactly those records.
    prompter.files = {dir.file("day.csv")};
    window.exportCsv();
    // A file that was not written reads as empty text, so the checks below fail with a message.
    const std::string csv = test::readFileBytes(dir.file("day.csv")).value_or("");
    EXPECT_TRUE(csv.starts_with("received at,host,port,receive id,line,Field 1,Field 2\r\n"))
        << csv;
    EXPECT_NE(csv.find("2026-12-22T14:30:05,pc1,COM1,1,1,A,1\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-12-22T14:30:05,pc1,COM1,1,2,B,2\r\n"), std::string::npos) << csv;
    // The header and two records make three line ends, which proves that the COM2 record and the
    // next day's are absent.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
}

TEST(RecordsViewer, ATextTheDialogDoesNotUnderstandKeepsItOpen) {
    RecordsDialog dialog;
    dialog.since()->setText("yesterday");
    dialog.accept();
    // A dialog's result starts at 0, so this shows that accept() returned without closing it as
    // accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(dialog.problem()->isHidden());
    EXPECT_TRUE(dialog.problem()->text().startsWith("Since: \"yesterday\": give a date"))
        << dialog.problem()->text().toStdString();
    dialog.since()->setText("2026-12-22 14:30");
    dialog.ports()->setText("COM1 COM2");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // A time given to the minute gets its seconds filled in, in the form the store's times have:
    // "14:30" becomes "T14:30:00".
    EXPECT_EQ(dialog.query().since, "2026-12-22T14:30:00");
    EXPECT_EQ(dialog.query().ports, (std::vector<std::string>{"COM1", "COM2"}));
}

}  // namespace
}  // namespace kesta::viewer
