#pragma once
// A received data file as a table for Qt views: one row a record, one column a field, the
// line number as the row's header. The model reads the records from the data file's bytes
// when a view asks for them, so a file of 100,000 records opens at once.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/ExportScan.h"

namespace kesta::viewer {

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataTableModel(QObject* parent = nullptr);

    // Shows `file`; the column names and numeric marks start afresh.
    void setFile(data::DataFile file);
    const data::DataFile& file() const { return file_; }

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
    // numeric of itself (`isAutoNumeric`) and stays so; the user can mark any other.
    bool isNumeric(int column) const;
    bool isAutoNumeric(int column) const;
    void setNumeric(int column, bool numeric);

    // The titles and numeric marks an export writes.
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
    data::DataFile file_;
    std::vector<std::string> names_;   // typed by the user, UTF-8; empty = default title
    std::vector<std::string> titles_;  // what the header shows: names or "Field n"
    std::vector<bool> userNumeric_;
    std::vector<bool> autoNumeric_;
    data::ExportScan scan_;
    std::vector<bool> warnedColumns_;  // columns a TextColumn warning is about
    void findWarnedColumns();
    // The row whose fields were split last: a view asks for its cells one after another.
    mutable int cachedRow_ = -1;
    mutable std::vector<std::string_view> cachedFields_;
};

}  // namespace kesta::viewer
