/*
 * Builds the window that shows data files, or records handed to it, in a table and exports them as
 * CSV or XLSX. openPaths reads the files, fills the model, restores the kept column settings and
 * refreshes title, count and warning bar; showRecords does much the same for records without a
 * path. New names and numeric marks go to the model first, then through keepColumns, which stores
 * them and rebuilds the warnings. paths_ and records_ together say what is shown: files have
 * paths, handed-in records have only the flag, and an empty window has neither.
 */
#include "viewer/DataViewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "data/CsvWriter.h"
#include "data/TableWriter.h"
#include "data/XlsxWriter.h"
#include "data/FormColumns.h"
#include "data/ReceiveArchive.h"
#include "ui/qt/AppSettings.h"
#include "ui/qt/HelpWindow.h"

namespace kesta::viewer {
namespace {

// The macro only marks the text for the translation catalogue; the constant itself stays English.
constexpr std::string_view kErrorCaption = QT_TRANSLATE_NOOP("Messages", "Error");

// The object name stays the same in every language while the label is translated, so a lookup by
// name does not depend on the locale.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The header's editor: Enter keeps the name, Escape or leaving it without Enter drops it.
class HeaderEditor : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Returning without ignoring the event keeps Escape from travelling up to the viewer,
        // whose own handler would close the window.
        if (event->key() == Qt::Key_Escape) {
            deleteLater();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Enter also ends in deleteLater, from the handler in startRenaming; asking twice is
        // harmless, as Qt deletes the object once.
        deleteLater();
    }
};

// The records: Tab and Shift+Tab go on to the window's next control as everywhere else;
// Ctrl+Tab and Ctrl+Shift+Tab step from cell to cell (arrows do too).
class RecordsTable : public QTableView {
public:
    explicit RecordsTable(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier, so both forms count
        // as backwards.
        const bool back = event->key() == Qt::Key_Backtab ||
                          (event->key() == Qt::Key_Tab && event->modifiers() & Qt::ShiftModifier);
        if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
            const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
            if (next.isValid()) setCurrentIndex(next);
            // Accepted even when there is no next cell, so that the key does not move on to the
            // parent.
            return event->accept();
        }
        QTableView::keyPressEvent(event);
    }
};

}  // namespace

// Turns each run of digits into one star, so that numbered files share their column settings:
// DATA12.TXT and DATA345.TXT both give DATA*.TXT, and A1B22.TXT gives A*B*.TXT.
std::string dataFilePattern(const std::string& fileName) {
    std::string pattern;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (c >= '0' && c <= '9') {
            if (pattern.empty() || pattern.back() != '*') pattern.push_back('*');
        } else {
            // The settings file takes "\" for a separator of its keys.
            pattern.push_back(c == '\\' ? '_' : c);
        }
    }
    return pattern;
}

// The dialog starts in the first entry archiveEntries lists, or in the archive folder itself when
// there is none.
ui::FileRequest archiveFileRequest(const std::string& archiveFolder, const std::string& title) {
    ui::FileRequest request;
    request.filters = {{QT_TRANSLATE_NOOP("Messages", "Data files {*.TXT}"), "*.TXT"},
                       {QT_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    const auto copies = data::archiveEntries(archiveFolder);
    request.startFolder = copies.empty() ? archiveFolder : archiveFolder + "/" + copies.front();
    request.mustExist = true;
    request.title = title;
    return request;
}

// `design` may be null, and then no form names are offered. It is dereferenced long after
// construction, whenever a column menu opens, so it must outlive the viewer.
DataViewer::DataViewer(ui::Prompter& prompter, ui::FileOpener& textOpener,
                       std::string archiveFolder, QWidget* parent,
                       const ApplicationTemplate* design)
    : QWidget(parent, Qt::Window),
      prompter_(prompter),
      textOpener_(textOpener),
      archiveFolder_(std::move(archiveFolder)),
      model_(this),
      design_(design) {
    setObjectName(QString::fromLatin1(kViewerName));
    ui::addHelpKey(this, [] { return QStringLiteral("The data viewer and the spreadsheet"); });
    resize(720, 480);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("COUNT"));
    warnings_ = new QLabel(this);
    warnings_->setObjectName(QStringLiteral("WARNINGS"));
    warnings_->setWordWrap(true);
    // Warnings quote values from the data file. Plain text stops the label from taking a value
    // that looks like HTML for markup.
    warnings_->setTextFormat(Qt::PlainText);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warnings_->setStyleSheet(
        QStringLiteral("QLabel { background: #fff3cd; color: #533f03; padding: 4px; border: 1px "
                       "solid #e0c96b; }"));
    warnings_->hide();
    table_ = new RecordsTable(this);
    table_->setObjectName(QStringLiteral("RECORDS"));
    table_->setModel(&model_);
    // Cells are read-only; column titles are edited through startRenaming instead.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Wrapped text would not fit the fixed height of one line set below.
    table_->setWordWrap(false);
    // Fixed row heights: the view never measures 100,000 rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* header = table_->horizontalHeader();
    // Column widths follow the first rows only, so that fitting them stays quick.
    header->setResizeContentsPrecision(200);
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    // This policy makes the header emit customContextMenuRequested, which the handler below relies
    // on.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setToolTip(
        tr("Double-click a column's title to name it; "
           "right-click for the column menu"));
    connect(header, &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { startRenaming(column); });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](QPoint at) {
        const int column = header->logicalIndexAt(at);
        // A click beyond the last column has no section, and logicalIndexAt gives -1.
        if (column < 0) return;
        QMenu* menu = columnMenu(column);
        // popup returns at once, so the menu cannot be a local object; it deletes itself when
        // closed.
        menu->popup(header->mapToGlobal(at));
    });
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("STATUS"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* open = button(tr("Open..."), "OPEN", this);
    auto* csv = button(tr("Export CSV..."), "EXPORT_CSV", this);
    auto* xlsx = button(tr("Export XLSX..."), "EXPORT_XLSX", this);
    auto* text = button(tr("Open in text editor"), "TEXT_EDITOR", this);
    textEditorButton_ = text;
    openRecordsButton_ = button(tr("Open records..."), "OPEN_RECORDS", this);
    // Hidden until setOpenRecords supplies something to call. The click handler reads the member
    // each time, so a function set later is the one that runs.
    openRecordsButton_->hide();
    connect(openRecordsButton_, &QPushButton::clicked, this, [this] {
        if (openRecords_) openRecords_();
    });
    connect(open, &QPushButton::clicked, this, [this] { chooseAndOpen(); });
    connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(xlsx, &QPushButton::clicked, this, [this] { exportXlsx(); });
    connect(text, &QPushButton::clicked, this, [this] { openInTextEditor(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(openRecordsButton_);
    buttons->addStretch(1);
    buttons->addWidget(csv);
    buttons->addWidget(xlsx);
    buttons->addWidget(text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(warnings_);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    // The model has no rows yet, so the label starts at "0 records".
    showCount();
}

void DataViewer::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window, unless a control took it first (the column name's editor).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

// Returns a reference, so an empty window needs a string that outlives the call; hence the static
// one.
const std::string& DataViewer::path() const {
    static const std::string none;
    return paths_.empty() ? none : paths_.front();
}

bool DataViewer::openPath(const std::string& path, data::FieldDelimiters delimiters) {
    return openPaths({path}, delimiters);
}

// All files are read before anything shown is touched. If one of them fails, the user is told why
// and the previous table, paths and settings remain.
bool DataViewer::openPaths(const std::vector<std::string>& paths,
                           data::FieldDelimiters delimiters) {
    // An empty list is refused without a message, and the code below may then take paths.front().
    if (paths.empty()) return false;
    std::vector<data::DataFile> files;
    std::vector<data::TableSource> sources;
    for (const std::string& path : paths) {
        auto file = data::DataFile::read(path, delimiters);
        if (!file) {
            prompter_.message(
                std::string(QT_TRANSLATE_NOOP("Messages", "Cannot open the data file")) + "\n" +
                    file.reason(),
                kErrorCaption, ui::Icon::Exclamation);
            return false;
        }
        // Files, sources and paths keep the same order, so one index fits all three; the warnings
        // and openInTextEditor depend on it.
        files.push_back(std::move(*file));
        sources.push_back(data::tableSource(path));
    }
    // Reached only when every file was read. The paths must be set before restoreColumns, which
    // looks up the settings by the first one.
    paths_ = paths;
    records_ = false;
    textEditorButton_->setEnabled(true);
    delimiters_ = delimiters;
    model_.setFiles(std::move(files), std::move(sources));
    // Must follow setFiles, which clears names and marks, and come before the columns are fitted,
    // because their widths depend on the titles too.
    restoreColumns();
    table_->resizeColumnsToContents();
    const QString name = QFileInfo(QFile::decodeName(paths.front().c_str())).fileName();
    if (paths.size() == 1)
        setWindowTitle(tr("%1 - Data viewer").arg(name));
    else
        setWindowTitle(tr("%1 and %n more - Data viewer", "the first of several data files",
                          int(paths.size() - 1))
                           .arg(name));
    // No single path stands for a window of several files, so it is cleared then.
    setWindowFilePath(paths.size() == 1 ? QFile::decodeName(paths.front().c_str()) : QString());
    status_->clear();
    showCount();
    showWarnings();
    return true;
}

// Rebuilds the bar from the model's current warnings. Call it after any change to the files, names
// or numeric marks, since the texts quote column titles and marks can settle a warning.
void DataViewer::showWarnings() {
    const auto warnings = model_.warnings();
    if (warnings.empty()) {
        warnings_->hide();
        warnings_->clear();
        return;
    }
    // The first few in the bar; the rows they are about are marked in the table.
    constexpr std::size_t kShown = 5;
    QStringList lines;
    // Of several files, each warning names the file its line is in.
    const auto inFile = [this](const data::ExportWarning& w, const QString& text) {
        // With one file, or records without a path, the line number is enough and the text stays
        // as it is.
        if (paths_.size() < 2 || w.source >= paths_.size()) return text;
        const QString name = QFileInfo(QFile::decodeName(paths_[w.source].c_str())).fileName();
        // Both values go in with one call, so a "%1" or "%2" inside a file name or a quoted value
        // is not replaced in turn.
        return tr("%1: %2", "a data file's name, then a warning about one of its lines")
            .arg(name, text);
    };
    for (std::size_t i = 0; i < warnings.size() && i < kShown; ++i) {
        // Of 7 warnings the first 5 are written out and the closing line speaks of 2 more. The
        // extra line about similar records belongs to its warning and is not counted.
        const data::ExportWarning& w = warnings[i];
        const QString line = QString::number(w.line);
        if (w.kind == data::ExportWarning::Kind::FieldCount) {
            lines << inFile(
                w, (w.fields > w.usual
                        ? tr("Line %1 has %2 fields, most have %3: a delimiter inside a field?")
                        : tr("Line %1 has %2 fields, most have %3: a field left out?"))
                       .arg(line)
                       .arg(w.fields)
                       .arg(w.usual));
            if (w.others > 0)
                lines << tr("%n more line(s) have %1 fields.", "", int(w.others)).arg(w.fields);
        } else {
            // The warning counts field columns, the header counts view columns, so the source
            // columns are added: field column 1 behind two source columns is view column 3.
            const QString title = model_
                                      .headerData(model_.sourceColumnCount() + int(w.column),
                                                  Qt::Horizontal, Qt::DisplayRole)
                                      .toString();
            lines << inFile(w, tr("Column %1 is exported to XLSX as text because line %2 holds "
                                  "%3; mark it \"Numeric in exports\" in its column menu to "
                                  "write numbers.")
                                   .arg(title, line, QString::fromStdString(w.value)));
        }
    }
    if (warnings.size() > kShown)
        lines << tr("%n more warning(s); the rows are marked in the table.", "",
                    int(warnings.size() - kShown));
    warnings_->setText(lines.join(QLatin1Char('\n')));
    warnings_->show();
}

// Several files keep the columns of the first one's name.
void DataViewer::restoreColumns() {
    const QString name = QFileInfo(QFile::decodeName(path().c_str())).fileName();
    const ui::AppSettings settings;
    // The key is the name's pattern, so settings made for one numbered file come back for the next
    // in the series.
    const auto kept =
        settings.dataColumns(QString::fromStdString(dataFilePattern(name.toStdString())));
    std::vector<std::string> names;
    for (const QString& n : kept.names) names.push_back(n.toStdString());
    // All names are replaced at once, so a pattern without kept settings ends with default titles.
    model_.setNames(std::move(names));
    // Marks are kept as field columns and shifted past the source columns here, so they fit
    // whether the file is opened alone or with others. setNumeric ignores a mark beyond the
    // table's width.
    for (int column : kept.numeric) model_.setNumeric(model_.sourceColumnCount() + column, true);
}

// Called after each change of a name or mark. It stores the whole current state under the pattern
// of the first file's name, then refreshes the warnings.
void DataViewer::keepColumns() {
    if (paths_.empty()) return showWarnings();  // records of the store: nothing to keep
    const QString name = QFileInfo(QFile::decodeName(path().c_str())).fileName();
    ui::AppSettings::DataColumns columns;
    for (const std::string& n : model_.names()) columns.names << QString::fromStdString(n);
    // userNumeric holds the user's own marks only; columns that are numeric of themselves are
    // found again by the scan at each opening.
    const auto& numeric = model_.userNumeric();
    for (std::size_t c = 0; c < numeric.size(); ++c)
        if (numeric[c]) columns.numeric << int(c);
    ui::AppSettings settings;
    settings.setDataColumns(QString::fromStdString(dataFilePattern(name.toStdString())), columns);
    showWarnings();
}

// Does nothing without a design or when the form yields no names. Otherwise the form's names
// replace all present ones, typed ones included, and are kept like them.
void DataViewer::nameColumnsFromForm(int form) {
    if (!design_) return;
    const auto names = data::formColumnNames(*design_, form);
    if (!names) return;
    model_.setNames(*names);
    keepColumns();
}

// For records that come from no file. Clearing paths_ turns off what needs one: kept column
// settings, the text editor and the check against overwriting the source.
void DataViewer::showRecords(data::DataFile records, std::vector<std::string> titles,
                             const QString& what) {
    paths_.clear();
    // With no paths, this flag alone tells exportAs that there is something to export.
    records_ = true;
    model_.setFile(std::move(records));
    // The titles must come after setFile, which clears all names.
    model_.setNames(std::move(titles));
    table_->resizeColumnsToContents();
    setWindowTitle(tr("%1 - Data viewer").arg(what));
    setWindowFilePath(QString());
    textEditorButton_->setEnabled(false);
    status_->clear();
    showCount();
    showWarnings();
}

// An empty function hides the button again.
void DataViewer::setOpenRecords(std::function<void()> openRecords) {
    openRecords_ = std::move(openRecords);
    openRecordsButton_->setVisible(bool(openRecords_));
}

// The number of files is mentioned only from two upwards; %L1 groups the digits in the manner of
// the user's locale.
void DataViewer::showCount() {
    const qsizetype n = model_.rowCount();
    const int files = int(paths_.size());
    if (files < 2)
        count_->setText(n == 1 ? tr("1 record") : tr("%L1 records").arg(n));
    else
        count_->setText(n == 1 ? tr("1 record from %n files", "", files)
                               : tr("%L1 records from %n files", "", files).arg(n));
}

void DataViewer::chooseAndOpen() {
    const auto chosen = prompter_.chooseOpenFiles(
        archiveFileRequest(archiveFolder_, QT_TRANSLATE_NOOP("Messages", "Open a data file")));
    if (chosen.empty()) return;
    // The delimiters of the last successful opening are used again for the chosen files.
    openPaths(chosen, delimiters_);
}

void DataViewer::exportCsv() {
    exportAs("csv");
}

void DataViewer::exportXlsx() {
    exportAs("xlsx");
}

// `kind` is "csv" or "xlsx" and serves as the default extension too. Checks that need no target
// run first, then the dialog, then the writing; each failure shows a message and ends the export.
void DataViewer::exportAs(const char* kind) {
    // An empty window has nothing to export, whereas records without a path pass.
    if (paths_.empty() && !records_) return;
    // No table is padded to a width no spreadsheet opens: refused before a file is chosen.
    for (std::size_t f = 0; !records_ && f < model_.files().size(); ++f) {
        const data::DataFile& file = model_.files()[f];
        if (file.columnCount() <= data::kMaxFields) continue;
        std::size_t row = 0;
        while (row < file.recordCount() && file.fields(row).size() <= data::kMaxFields) ++row;
        prompter_.message(std::string(QT_TRANSLATE_NOOP("Messages", "The export was not written")) +
                              "\n" + (paths_.size() > 1 ? paths_[f] + ": " : std::string()) +
                              "line " + std::to_string(row + 1) + " has " +
                              std::to_string(file.fields(row).size()) +
                              " fields, more than a table holds (at most 16,384, as in a "
                              "spreadsheet)",
                          kErrorCaption, ui::Icon::Exclamation);
        return;
    }
    // Compared as a string_view, because == on two char pointers would compare addresses instead
    // of text.
    const bool csv = std::string_view(kind) == "csv";
    ui::FileRequest request;
    if (csv)
        request.filters = {{QT_TRANSLATE_NOOP("Messages", "CSV files {*.csv}"), "*.csv"},
                           {QT_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    else
        request.filters = {{QT_TRANSLATE_NOOP("Messages", "Excel workbooks {*.xlsx}"), "*.xlsx"},
                           {QT_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    request.defaultExtension = kind;
    // Records without a file have no folder of their own, so their export starts in the home
    // folder.
    request.startFolder =
        records_ ? QDir::homePath().toStdString()
                 : QFileInfo(QFile::decodeName(path().c_str())).absolutePath().toStdString();
    request.confirmOverwrite = true;
    request.title = csv ? QT_TRANSLATE_NOOP("Messages", "Export CSV")
                        : QT_TRANSLATE_NOOP("Messages", "Export XLSX");
    const auto chosen = prompter_.chooseSaveFile(request);
    if (!chosen) return;
    // QFileInfo compares the files meant rather than the text of their paths, so a relative and an
    // absolute spelling of one file match. With several files open, none of them may be the
    // target.
    const QFileInfo target(QFile::decodeName(chosen->c_str()));
    for (const std::string& shown : paths_)
        if (target == QFileInfo(QFile::decodeName(shown.c_str()))) {
            prompter_.message(std::string(QT_TRANSLATE_NOOP(
                                  "Messages", "The export cannot replace the data file itself:")) +
                                  "\n" + *chosen,
                              kErrorCaption, ui::Icon::Exclamation);
            return;
        }
    // Carries the current titles and numeric marks, so the export matches what the header shows.
    const data::ExportColumns columns = model_.exportColumns();
    // A workbook of 100,000 records takes about a second. Several files go out as
    // kesta-cli export writes them: the same writers, the same source columns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Filled by one of four branches: a single file goes straight to its writer, and several files
    // go through writeTable. Too many records for one sheet become a failure here, before a
    // workbook is begun.
    Status written;
    if (model_.files().size() == 1)
        written = csv ? data::writeCsv(*chosen, model_.file(), columns)
                      : data::writeXlsx(*chosen, model_.file(), columns);
    else if (!csv && std::size_t(model_.rowCount()) > data::kXlsxMaxRecords)
        written = Status::failure(*chosen + ": too many records for one sheet (" +
                                  std::to_string(model_.rowCount()) + ", at most " +
                                  std::to_string(data::kXlsxMaxRecords) + ")");
    else
        written = data::writeTable(*chosen, csv ? data::TableFormat::Csv : data::TableFormat::Xlsx,
                                   model_.files(), model_.sources(), columns);
    // Override cursors stack, so each one set needs its restore. It comes before the error
    // message, which would otherwise show under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
        prompter_.message(std::string(QT_TRANSLATE_NOOP("Messages", "The export was not written")) +
                              "\n" + written.reason(),
                          kErrorCaption, ui::Icon::Exclamation);
        return;
    }
    status_->setText(tr("Exported to %1").arg(QFile::decodeName(chosen->c_str())));
}

void DataViewer::openInTextEditor() {
    if (paths_.empty()) return;
    // Of several files, the one holding the current row is opened; without a current cell it is
    // the first.
    const QModelIndex current = table_->currentIndex();
    const std::string& path =
        current.isValid() ? paths_.at(model_.place(current.row()).source) : paths_.front();
    if (!textOpener_.openFile(path))
        prompter_.message(
            std::string(QT_TRANSLATE_NOOP("Messages", "No text viewer could be started for")) +
                "\n" + path,
            kErrorCaption, ui::Icon::Exclamation);
}

// Returns the open editor, or null for a column that cannot be renamed. The name is stored only on
// Enter; until then model and settings are unchanged.
QLineEdit* DataViewer::startRenaming(int column) {
    // The source columns say where a record came from: their titles are the export's.
    if (column < 0 || column >= model_.columnCount() || model_.isSourceColumn(column))
        return nullptr;
    if (renaming_) renaming_->deleteLater();
    QHeaderView* header = table_->horizontalHeader();
    // A child of the header's viewport, because the section position used for its geometry is
    // measured there.
    auto* editor = new HeaderEditor(header->viewport());
    renaming_ = editor;
    editor->setObjectName(QStringLiteral("COLUMN_NAME"));
    editor->setText(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    editor->selectAll();
    editor->setGeometry(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->height());
    connect(editor, &QLineEdit::returnPressed, this, [this, editor, column] {
        // The model trims the text, and an empty name brings the default title back. Only then
        // does keepColumns save, as it reads the names from the model.
        model_.setHeaderData(column, Qt::Horizontal, editor->text());
        keepColumns();
        editor->deleteLater();
    });
    editor->show();
    editor->setFocus();
    return editor;
}

QMenu* DataViewer::columnMenu(int column) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("COLUMN_MENU"));
    // Every right-click builds a new menu, so each must delete itself on closing or they would
    // pile up under the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* rename = menu->addAction(tr("Name the column..."));
    rename->setEnabled(!model_.isSourceColumn(column));
    connect(rename, &QAction::triggered, this, [this, column] { startRenaming(column); });
    QAction* numeric = menu->addAction(tr("Numeric in exports"));
    numeric->setCheckable(true);
    // Set before the connection below, so that showing the present state does not count as a
    // change by the user and write settings.
    numeric->setChecked(model_.isNumeric(column));
    // A column of quantities is numeric of itself; a source column is what it is.
    numeric->setEnabled(!model_.isAutoNumeric(column) && !model_.isSourceColumn(column));
    connect(numeric, &QAction::toggled, this, [this, column](bool on) {
        model_.setNumeric(column, on);
        keepColumns();
    });
    if (design_) {
        // The design does not say how the terminal lays a record out: the user chooses.
        menu->addSeparator();
        for (int form = 1; form <= kFormCount; ++form) {
            // Forms that yield no column names get no entry, so the numbers in the menu can have
            // gaps.
            if (!data::formColumnNames(*design_, form)) continue;
            QAction* named = menu->addAction(tr("Name columns from form %1").arg(form));
            named->setObjectName(QStringLiteral("FORM_NAMES_%1").arg(form));
            connect(named, &QAction::triggered, this, [this, form] { nameColumnsFromForm(form); });
        }
    }
    return menu;
}

}  // namespace kesta::viewer
