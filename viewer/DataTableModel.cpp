/*
 * Presents a data file to Qt views and keeps what the user adds to it: column names and numeric
 * marks. setFile replaces the file and rebuilds everything derived from it inside one model reset.
 * data() splits a record on demand and keeps the fields of the last row. The user's marks are held
 * apart from those found in the data, and exportColumns hands names and marks on to the writers.
 */
#include "viewer/DataTableModel.h"

namespace kesta::viewer {

DataTableModel::DataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataTableModel::setFile(data::DataFile file) {
    beginResetModel();
    file_ = std::move(file);
    names_.clear();
    const std::size_t columns = file_.columnCount();
    titles_ = data::columnTitles(columns, names_);
    userNumeric_.assign(columns, false);
    // Worked out without names or user marks, so it holds only what the file itself yields.
    autoNumeric_ = data::exportColumns(file_, {}, std::vector<bool>{}).numeric;
    // Without this, a row number cached from the old file would show its fields in the new one.
    cachedRow_ = -1;
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(file_.recordCount());
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(file_.columnCount());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return isNumeric(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (cachedRow_ != index.row()) {
        cachedFields_ = file_.fields(static_cast<std::size_t>(index.row()));
        cachedRow_ = index.row();
    }
    const auto column = static_cast<std::size_t>(index.column());
    // A record with fewer fields than the table has columns leaves its last cells empty.
    if (column >= cachedFields_.size()) return {};
    const std::string_view field = cachedFields_[column];
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const auto c = static_cast<std::size_t>(section);
    return c < titles_.size() ? QString::fromStdString(titles_[c]) : QVariant();
}

bool DataTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return false;
    if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
    const auto c = static_cast<std::size_t>(section);
    // The list grows only when needed: naming column index 3 first makes it 4 long, and the three
    // empty names before it keep their default titles.
    if (names_.size() <= c) names_.resize(c + 1);
    names_[c] = value.toString().trimmed().toStdString();
    titles_ = data::columnTitles(titles_.size(), names_);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DataTableModel::isNumeric(int column) const {
    const auto c = static_cast<std::size_t>(column);
    // Either mark is enough, so clearing the user's mark does not undo one found in the data.
    return isAutoNumeric(column) || (c < userNumeric_.size() && userNumeric_[c]);
}

bool DataTableModel::isAutoNumeric(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return c < autoNumeric_.size() && autoNumeric_[c];
}

void DataTableModel::setNumeric(int column, bool numeric) {
    if (column < 0 || column >= columnCount()) return;
    userNumeric_[static_cast<std::size_t>(column)] = numeric;
    // Without rows there is no last cell to name, so only the header is told.
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

data::ExportColumns DataTableModel::exportColumns() const {
    return data::exportColumns(file_, names_, userNumeric_);
}

}  // namespace kesta::viewer
