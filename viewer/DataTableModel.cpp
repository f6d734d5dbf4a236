/*
 * Presents one or more data files to Qt views as a single table and works out which rows and cells
 * deserve a warning. setFiles scans every record once and rebuilds all derived state; after that,
 * cells are split from the files on demand through a small cache of rows. View columns count the
 * source columns first, so methods convert with field() before they index anything kept per field
 * column. Names and numeric marks feed both the display and exportColumns(), and a changed mark
 * also recomputes the warned columns.
 */
#include "viewer/DataTableModel.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kesta::viewer {

DataTableModel::DataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataTableModel::setFile(data::DataFile file) {
    std::vector<data::DataFile> files;
    files.push_back(std::move(file));
    setFiles(std::move(files), {});
}

// Everything derived from the files is rebuilt between beginResetModel and endResetModel, so no
// view sees new records with old counts, titles or marks.
void DataTableModel::setFiles(std::vector<data::DataFile> files,
                              std::vector<data::TableSource> sources) {
    beginResetModel();
    files_ = std::move(files);
    // An empty list becomes one default file, because file() takes the front element without a
    // check.
    if (files_.empty()) files_.emplace_back();
    sources_ = std::move(sources);
    // Exactly one source per file, since data() indexes sources_ with a file's index; setFile
    // passes none and gets a default one here.
    sources_.resize(files_.size());
    sourceTitles_ = data::sourceColumns(sources_);
    names_.clear();
    scan_ = data::ExportScan();
    firstRows_.clear();
    fieldCounts_.clear();
    rows_ = 0;
    fieldColumns_ = 1;
    for (std::size_t f = 0; f < files_.size(); ++f) {
        const data::DataFile& file = files_[f];
        // Files of 3, 0 and 2 records give first rows 0, 3, 3 and a total of 5 rows.
        firstRows_.push_back(rows_);
        rows_ += file.recordCount();
        fieldColumns_ = std::max(fieldColumns_, file.columnCount());
        // A record too wide only widens the table here: the export refuses it.
        for (std::size_t row = 0; row < file.recordCount(); ++row) {
            const auto fields = file.fields(row);
            fieldCounts_.push_back(fields.size());
            (void)scan_.add(f, row + 1, fields);
        }
    }
    titles_ = data::columnTitles(fieldColumns_, names_);
    userNumeric_.assign(fieldColumns_, false);
    autoNumeric_ = scan_.columns({}, {}).numeric;
    // The cached fields are views into the files just replaced, so every slot must be emptied
    // before a view asks for a row again.
    for (SplitRow& s : splitRows_) s = {};
    // Has to follow the scan and the resets of fieldColumns_, names_ and userNumeric_, all of
    // which it reads through warnings().
    findWarnedColumns();
    endResetModel();
}

data::RecordPlace DataTableModel::place(int row) const {
    const auto r = static_cast<std::size_t>(row);
    // The last file that starts at or before the row (a file without records starts where
    // the next one does).
    const auto after = std::upper_bound(firstRows_.begin(), firstRows_.end(), r);
    const auto f = static_cast<std::size_t>(after - firstRows_.begin()) - 1;
    return {f, r - firstRows_[f] + 1};
}

// The reference holds until another row of the same slot is split: rows 5 and 69 share slot 5 of
// 64. Use the result before asking for another row.
const std::vector<std::string_view>& DataTableModel::rowFields(int row) const {
    SplitRow& s = splitRows_[static_cast<std::size_t>(row) % splitRows_.size()];
    if (s.row != row) {
        const data::RecordPlace at = place(row);
        s.fields = files_[at.source].fields(static_cast<std::size_t>(at.line - 1));
        s.row = row;
    }
    return s.fields;
}

// Any negative result means a source column: with two of them, view columns 0, 1, 2 give -2, -1,
// 0. Callers therefore test for below zero, not for -1.
int DataTableModel::field(int column) const {
    return column - sourceColumnCount();
}

void DataTableModel::setNames(std::vector<std::string> names) {
    names_ = std::move(names);
    titles_ = data::columnTitles(titles_.size(), names_);
    if (!titles_.empty()) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::vector<data::ExportWarning> DataTableModel::warnings() const {
    return scan_.warnings(exportColumns(), true);
}

// The user's numeric marks influence the warnings, so setNumeric runs this again after each
// change.
void DataTableModel::findWarnedColumns() {
    warnedColumns_.assign(fieldColumns_, false);
    for (const auto& w : warnings())
        if (w.kind == data::ExportWarning::Kind::TextColumn && w.column < warnedColumns_.size())
            warnedColumns_[w.column] = true;
}

bool DataTableModel::isMarkedRow(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    return fieldCounts_[static_cast<std::size_t>(row)] != scan_.usualFieldCount();
}

// Only a filled cell that is no quantity is marked, and only in a warned column; a field missing
// from a short record is not.
bool DataTableModel::isMarkedCell(int row, int column) const {
    const int f = field(column);
    if (row < 0 || row >= rowCount() || f < 0) return false;
    const auto c = static_cast<std::size_t>(f);
    if (c >= warnedColumns_.size() || !warnedColumns_[c]) return false;
    const auto& fields = rowFields(row);
    return c < fields.size() && !fields[c].empty() && !data::isQuantity(fields[c]);
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no children, so a valid parent has no rows; columnCount follows the same rule.
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sourceColumnCount() + static_cast<int>(fieldColumns_);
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
    const int f = field(index.column());
    if (f < 0) {
        // The source columns show what an export writes there.
        const std::string& title = sourceTitles_[static_cast<std::size_t>(index.column())];
        const data::RecordPlace at = place(index.row());
        const data::TableSource& source = sources_[at.source];
        if (title == data::kLineColumn) return QVariant::fromValue(at.line);
        if (title == data::kFileColumn) {
            // The name keeps the fields in view; the path the export writes is the tip.
            const QString path = QFile::decodeName(source.path.c_str());
            return role == Qt::ToolTipRole ? path : QFileInfo(path).fileName();
        }
        if (title == data::kPortColumn) return QString::fromStdString(source.port);
        return QString::fromStdString(source.receivedAt);
    }
    const auto column = static_cast<std::size_t>(f);
    const auto& fields = rowFields(index.row());
    // A record shorter than the widest one leaves its remaining cells blank.
    if (column >= fields.size()) return {};
    const std::string_view value = fields[column];
    // Latin-1 maps each byte to one character, so no byte fails to decode. The length is passed
    // because a view need not end in a null.
    return QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size()));
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::ForegroundRole && isMarkedRow(section))
        return QColor(200, 0, 0);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0) return {};
    const int f = field(section);
    if (f < 0) return QString::fromStdString(sourceTitles_[static_cast<std::size_t>(section)]);
    const auto c = static_cast<std::size_t>(f);
    return c < titles_.size() ? QString::fromStdString(titles_[c]) : QVariant();
}

bool DataTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || section >= columnCount() || field(section) < 0)
        return false;
    if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
    const auto c = static_cast<std::size_t>(field(section));
    // Names may be fewer than columns: naming field column 3 first grows the list to 4, the three
    // before it empty and so still showing default titles.
    if (names_.size() <= c) names_.resize(c + 1);
    names_[c] = value.toString().trimmed().toStdString();
    titles_ = data::columnTitles(titles_.size(), names_);
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool DataTableModel::isNumeric(int column) const {
    if (field(column) < 0)
        return column >= 0 && sourceTitles_[static_cast<std::size_t>(column)] == data::kLineColumn;
    const auto c = static_cast<std::size_t>(field(column));
    return isAutoNumeric(column) || (c < userNumeric_.size() && userNumeric_[c]);
}

bool DataTableModel::isAutoNumeric(int column) const {
    // isNumeric answers source columns by itself and calls back here only for field columns, so
    // the two cannot call each other endlessly.
    if (field(column) < 0) return isNumeric(column);  // the source columns are what they are
    const auto c = static_cast<std::size_t>(field(column));
    return c < autoNumeric_.size() && autoNumeric_[c];
}

void DataTableModel::setNumeric(int column, bool numeric) {
    if (field(column) < 0 || column >= columnCount()) return;
    userNumeric_[static_cast<std::size_t>(field(column))] = numeric;
    findWarnedColumns();
    // The mark changes alignment and warning colour down the whole column, so all its cells are
    // repainted; without rows there is no valid index to report.
    if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

data::ExportColumns DataTableModel::exportColumns() const {
    data::ExportColumns columns = scan_.columns(names_, userNumeric_);
    columns.sources = sourceTitles_;
    return columns;
}

}  // namespace kesta::viewer
