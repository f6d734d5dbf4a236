#include "viewer/DataTableModel.h"

#include <QColor>

namespace kesta::viewer {

DataTableModel::DataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataTableModel::setFile(data::DataFile file) {
    beginResetModel();
    file_ = std::move(file);
    names_.clear();
    const std::size_t columns = file_.columnCount();
    titles_ = data::columnTitles(columns, names_);
    userNumeric_.assign(columns, false);
    scan_ = data::ExportScan();
    // A record too wide only widens the table here: the export refuses it.
    for (std::size_t row = 0; row < file_.recordCount(); ++row)
        (void)scan_.add(0, row + 1, file_.fields(row));
    autoNumeric_ = scan_.columns({}, {}).numeric;
    cachedRow_ = -1;
    findWarnedColumns();
    endResetModel();
}

void DataTableModel::setNames(std::vector<std::string> names) {
    names_ = std::move(names);
    titles_ = data::columnTitles(titles_.size(), names_);
    if (!titles_.empty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::vector<data::ExportWarning> DataTableModel::warnings() const {
    return scan_.warnings(exportColumns(), true);
}

void DataTableModel::findWarnedColumns() {
    warnedColumns_.assign(file_.columnCount(), false);
    for (const auto& w : warnings())
        if (w.kind == data::ExportWarning::Kind::TextColumn && w.column < warnedColumns_.size())
            warnedColumns_[w.column] = true;
}

bool DataTableModel::isMarkedRow(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    return file_.fields(static_cast<std::size_t>(row)).size() != scan_.usualFieldCount();
}

bool DataTableModel::isMarkedCell(int row, int column) const {
    const auto c = static_cast<std::size_t>(column);
    if (row < 0 || row >= rowCount() || c >= warnedColumns_.size() || !warnedColumns_[c])
        return false;
    const auto fields = file_.fields(static_cast<std::size_t>(row));
    return c < fields.size() && !fields[c].empty() && !data::isQuantity(fields[c]);
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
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
    if (role == Qt::BackgroundRole) {
        // A pale red for what the warning bar is about.
        if (isMarkedCell(index.row(), index.column()) || isMarkedRow(index.row()))
            return QColor(255, 220, 220);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (cachedRow_ != index.row()) {
        cachedFields_ = file_.fields(static_cast<std::size_t>(index.row()));
        cachedRow_ = index.row();
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (column >= cachedFields_.size()) return {};
    const std::string_view field = cachedFields_[column];
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(field.size()));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::ForegroundRole && isMarkedRow(section))
        return QColor(200, 0, 0);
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
    if (names_.size() <= c) names_.resize(c + 1);
    names_[c] = value.toString().trimmed().toStdString();
    titles_ = data::columnTitles(titles_.size(), names_);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DataTableModel::isNumeric(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return isAutoNumeric(column) || (c < userNumeric_.size() && userNumeric_[c]);
}

bool DataTableModel::isAutoNumeric(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return c < autoNumeric_.size() && autoNumeric_[c];
}

void DataTableModel::setNumeric(int column, bool numeric) {
    if (column < 0 || column >= columnCount()) return;
    userNumeric_[static_cast<std::size_t>(column)] = numeric;
    findWarnedColumns();
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

data::ExportColumns DataTableModel::exportColumns() const {
    return data::exportColumns(file_, names_, userNumeric_);
}

}  // namespace kesta::viewer
