// Several data files in one data window: one table with the source columns their export
// writes, exported as kesta-cli export writes the same files.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "data/ReceiveArchive.h"
#include "tests/data/XlsxSheet.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "viewer/DataViewer.h"

namespace kesta::viewer {
namespace {

class NoOpener : public ui::FileOpener {
public:
    std::vector<std::string> opened;
    bool openFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
};

void writeText(const std::string& path, const std::string& text) {
    test::writeBytes(path, {text.begin(), text.end()});
}

std::string fileText(const std::string& path) {
    const auto bytes = test::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

QString cell(const DataTableModel& m, int row, int column) {
    return m.data(m.index(row, column), Qt::DisplayRole).toString();
}

QString title(const DataTableModel& m, int column) {
    return m.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A file whose name holds "&", quotes and a letter outside ASCII, and a copy of the receive
// archive (a second receive in its second: "_2" is no part of the port). Line 2 of the first
// file has its quantity typed "05"; line 2 of the copy has a delimiter too many.
class JoinedTableTest : public ::testing::Test {
protected:
    JoinedTableTest() : viewer(prompter, opener, dir.file("received")) {
        std::filesystem::create_directory(dir.file("received"));
        writeText(awkward, "0012345678905,3\r\n96385074,05\r\nA-7,4\r\nB-2,6\r\n");
        writeText(copy, "4006381333931,12\r\nCaf\xE9,1,x\r\n");
    }
    test::TempDir dir;
    const std::string awkward = dir.file("Stock & \"Hall\" Gr\xC3\xBCn.TXT");
    const std::string copy = dir.file("received/2026-12-22_143005_COM1_2.TXT");
    test::ScriptedPrompter prompter;
    NoOpener opener;
    DataViewer viewer;
};

TEST_F(JoinedTableTest, SeveralFilesShowAsOneTableThatSaysWhereEachRecordCameFrom) {
    ASSERT_TRUE(viewer.openPath(awkward, {',', 0}));  // Open keeps the delimiters
    prompter.fileLists = {{awkward, copy}};
    viewer.chooseAndOpen();
    ASSERT_EQ(viewer.paths(), (std::vector<std::string>{awkward, copy}));
    EXPECT_EQ(viewer.windowTitle(),
              QStringLiteral("Stock & \"Hall\" Gr\u00FCn.TXT and 1 more - Data viewer"));
    EXPECT_EQ(viewer.countLabel().text(), QStringLiteral("6 records from 2 files"));

    const DataTableModel& m = viewer.model();
    ASSERT_EQ(m.rowCount(), 6);
    ASSERT_EQ(m.columnCount(), 7);
    QStringList titles;
    for (int c = 0; c < m.columnCount(); ++c) titles << title(m, c);
    EXPECT_EQ(titles, (QStringList{"file", "line", "port", "received at", "Field 1", "Field 2",
                                   "Field 3"}));
    // The file column shows the name; the path is its tip.
    const QString awkwardShown = QStringLiteral("Stock & \"Hall\" Gr\u00FCn.TXT");
    const QString copyShown = QStringLiteral("2026-12-22_143005_COM1_2.TXT");
    EXPECT_EQ(m.data(m.index(0, 0), Qt::ToolTipRole).toString(),
              QString::fromUtf8(awkward.c_str()));
    EXPECT_EQ(m.data(m.index(5, 0), Qt::ToolTipRole).toString(), QString::fromStdString(copy));
    const struct {
        int row;
        QStringList cells;
    } rows[] = {
        {0, {awkwardShown, "1", "", "", "0012345678905", "3", ""}},
        {3, {awkwardShown, "4", "", "", "B-2", "6", ""}},
        {4, {copyShown, "1", "COM1", "2026-12-22T14:30:05", "4006381333931", "12", ""}},
        {5, {copyShown, "2", "COM1", "2026-12-22T14:30:05", "Caf\u00E9", "1", "x"}},
    };
    for (const auto& r : rows)
        for (int c = 0; c < m.columnCount(); ++c)
            EXPECT_EQ(cell(m, r.row, c), r.cells[c]) << r.row << "," << c;
    // The row's header counts the table's rows; the line column says the file's line.
    EXPECT_EQ(m.headerData(5, Qt::Vertical, Qt::DisplayRole).toInt(), 6);

    // The source columns are the export's: no name typed over them, no numeric mark; the
    // line is a number. The field columns are named and marked as in one file.
    EXPECT_EQ(viewer.startRenaming(0), nullptr);
    EXPECT_FALSE(viewer.model().setHeaderData(2, Qt::Horizontal, QStringLiteral("x")));
    QMenu* menu = viewer.columnMenu(1);
    ASSERT_NE(action(menu, QStringLiteral("Name the column...")), nullptr);
    EXPECT_FALSE(action(menu, QStringLiteral("Name the column..."))->isEnabled());
    EXPECT_FALSE(action(menu, QStringLiteral("Numeric in exports"))->isEnabled());
    EXPECT_TRUE(action(menu, QStringLiteral("Numeric in exports"))->isChecked());
    delete menu;
    EXPECT_FALSE(m.isNumeric(0));
    QLineEdit* editor = viewer.startRenaming(4);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Item"));
    emit editor->returnPressed();
    EXPECT_EQ(title(m, 4), QStringLiteral("Item"));
    EXPECT_EQ(m.exportColumns().titles, (std::vector<std::string>{"Item", "Field 2", "Field 3"}));
    EXPECT_EQ(m.exportColumns().sources,
              (std::vector<std::string>{"file", "line", "port", "received at"}));

    // Without an archive copy among them: file and line alone.
    const std::string plain = dir.file("B.TXT");
    writeText(plain, "X,1\r\n");
    ASSERT_TRUE(viewer.openPaths({awkward, plain}, {',', 0}));
    EXPECT_EQ(m.exportColumns().sources, (std::vector<std::string>{"file", "line"}));
    EXPECT_EQ(cell(m, 4, 0), QStringLiteral("B.TXT"));
    EXPECT_EQ(cell(m, 4, 1), QStringLiteral("1"));
}

TEST_F(JoinedTableTest, TheBarNamesTheFileAndTheLineAndMarksTheJoinedRows) {
    ASSERT_TRUE(viewer.openPaths({awkward, copy}, {',', 0}));
    EXPECT_EQ(viewer.warningsLabel().text(),
              QStringLiteral("2026-12-22_143005_COM1_2.TXT: Line 2 has 3 fields, most have 2: a "
                             "delimiter inside a field?\n"
                             "Stock & \"Hall\" Gr\u00FCn.TXT: Column Field 2 is exported to XLSX "
                             "as text because line 2 holds \"05\"; mark it \"Numeric in "
                             "exports\" in its column menu to write numbers."));
    const DataTableModel& m = viewer.model();
    auto marked = [&](int row, int column) {
        return m.data(m.index(row, column), Qt::BackgroundRole).isValid();
    };
    EXPECT_TRUE(marked(5, 0));   // the copy's line 2, the whole row
    EXPECT_TRUE(marked(1, 5));   // "05" in its field column
    EXPECT_FALSE(marked(1, 4));  // beside it
    EXPECT_FALSE(marked(1, 1));  // its line
    EXPECT_FALSE(marked(4, 0));
    EXPECT_TRUE(m.headerData(5, Qt::Vertical, Qt::ForegroundRole).isValid());

    // Marked numeric, the column is no longer warned about (the mark is the field column's).
    QMenu* menu = viewer.columnMenu(5);
    action(menu, QStringLiteral("Numeric in exports"))->trigger();
    delete menu;
    EXPECT_EQ(m.exportColumns().marked, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(marked(1, 5));
    EXPECT_EQ(viewer.warningsLabel().text(),
              QStringLiteral("2026-12-22_143005_COM1_2.TXT: Line 2 has 3 fields, most have 2: a "
                             "delimiter inside a field?"));

    // Opened again, the mark is back on the same field column (kept by the first file's
    // name), and it is one file's mark again when that file is opened alone.
    ASSERT_TRUE(viewer.openPaths({awkward, copy}, {',', 0}));
    EXPECT_EQ(m.exportColumns().marked, (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(viewer.openPath(awkward, {',', 0}));
    EXPECT_EQ(m.exportColumns().marked, (std::vector<bool>{false, true}));
}

// What the window exports is what kesta-cli export writes for the same files, byte for byte
// in CSV and cell for cell in the workbook.
TEST_F(JoinedTableTest, TheExportIsTheTableKestaCliExportWritesForTheSameFiles) {
    ASSERT_TRUE(viewer.openPaths({awkward, copy}, {',', 0}));
    viewer.model().setHeaderData(4, Qt::Horizontal, QStringLiteral("Item"));
    viewer.model().setNumeric(5, true);
    prompter.files = {dir.file("viewer.csv"), dir.file("viewer.xlsx")};
    viewer.exportCsv();
    viewer.exportXlsx();
    ASSERT_TRUE(prompter.texts().empty()) << prompter.texts().front();
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[0].request.startFolder, dir.path());

    const std::string csv = fileText(dir.file("viewer.csv"));
    const std::string awkwardCsv = "\"" + dir.path() + "/Stock & \"\"Hall\"\" Gr\xC3\xBCn.TXT\"";
    EXPECT_EQ(csv, "file,line,port,received at,Item,Field 2,Field 3\r\n" + awkwardCsv +
                       ",1,,,0012345678905,3,\r\n" + awkwardCsv + ",2,,,96385074,05,\r\n" +
                       awkwardCsv + ",3,,,A-7,4,\r\n" + awkwardCsv + ",4,,,B-2,6,\r\n" + copy +
                       ",1,COM1,2026-12-22T14:30:05,4006381333931,12,\r\n" + copy +
                       ",2,COM1,2026-12-22T14:30:05,Caf\xC3\xA9,1,x\r\n");

    for (const char* out : {"cli.csv", "cli.xlsx"}) {
        const auto run = test::runProgram({KESTA_CLI_PATH, "export", awkward, copy, "--columns",
                                           "Item", "--numeric", "Field 2", "-o", dir.file(out)});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(fileText(dir.file("cli.csv")), csv);
    const std::string sheet = test::xlsxPart(dir.file("viewer.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet, test::xlsxPart(dir.file("cli.xlsx"), "xl/worksheets/sheet1.xml"));
    const auto cells = test::readSheet(dir.file("viewer.xlsx"));
    EXPECT_EQ(cells.at("A1").value, "file");
    EXPECT_EQ(cells.at("A2").value, dir.path() + "/Stock & \"Hall\" Gr\xC3\xBCn.TXT");
    EXPECT_FALSE(cells.at("B7").text);  // the line, a number
    EXPECT_EQ(cells.at("B7").value, "2");
    EXPECT_EQ(cells.at("D7").value, "2026-12-22T14:30:05");
    EXPECT_FALSE(cells.at("F3").text);  // "05", marked numeric
}

TEST_F(JoinedTableTest, AFileThatCannotBeReadIsNamedAndNoneOfThemIsReplaced) {
    ASSERT_TRUE(viewer.openPath(awkward, {',', 0}));
    EXPECT_FALSE(viewer.openPaths({copy, dir.file("GONE.TXT")}, {',', 0}));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Cannot open the data file\n" + dir.file("GONE.TXT") +
                                       ": No such file or directory"});
    EXPECT_EQ(viewer.paths(), std::vector<std::string>{awkward});
    EXPECT_EQ(viewer.model().rowCount(), 4);
    EXPECT_EQ(viewer.model().sourceColumnCount(), 0);

    // The export never replaces any of the files shown.
    ASSERT_TRUE(viewer.openPaths({awkward, copy}, {',', 0}));
    const std::string before = fileText(copy);
    prompter.files = {copy};
    viewer.exportCsv();
    EXPECT_EQ(prompter.texts().back(), "The export cannot replace the data file itself:\n" + copy);
    EXPECT_EQ(fileText(copy), before);

    // "Open in text editor" opens the file of the record chosen.
    viewer.table().setCurrentIndex(viewer.model().index(5, 4));
    viewer.openInTextEditor();
    viewer.table().setCurrentIndex(viewer.model().index(0, 0));
    viewer.openInTextEditor();
    EXPECT_EQ(opener.opened, (std::vector<std::string>{copy, awkward}));
}

}  // namespace
}  // namespace kesta::viewer
