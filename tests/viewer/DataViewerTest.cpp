/*
 * Drives the data viewer window as a user would: opening files, moving by keyboard, renaming and
 * marking columns, reading warnings and exporting. Dialogs go to a scripted prompter, whose queued
 * answers are used up in order and whose recorded calls the tests then compare; the desktop's file
 * opener is replaced by a recorder. Files are real ones in a temporary folder, so exports are read
 * back from disk. Column names and marks live in QSettings, shared between windows, which is why
 * the fixture clears them first. The DataViewers tests cover the owner of several windows and its
 * use of a design's delimiters and forms.
 */
#include "viewer/DataViewer.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "data/CsvWriter.h"
#include "data/ReceiveArchive.h"
#include "template/TemplateRules.h"
#include "tests/data/XlsxSheet.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "viewer/DataViewers.h"

namespace kesta::viewer {
namespace {

// Stands in for the desktop: it notes each path before answering, so a refused request is recorded
// too. Setting accept to false plays a desktop that can start no program.
class RecordingOpener : public ui::FileOpener {
public:
    bool accept = true;
    std::vector<std::string> opened;
    bool openFile(const std::string& path) override {
        opened.push_back(path);
        return accept;
    }
};

void writeText(const std::string& path, const std::string& text) {
    test::writeBytes(path, {text.begin(), text.end()});
}

std::string fileText(const std::string& path) {
    const auto bytes = test::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// "A", "B", ... "Z", "AA": a spreadsheet's column letters.
std::string columnLetters(int column) {
    std::string letters;
    // Letters come out last first, and the c - 1 is there because the digits run from 1 to 26 with
    // no zero. Column 26 starts as c = 27: 26 % 26 gives 'A', c becomes 1, which gives another
    // 'A', then 0 ends the loop with "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters;
}

// Three records with a trap each: leading zeros that must survive, a Latin-1 byte above 127, and
// quotes around a field with a comma after it. The last record has four fields, the others three.
const std::string kReceived =
    "0012345678905,3,shelf 1\r\n"
    "96385074,12,Caf\xE9\r\n"
    "4006381333931,,\"back\", left\r\n";

class DataViewerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the settings are cleared and the
    // folder, prompter and opener exist before the viewer that uses them. Moving viewer up would
    // break that. It is also destroyed first.
    DataViewerTest() : viewer(prompter, opener, dir.file("archive")) {
        writeText(dir.file("DATA.TXT"), kReceived);
    }
    // Each test starts from the settings of a first run: the names and marks another test
    // gave DATA.TXT's columns are kept in them.
    struct FirstRunSettings {
        FirstRunSettings() {
            QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kesta"),
                      QStringLiteral("kesta"))
                .clear();
        }
    } firstRun;
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    RecordingOpener opener;
    DataViewer viewer;
};

// The keyboard: Tab leaves the table for the next control (it does not move in the table),
// Ctrl+Tab moves from cell to cell, Escape closes the window unless the column name's editor
// takes it.
TEST_F(DataViewerTest, TabLeavesTheTableCtrlTabMovesInsideItEscapeCloses) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    viewer.show();
    viewer.activateWindow();
    // Keyboard focus needs an active window, and activation may arrive later through the event
    // loop; the focus checks below would otherwise depend on timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    QTableView& table = viewer.table();
    table.setFocus();
    table.setCurrentIndex(viewer.model().index(0, 0));

    QTest::keyClick(&table, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(table.currentIndex(), viewer.model().index(0, 1));
    // Qt reports Tab with Shift held as Key_Backtab, so the way back is sent as that key together
    // with both modifiers.
    QTest::keyClick(&table, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(table.currentIndex(), viewer.model().index(0, 0));
    EXPECT_TRUE(table.hasFocus());

    // Plain Tab must move the focus and leave the current cell where it was, which the check of
    // currentIndex after it confirms.
    QTest::keyClick(&table, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, &table);
    EXPECT_EQ(next->objectName(), QStringLiteral("OPEN"));
    EXPECT_EQ(table.currentIndex(), viewer.model().index(0, 0));
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(table.hasFocus());

    QLineEdit* editor = viewer.startRenaming(1);
    ASSERT_NE(editor, nullptr);
    // The editor has to consume this Escape; if it passed it on to the window, the viewer would
    // close while a name was being typed.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(viewer.isVisible()) << "Escape in the column name's editor closed the window";
    // Focus goes back to the table first, so that the next Escape meets no editor and reaches the
    // window.
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(DataViewerTest, ShowsTheRecordsTheCountAndTheFilesName) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("DATA.TXT - Data viewer"));
    EXPECT_EQ(viewer.countLabel().text(), QStringLiteral("3 records"));
    EXPECT_EQ(viewer.table().model(), &viewer.model());
    EXPECT_EQ(viewer.model().rowCount(), 3);
    EXPECT_EQ(viewer.model().columnCount(), 4);  // the comma inside the quotes splits too
    EXPECT_EQ(viewer.model().data(viewer.model().index(1, 2), Qt::DisplayRole).toString(),
              QStringLiteral("Caf\u00E9"));
    for (const char* name : {"Open...", "Export CSV...", "Export XLSX...", "Open in text editor"}) {
        bool found = false;
        // Buttons are matched by their visible text, so changing a caption means changing this
        // list.
        for (auto* b : viewer.findChildren<QPushButton*>())
            found |= b->text() == QLatin1String(name);
        EXPECT_TRUE(found) << name;
    }
    EXPECT_TRUE(prompter.calls.empty());

    // A single record without a line end still counts, and the label then uses the singular.
    writeText(dir.file("ONE.TXT"), "x");
    ASSERT_TRUE(viewer.openPath(dir.file("ONE.TXT"), {',', 0}));
    EXPECT_EQ(viewer.countLabel().text(), QStringLiteral("1 record"));
}

TEST_F(DataViewerTest, AFileThatCannotBeReadIsNamedAndTheWindowKeepsItsFile) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    // A failed open returns false after one message and leaves the path and the rows of the
    // earlier file in place.
    EXPECT_FALSE(viewer.openPath(dir.file("GONE.TXT"), {',', 0}));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Cannot open the data file\n" + dir.file("GONE.TXT") +
                                       ": No such file or directory"});
    EXPECT_EQ(viewer.path(), dir.file("DATA.TXT"));
    EXPECT_EQ(viewer.model().rowCount(), 3);
}

TEST_F(DataViewerTest, ColumnNamesAreTypedIntoTheHeader) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    viewer.show();
    QHeaderView* header = viewer.table().horizontalHeader();
    // A double click on the second column's title opens the editor over it.
    const QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                    header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    // The editor is a child of the header's viewport and is found by its object name, here and not
    // through startRenaming, so that the double click itself is tested.
    auto* editor = header->viewport()->findChild<QLineEdit*>(QStringLiteral("COLUMN_NAME"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Field 2"));
    // Selecting the old title makes the typed text replace it; the result must be "Qty" with
    // nothing of "Field 2" left.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Qty"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(viewer.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Qty"));

    // Escape keeps the title as it was.
    QLineEdit* second = viewer.startRenaming(0);
    ASSERT_NE(second, nullptr);
    QTest::keyClicks(second, QStringLiteral("Item"));
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(viewer.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Field 1"));
}

TEST_F(DataViewerTest, TheColumnMenuMarksAColumnNumeric) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    // Returns null when the menu has no such entry. The cast is needed because both return
    // statements must deduce the same type, and a bare nullptr would be a different one from
    // QAction*.
    auto numericAction = [](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Numeric in exports")) return a;
        return static_cast<QAction*>(nullptr);
    };
    QMenu* codes = viewer.columnMenu(0);
    QAction* mark = numericAction(codes);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isEnabled());
    EXPECT_FALSE(mark->isChecked());
    mark->trigger();
    EXPECT_TRUE(viewer.model().isNumeric(0));
    delete codes;

    // The quantities are numeric of themselves.
    QMenu* quantities = viewer.columnMenu(1);
    ASSERT_NE(numericAction(quantities), nullptr);
    // Checked but disabled: the entry shows the state of the column, yet the user cannot switch it
    // off.
    EXPECT_TRUE(numericAction(quantities)->isChecked());
    EXPECT_FALSE(numericAction(quantities)->isEnabled());
    delete quantities;
}

TEST_F(DataViewerTest, ExportsHoldTheRowsTheTableShows) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    viewer.model().setHeaderData(0, Qt::Horizontal, QStringLiteral("Item"));
    // The answers are taken in order, so the first path goes to the CSV export and the second to
    // the XLSX one.
    prompter.files = {dir.file("out.csv"), dir.file("out.xlsx")};
    viewer.exportCsv();
    viewer.exportXlsx();
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[0].kind, "save");
    EXPECT_EQ(prompter.calls[0].request.defaultExtension, "csv");
    // The save dialog starts in the folder of the data file, not in the archive.
    EXPECT_EQ(prompter.calls[0].request.startFolder, dir.path());
    EXPECT_TRUE(prompter.calls[0].request.confirmOverwrite);
    EXPECT_EQ(prompter.calls[1].request.defaultExtension, "xlsx");
    EXPECT_EQ(viewer.statusLabel().text(),
              QStringLiteral("Exported to ") + QString::fromStdString(dir.file("out.xlsx")));

    // Shorter records are padded to four fields, hence the trailing commas. The byte E9 is written
    // as the UTF-8 pair C3 A9. The received quotes are part of the field, so the writer doubles
    // them and adds its own pair: "back" becomes """back""".
    EXPECT_EQ(fileText(dir.file("out.csv")),
              "Item,Field 2,Field 3,Field 4\r\n"
              "0012345678905,3,shelf 1,\r\n"
              "96385074,12,Caf\xC3\xA9,\r\n"
              "4006381333931,,\"\"\"back\"\"\", left\r\n");

    // The workbook holds every cell the table shows, as text but the quantities.
    const auto cells = test::readSheet(dir.file("out.xlsx"));
    const DataTableModel& m = viewer.model();
    for (int c = 0; c < m.columnCount(); ++c) {
        // Row 1 of the sheet holds the titles, so the first column's title is in A1.
        const std::string ref = columnLetters(c) + "1";
        ASSERT_TRUE(cells.count(ref)) << ref;
        EXPECT_EQ(cells.at(ref).value,
                  m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    }
    for (int r = 0; r < m.rowCount(); ++r) {
        for (int c = 0; c < m.columnCount(); ++c) {
            const std::string shown =
                m.data(m.index(r, c), Qt::DisplayRole).toString().toStdString();
            // Sheet rows count from 1 and the titles take the first, so model row 0 is sheet row
            // 2: the first record's quantity is in B2.
            const std::string ref = columnLetters(c) + std::to_string(r + 2);
            // An empty field has no cell in the sheet at all, so it is checked by absence and
            // skipped before the lookup.
            if (shown.empty()) {
                EXPECT_FALSE(cells.count(ref)) << ref;
                continue;
            }
            ASSERT_TRUE(cells.count(ref)) << ref;
            EXPECT_EQ(cells.at(ref).value, shown) << ref;
            // Column 1 holds the quantities and must be stored as a number; every other column is
            // text, which keeps the leading zeros of the codes.
            EXPECT_EQ(cells.at(ref).text, c != 1) << ref;
        }
    }
}

TEST_F(DataViewerTest, ExportFailuresAreShownAndTheDataFileIsNeverReplaced) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    // Three answers for three exports: a folder that does not exist, the data file itself, and a
    // cancelled dialog.
    prompter.files = {dir.file("no/out.csv"), dir.file("DATA.TXT"), std::nullopt};
    viewer.exportCsv();
    viewer.exportXlsx();
    viewer.exportCsv();  // cancelled: nothing happens
    EXPECT_EQ(
        prompter.texts(),
        (std::vector<std::string>{
            "The export was not written\n" + dir.file("no/out.csv") + ": No such file or directory",
            "The export cannot replace the data file itself:\n" + dir.file("DATA.TXT")}));
    // The received bytes must be unchanged after the refused export, and no status text may claim
    // a success.
    EXPECT_EQ(fileText(dir.file("DATA.TXT")), kReceived);
    EXPECT_TRUE(viewer.statusLabel().text().isEmpty());
}

TEST_F(DataViewerTest, OpenInTextEditorHandsTheFileToTheDesktop) {
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {',', 0}));
    viewer.openInTextEditor();
    EXPECT_EQ(opener.opened, std::vector<std::string>{dir.file("DATA.TXT")});
    EXPECT_TRUE(prompter.calls.empty());
    // With the opener refusing, the same request must end in a message that names the file.
    opener.accept = false;
    viewer.openInTextEditor();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"No text viewer could be started for\n" +
                                                         dir.file("DATA.TXT")});
}

TEST_F(DataViewerTest, OpenListsTheArchiveWithItsNewestCopyChosen) {
    // The delimiter is ';' on purpose: DATA.TXT holds none, but OTHER.TXT, opened later from the
    // dialog, splits into two columns just if the window carries its delimiters over.
    ASSERT_TRUE(viewer.openPath(dir.file("DATA.TXT"), {';', 0}));
    writeText(dir.file("OTHER.TXT"), "a;b\r\n");
    // The first dialog is answered with a file, the second is cancelled.
    prompter.files = {dir.file("OTHER.TXT"), std::nullopt};
    viewer.chooseAndOpen();
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].kind, "open");
    EXPECT_EQ(prompter.calls[0].request.startFolder, dir.file("archive"));  // none kept yet
    EXPECT_EQ(prompter.calls[0].request.filters.at(0).pattern, "*.TXT");
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("OTHER.TXT - Data viewer"));
    EXPECT_EQ(viewer.model().columnCount(), 2);  // the delimiters it was opened with

    // The same record is kept twice under different times, so the two copies differ in name and
    // not in content.
    const std::vector<std::uint8_t> record = {'x', '\r', '\n'};
    ASSERT_TRUE(data::keepInArchive(dir.file("archive"), record,
                                    data::archiveTime(2026, 12, 21, 9, 0, 0), "COM1"));
    ASSERT_TRUE(data::keepInArchive(dir.file("archive"), record,
                                    data::archiveTime(2026, 12, 22, 14, 30, 5), "COM1"));
    viewer.chooseAndOpen();  // cancelled
    // The dialog now starts at a file and not at the folder: the copy of the 22nd, the later of
    // the two, is preselected. Cancelling then leaves the window's file alone.
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].request.startFolder,
              dir.file("archive/2026-12-22_143005_COM1.TXT"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("OTHER.TXT - Data viewer"));
}

TEST(DataViewers, OpenAWindowWithTheDesignsDelimiters) {
    test::TempDir dir;
    writeText(dir.file("DATA.TXT"), "a|b;c\r\n");
    ApplicationTemplate design{};
    newTemplate(design);
    // Both delimiter slots are filled, so "a|b;c" must give three columns; with one of them
    // ignored it would give two.
    design.fieldDelimiters[0] = '|';
    design.fieldDelimiters[1] = ';';
    test::ScriptedPrompter prompter;
    RecordingOpener opener;
    DataViewers viewers(design, prompter, opener, dir.file("archive"));

    EXPECT_TRUE(viewers.openFile(dir.file("DATA.TXT")));
    ASSERT_EQ(viewers.windows().size(), 1u);
    DataViewer* window = viewers.windows()[0];
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->model().columnCount(), 3);

    // A file that cannot be read: a message, no window, and no other viewer offered.
    EXPECT_TRUE(viewers.openFile(dir.file("GONE.TXT")));
    EXPECT_EQ(viewers.windows().size(), 1u);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Cannot open the data file\n" + dir.file("GONE.TXT") +
                                       ": No such file or directory"});
    EXPECT_TRUE(opener.opened.empty());

    // "View data file...": the dialog starts in the archive; Cancel opens nothing.
    viewers.chooseAndOpen();
    // The first call is the message about GONE.TXT, the second this dialog. No answer was queued,
    // which the prompter treats as Cancel.
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].kind, "open");
    EXPECT_EQ(prompter.calls[1].request.startFolder, dir.file("archive"));
    EXPECT_EQ(viewers.windows().size(), 1u);

    window->close();  // closing deletes it
    // The deletion is posted as an event and no event loop runs here, so it has to be delivered by
    // hand before the list can be empty. The window pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewers.windows().empty());
}

TEST(DataViewers, TheContextMenuEntryRunsTheViewer) {
    test::TempDir dir;
    TemplateStore store;
    test::ScriptedPrompter prompter;
    test::RecordingTransfers transfers;
    link::VirtualClock clock;
    shell::MainWindow window(store, prompter, transfers, clock);
    int views = 0;
    // The main window knows the viewer just as a callback; counting its calls shows that the menu
    // entry leads there once and starts no transfer.
    window.setDataFileViewer([&views] { ++views; });
    for (QAction* a : window.contextMenu().actions())
        if (a->text() == QStringLiteral("&View data file...")) a->trigger();
    EXPECT_EQ(views, 1);
    EXPECT_TRUE(transfers.calls.empty());
}

// Two fields a record; line 2's quantity typed "05", line 5 a delimiter too many.
const std::string kCounted = "A1,3\r\nA2,05\r\nA3,4\r\nA4,7\r\nA5,2,x\r\nA6,1\r\n";

TEST_F(DataViewerTest, AWarningBarAboveTheTableAndTheRowsItIsAboutMarked) {
    writeText(dir.file("GOOD.TXT"), "A1,3\r\nA2,4\r\n");
    ASSERT_TRUE(viewer.openPath(dir.file("GOOD.TXT"), {',', 0}));
    // isHidden looks at the label's own state. The window is not shown yet, so isVisible would be
    // false here whether or not there were warnings.
    EXPECT_TRUE(viewer.warningsLabel().isHidden());
    writeText(dir.file("COUNT.TXT"), kCounted);
    ASSERT_TRUE(viewer.openPath(dir.file("COUNT.TXT"), {',', 0}));
    viewer.show();
    EXPECT_TRUE(viewer.warningsLabel().isVisible());
    EXPECT_EQ(viewer.warningsLabel().text(),
              QStringLiteral("Line 5 has 3 fields, most have 2: a delimiter inside a field?\n"
                             "Column Field 2 is exported to XLSX as text because line 2 holds "
                             "\"05\"; mark it \"Numeric in exports\" in its column menu to write "
                             "numbers."));
    const DataTableModel& m = viewer.model();
    // Reads the model afresh on each call, so the same helper serves before and after the column
    // is marked.
    auto background = [&](int row, int column) {
        return m.data(m.index(row, column), Qt::BackgroundRole);
    };
    EXPECT_TRUE(background(4, 0).isValid());   // line 5, the whole row
    EXPECT_TRUE(background(1, 1).isValid());   // "05"
    EXPECT_FALSE(background(1, 0).isValid());  // A2
    EXPECT_FALSE(background(0, 1).isValid());  // 3
    EXPECT_TRUE(m.headerData(4, Qt::Vertical, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m.headerData(3, Qt::Vertical, Qt::ForegroundRole).isValid());

    // Marked numeric as the bar says, the column is no longer warned about.
    QMenu* menu = viewer.columnMenu(1);
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Numeric in exports")) a->trigger();
    EXPECT_EQ(viewer.warningsLabel().text(),
              QStringLiteral("Line 5 has 3 fields, most have 2: a delimiter inside a field?"));
    EXPECT_FALSE(background(1, 1).isValid());

    // A file without findings hides the bar again.
    ASSERT_TRUE(viewer.openPath(dir.file("GOOD.TXT"), {',', 0}));
    EXPECT_TRUE(viewer.warningsLabel().isHidden());
}

TEST_F(DataViewerTest, ColumnNamesAndNumericMarksAreKeptForFilesNamedAlike) {
    // Each run of digits becomes one '*', so "2026" and "143005" both shrink to a single star and
    // COM1 turns into COM*. A name without digits is its own pattern.
    EXPECT_EQ(dataFilePattern("2026-12-22_143005_COM1.TXT"), "*-*-*_*_COM*.TXT");
    EXPECT_EQ(dataFilePattern("STOCK7.TXT"), "STOCK*.TXT");
    EXPECT_EQ(dataFilePattern("DATA.TXT"), "DATA.TXT");

    writeText(dir.file("STOCK7.TXT"), "0012,3\r\n");
    ASSERT_TRUE(viewer.openPath(dir.file("STOCK7.TXT"), {',', 0}));
    QLineEdit* editor = viewer.startRenaming(0);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Bin"));
    QTest::keyClick(editor, Qt::Key_Return);
    for (QAction* a : viewer.columnMenu(0)->actions())
        if (a->text() == QStringLiteral("Numeric in exports")) a->trigger();

    // The next day's file, in another window: the same names and marks.
    writeText(dir.file("STOCK8.TXT"), "0340,5\r\n");
    // A second window shares nothing with the first but the settings. STOCK7.TXT and STOCK8.TXT
    // both reduce to STOCK*.TXT, which is how it finds the name and the mark.
    DataViewer next(prompter, opener, dir.file("archive"));
    ASSERT_TRUE(next.openPath(dir.file("STOCK8.TXT"), {',', 0}));
    EXPECT_EQ(next.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Bin"));
    EXPECT_TRUE(next.model().isNumeric(0));
    EXPECT_EQ(next.model().exportColumns().titles, (std::vector<std::string>{"Bin", "Field 2"}));
    // A file named otherwise starts afresh.
    writeText(dir.file("OTHER.TXT"), "0340,5\r\n");
    // The same window is reused, so this also shows that names and marks of the previous file do
    // not leak into one with another pattern.
    ASSERT_TRUE(next.openPath(dir.file("OTHER.TXT"), {',', 0}));
    EXPECT_EQ(next.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Field 1"));
    EXPECT_FALSE(next.model().isNumeric(0));
}

TEST(DataViewers, ColumnsNamedFromAFormAndSeveralFilesOpenedAtOnce) {
    test::TempDir dir;
    writeText(dir.file("A.TXT"), "0012345678905,3\r\n");
    writeText(dir.file("B.TXT"), "96385074,12\r\n");
    ApplicationTemplate design{};
    newTemplate(design);
    // The array counts from 0 and the menu from 1, so this is the entry "form 2" below.
    FormRecord& form = design.forms[1];
    form.dataType[0] = 1;
    std::snprintf(form.prompt[0], sizeof form.prompt[0], "Item:");
    form.dataType[1] = 2;
    std::snprintf(form.prompt[1], sizeof form.prompt[1], "Qty:");
    test::ScriptedPrompter prompter;
    RecordingOpener opener;
    DataViewers viewers(design, prompter, opener, dir.file("archive"));

    // Several files chosen: one window, one table of them all.
    prompter.fileLists = {{dir.file("A.TXT"), dir.file("B.TXT")}};
    // Asked through the owner, the chosen files open in a window of their own; asked through a
    // window, as further down, they replace what that window shows.
    viewers.chooseAndOpen();
    ASSERT_EQ(viewers.windows().size(), 1u);
    DataViewer* first = viewers.windows()[0];
    EXPECT_EQ(first->paths(), (std::vector<std::string>{dir.file("A.TXT"), dir.file("B.TXT")}));
    EXPECT_EQ(first->model().rowCount(), 2);

    // The window's own Open takes several as well, into this window.
    prompter.fileLists = {{dir.file("B.TXT"), dir.file("A.TXT")}};
    first->chooseAndOpen();
    // The paths keep the order in which the dialog returned them; they are not sorted.
    EXPECT_EQ(first->paths(), (std::vector<std::string>{dir.file("B.TXT"), dir.file("A.TXT")}));
    EXPECT_EQ(viewers.windows().size(), 1u);
    // One file again: the table of one file, without source columns.
    prompter.fileLists = {{dir.file("A.TXT")}};
    first->chooseAndOpen();
    EXPECT_EQ(first->model().exportColumns().sources, std::vector<std::string>{});

    // Only form 2 has input lines: one entry, and it names the columns.
    QStringList entries;
    QAction* byForm = nullptr;
    // The whole menu is searched so that an entry for a form without input lines would show up in
    // the list and fail the comparison.
    for (QAction* a : first->columnMenu(0)->actions())
        if (a->text().startsWith(QStringLiteral("Name columns from form"))) {
            entries << a->text();
            byForm = a;
        }
    EXPECT_EQ(entries, QStringList{QStringLiteral("Name columns from form 2")});
    ASSERT_NE(byForm, nullptr);
    byForm->trigger();
    // The prompts become titles without their colon: "Item:" gives "Item".
    EXPECT_EQ(first->model().exportColumns().titles, (std::vector<std::string>{"Item", "Qty"}));
    EXPECT_EQ(first->model().columnCount(), 2);
}

TEST_F(DataViewerTest, ARecordWiderThanASpreadsheetIsRefusedBeforeAFileIsChosen) {
    writeText(dir.file("WIDE.TXT"), "A,1\r\nB" + std::string(16384, ',') + "\r\n");
    // The file still opens for viewing; the limit on the fields stops the exports, not the
    // display.
    ASSERT_TRUE(viewer.openPath(dir.file("WIDE.TXT"), {',', 0}));
    viewer.exportCsv();
    viewer.exportXlsx();
    ASSERT_EQ(prompter.calls.size(), 2u);  // two messages, no save dialog
    EXPECT_EQ(prompter.calls[0].kind, "message");
    EXPECT_EQ(prompter.texts()[0],
              "The export was not written\nline 2 has 16385 fields, more than a table holds (at "
              "most 16,384, as in a spreadsheet)");
}

}  // namespace
}  // namespace kesta::viewer
