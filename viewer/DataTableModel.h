#pragma once
// A received data file as a table for Qt views: one row a record, one column a field, the
// line number as the row's header. The model reads the records from the data file's bytes
// when a view asks for them, so a file of 100,000 records opens at once.
//
// Several files make one table, their records one after another, that starts with the
// source columns an export of them writes (data/TableSources: file, line, and port and
// received at for archive copies); the row's header is then the row's number. The file
// column shows the file's name, its path (what the export writes) as the tip. Column
// numbers are the view's; the field columns follow the source columns.

#include <QAbstractTableModel>
#include <array>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/ExportScan.h"
#include "data/TableSources.h"

namespace kesta::viewer {

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataTableModel(QObject* parent = nullptr);

    // Shows `file`; the column names and numeric marks start afresh.
    void setFile(data::DataFile file);
    // Shows `files` as one table, `sources` saying where each came from (one a file).
    void setFiles(std::vector<data::DataFile> files, std::vector<data::TableSource> sources);
    // The first file shown (the only one unless several are).
    const data::DataFile& file() const { return files_.front(); }
    const std::vector<data::DataFile>& files() const { return files_; }
    const std::vector<data::TableSource>& sources() const { return sources_; }

    // The source columns before the fields (none for one file), and where a row lies: its
    // file (an index into `files`) and its line there, from 1.
    int sourceColumnCount() const { return static_cast<int>(sourceTitles_.size()); }
    bool isSourceColumn(int column) const { return column >= 0 && column < sourceColumnCount(); }
    data::RecordPlace place(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Fields as Latin-1 text; numeric columns right-aligned.
    QVariant data(const QModelIndex& index, int role) const override;
    // Columns: their titles ("Field 1" ... or the user's names); rows: the line number.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column's title typed by the user (EditRole or DisplayRole); empty gives the default.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Numeric: exported as numbers where the values are numbers. A column of quantities is
    // numeric of itself (`isAutoNumeric`) and stays so; the user can mark any other field
    // column. Of the source columns the line is numeric, and none can be marked.
    bool isNumeric(int column) const;
    bool isAutoNumeric(int column) const;
    void setNumeric(int column, bool numeric);

    // The titles and numeric marks an export writes, the source columns among them.
    data::ExportColumns exportColumns() const;

    // The user's column names (UTF-8, empty for a default title) and numeric marks, as the
    // viewer keeps them between runs; `setNames` replaces all names at once (a form's).
    const std::vector<std::string>& names() const { return names_; }
    void setNames(std::vector<std::string> names);
    const std::vector<bool>& userNumeric() const { return userNumeric_; }

    // What an XLSX export would show that the user probably did not mean (data/ExportScan),
    // for the warning bar; the rows and cells they are about are marked in the table.
    std::vector<data::ExportWarning> warnings() const;
    // A record with more or fewer fields than most, or a cell that keeps a column of
    // quantities from being numbers.
    bool isMarkedRow(int row) const;
    bool isMarkedCell(int row, int column) const;

private:
    // The field column a view column shows; -1 for a source column.
    int field(int column) const;
    // The fields of a row, split once for the cells and roles a view asks for one after
    // another: row by row when it paints, column by column (over the rows it shows) when it
    // sizes the columns to their contents.
    const std::vector<std::string_view>& rowFields(int row) const;
    std::vector<data::DataFile> files_{1};
    std::vector<data::TableSource> sources_;
    std::vector<std::string> sourceTitles_;
    std::vector<std::size_t> firstRows_;  // the table's row of each file's first record
    std::size_t rows_ = 0;
    std::size_t fieldColumns_ = 1;
    std::vector<std::string> names_;   // typed by the user, UTF-8; empty = default title
    std::vector<std::string> titles_;  // what the header shows: names or "Field n"
    std::vector<bool> userNumeric_;
    std::vector<bool> autoNumeric_;
    data::ExportScan scan_;
    std::vector<bool> warnedColumns_;  // columns a TextColumn warning is about
    void findWarnedColumns();
    std::vector<std::size_t> fieldCounts_;  // of each row, for its mark
    // The rows split last, each in the slot of its number modulo the slot count: enough for
    // the rows a window shows, so that no record is split again for each of its fields.
    struct SplitRow {
        int row = -1;
        std::vector<std::string_view> fields;
    };
    mutable std::array<SplitRow, 64> splitRows_;
};

}  // namespace kesta::viewer
