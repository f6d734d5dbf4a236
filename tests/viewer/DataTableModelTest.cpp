/*
 * Checks how the viewer's table model turns parsed data files into rows, columns, titles and
 * numeric marks. Each test builds its own model, feeds it bytes through DataFile::fromBytes with
 * two delimiter slots, then reads the result back through the Qt roles a view would use and
 * through exportColumns. With one file the columns are the fields themselves; with several, source
 * columns come first and shift the field indexes.
 */
#include "viewer/DataTableModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace kesta::viewer {
namespace {

// An invalid QVariant also becomes an empty string here, so a test that must tell an empty field
// from a missing one has to ask data() itself.
QString cell(const DataTableModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role).toString();
}

QString title(const DataTableModel& m, int column) {
    return m.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

TEST(DataTableModel, OneRowARecordOneColumnAFieldAndTheLineNumber) {
    DataTableModel m;
    // Both delimiters split: the first record gives three fields, the second "Caf\xE9" and an
    // empty one, and the bare line end still counts as a record. The widest record sets the column
    // count.
    m.setFile(data::DataFile::fromBytes("0012345678905,3;x\r\nCaf\xE9,\r\n\r\n", {',', ';'}));
    ASSERT_EQ(m.rowCount(), 3);
    ASSERT_EQ(m.columnCount(), 3);
    const struct {
        int row, column;
        QString text;
    } cells[] = {
        {0, 0, QStringLiteral("0012345678905")},
        {0, 1, QStringLiteral("3")},
        {0, 2, QStringLiteral("x")},
        {1, 0, QStringLiteral("Caf\u00E9")},
        {1, 1, QString()},
        {1, 2, QString()},
        {2, 0, QString()},
    };
    for (const auto& c : cells) EXPECT_EQ(cell(m, c.row, c.column), c.text) << c.row << c.column;
    EXPECT_FALSE(m.data(m.index(1, 2), Qt::DisplayRole).isValid());  // no such field
    EXPECT_EQ(m.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    EXPECT_EQ(m.headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 3);
    EXPECT_EQ(title(m, 0), QStringLiteral("Field 1"));
    EXPECT_EQ(title(m, 2), QStringLiteral("Field 3"));
}

TEST(DataTableModel, TypedNamesBecomeTheTitlesOfTheExport) {
    DataTableModel m;
    m.setFile(data::DataFile::fromBytes("a,1\r\n", {',', 0}));
    // The spy must be attached after setFile, so that the count holds just the signal of the
    // rename.
    QSignalSpy changed(&m, &QAbstractItemModel::headerDataChanged);
    EXPECT_TRUE(m.setHeaderData(1, Qt::Horizontal, QStringLiteral("  Qty ")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(title(m, 1), QStringLiteral("Qty"));
    EXPECT_EQ(m.exportColumns().titles, (std::vector<std::string>{"Field 1", "Qty"}));
    // An empty name is accepted and brings the default title back, while a column past the end or
    // a vertical header is refused.
    EXPECT_TRUE(m.setHeaderData(1, Qt::Horizontal, QString()));
    EXPECT_EQ(title(m, 1), QStringLiteral("Field 2"));
    EXPECT_FALSE(m.setHeaderData(2, Qt::Horizontal, QStringLiteral("x")));
    EXPECT_FALSE(m.setHeaderData(0, Qt::Vertical, QStringLiteral("x")));
    // A new file starts with the default titles.
    m.setHeaderData(0, Qt::Horizontal, QStringLiteral("Item"));
    m.setFile(data::DataFile::fromBytes("b,2\r\n", {',', 0}));
    EXPECT_EQ(title(m, 0), QStringLiteral("Field 1"));
}

TEST(DataTableModel, QuantitiesAreNumericOfThemselvesAndOtherColumnsWhenMarked) {
    DataTableModel m;
    m.setFile(data::DataFile::fromBytes("0012,3\r\n0034,12.5\r\n", {',', 0}));
    // The leading-zero codes leave column 0 as text, while 3 and 12.5 make column 1 numeric
    // without a mark.
    EXPECT_FALSE(m.isNumeric(0));
    EXPECT_TRUE(m.isNumeric(1));
    EXPECT_TRUE(m.isAutoNumeric(1));
    const auto right = QVariant(Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole), right);
    EXPECT_NE(m.data(m.index(0, 0), Qt::TextAlignmentRole), right);

    m.setNumeric(0, true);
    EXPECT_TRUE(m.isNumeric(0));
    EXPECT_EQ(m.exportColumns().numeric, (std::vector<bool>{true, true}));
    m.setNumeric(0, false);
    m.setNumeric(1, false);  // quantities stay numeric
    EXPECT_EQ(m.exportColumns().numeric, (std::vector<bool>{false, true}));
}

// Several files, one of them without records and one wider than the others: each row is
// found in its own file, and the columns are as wide as the widest.
TEST(DataTableModel, SeveralFilesFollowOneAnotherAfterTheirSourceColumns) {
    DataTableModel m;
    std::vector<data::DataFile> files;
    files.push_back(data::DataFile::fromBytes("a,1\r\nb,2\r\n", {',', 0}));
    files.push_back(data::DataFile::fromBytes("", {',', 0}));
    files.push_back(data::DataFile::fromBytes("c,3,x\r\n", {',', 0}));
    // One source entry goes with each file, in the same order.
    m.setFiles(std::move(files), {{"A.TXT", "", ""}, {"EMPTY.TXT", "", ""}, {"C.TXT", "", ""}});
    ASSERT_EQ(m.rowCount(), 3);
    ASSERT_EQ(m.sourceColumnCount(), 2);
    // Two source columns plus the three fields of the widest file.
    EXPECT_EQ(m.columnCount(), 5);
    const struct {
        int row;
        std::size_t file;
        QStringList cells;
    } rows[] = {
        {0, 0, {"A.TXT", "1", "a", "1", ""}},
        {1, 0, {"A.TXT", "2", "b", "2", ""}},
        {2, 2, {"C.TXT", "1", "c", "3", "x"}},
    };
    for (const auto& r : rows) {
        // The file without records keeps its index, so row 2 belongs to source 2 and not 1.
        EXPECT_EQ(m.place(r.row).source, r.file) << r.row;
        for (int c = 0; c < m.columnCount(); ++c)
            EXPECT_EQ(cell(m, r.row, c), r.cells[c]) << r.row << "," << c;
    }
    EXPECT_EQ(m.exportColumns().titles,
              (std::vector<std::string>{"Field 1", "Field 2", "Field 3"}));
    // Column indexes count the source columns: 3 is 2 + 1, the second field.
    EXPECT_TRUE(m.isNumeric(3));  // the quantities of both files
    // "c,3,x" has three fields where the other records have two.
    EXPECT_TRUE(m.isMarkedRow(2));
}

}  // namespace
}  // namespace kesta::viewer
