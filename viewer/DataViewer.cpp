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
#include "data/ReceiveArchive.h"
#include "data/XlsxWriter.h"

namespace kesta::viewer {
namespace {

constexpr std::string_view kErrorCaption = QT_TRANSLATE_NOOP("Messages", "Error");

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
        if (event->key() == Qt::Key_Escape) {
            deleteLater();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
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
        const bool back = event->key() == Qt::Key_Backtab ||
                          (event->key() == Qt::Key_Tab && event->modifiers() & Qt::ShiftModifier);
        if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
            const QModelIndex next = moveCursor(back ? MovePrevious : MoveNext, Qt::NoModifier);
            if (next.isValid()) setCurrentIndex(next);
            return event->accept();
        }
        QTableView::keyPressEvent(event);
    }
};

}  // namespace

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

DataViewer::DataViewer(ui::Prompter& prompter, ui::FileOpener& textOpener,
                       std::string archiveFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      prompter_(prompter),
      textOpener_(textOpener),
      archiveFolder_(std::move(archiveFolder)),
      model_(this) {
    setObjectName(QString::fromLatin1(kViewerName));
    resize(720, 480);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("COUNT"));
    table_ = new RecordsTable(this);
    table_->setObjectName(QStringLiteral("RECORDS"));
    table_->setModel(&model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    // Fixed row heights: the view never measures 100,000 rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    QHeaderView* header = table_->horizontalHeader();
    // Column widths follow the first rows only, so that fitting them stays quick.
    header->setResizeContentsPrecision(200);
    header->setStretchLastSection(true);
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setToolTip(
        tr("Double-click a column's title to name it; "
           "right-click for the column menu"));
    connect(header, &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { startRenaming(column); });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](QPoint at) {
        const int column = header->logicalIndexAt(at);
        if (column < 0) return;
        QMenu* menu = columnMenu(column);
        menu->popup(header->mapToGlobal(at));
    });
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("STATUS"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* open = button(tr("Open..."), "OPEN", this);
    auto* csv = button(tr("Export CSV..."), "EXPORT_CSV", this);
    auto* xlsx = button(tr("Export XLSX..."), "EXPORT_XLSX", this);
    auto* text = button(tr("Open in text editor"), "TEXT_EDITOR", this);
    connect(open, &QPushButton::clicked, this, [this] { chooseAndOpen(); });
    connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(xlsx, &QPushButton::clicked, this, [this] { exportXlsx(); });
    connect(text, &QPushButton::clicked, this, [this] { openInTextEditor(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addStretch(1);
    buttons->addWidget(csv);
    buttons->addWidget(xlsx);
    buttons->addWidget(text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(count_);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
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

bool DataViewer::openPath(const std::string& path, data::FieldDelimiters delimiters) {
    auto file = data::DataFile::read(path, delimiters);
    if (!file) {
        prompter_.message(std::string(QT_TRANSLATE_NOOP("Messages", "Cannot open the data file")) +
                              "\n" + file.reason(),
                          kErrorCaption, ui::Icon::Exclamation);
        return false;
    }
    path_ = path;
    delimiters_ = delimiters;
    model_.setFile(std::move(*file));
    table_->resizeColumnsToContents();
    const QString name = QFileInfo(QFile::decodeName(path.c_str())).fileName();
    setWindowTitle(tr("%1 - Data viewer").arg(name));
    setWindowFilePath(QFile::decodeName(path.c_str()));
    status_->clear();
    showCount();
    return true;
}

void DataViewer::showCount() {
    const qsizetype n = model_.rowCount();
    count_->setText(n == 1 ? tr("1 record") : tr("%L1 records").arg(n));
}

void DataViewer::chooseAndOpen() {
    const auto chosen = prompter_.chooseOpenFile(
        archiveFileRequest(archiveFolder_, QT_TRANSLATE_NOOP("Messages", "Open a data file")));
    if (chosen) openPath(*chosen, delimiters_);
}

void DataViewer::exportCsv() {
    exportAs("csv");
}

void DataViewer::exportXlsx() {
    exportAs("xlsx");
}

void DataViewer::exportAs(const char* kind) {
    if (path_.empty()) return;
    const bool csv = std::string_view(kind) == "csv";
    ui::FileRequest request;
    if (csv)
        request.filters = {{QT_TRANSLATE_NOOP("Messages", "CSV files {*.csv}"), "*.csv"},
                           {QT_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    else
        request.filters = {{QT_TRANSLATE_NOOP("Messages", "Excel workbooks {*.xlsx}"), "*.xlsx"},
                           {QT_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    request.defaultExtension = kind;
    request.startFolder = QFileInfo(QFile::decodeName(path_.c_str())).absolutePath().toStdString();
    request.confirmOverwrite = true;
    request.title = csv ? QT_TRANSLATE_NOOP("Messages", "Export CSV")
                        : QT_TRANSLATE_NOOP("Messages", "Export XLSX");
    const auto chosen = prompter_.chooseSaveFile(request);
    if (!chosen) return;
    if (QFileInfo(QFile::decodeName(chosen->c_str())) ==
        QFileInfo(QFile::decodeName(path_.c_str()))) {
        prompter_.message(std::string(QT_TRANSLATE_NOOP(
                              "Messages", "The export cannot replace the data file itself:")) +
                              "\n" + *chosen,
                          kErrorCaption, ui::Icon::Exclamation);
        return;
    }
    const data::ExportColumns columns = model_.exportColumns();
    // A workbook of 100,000 records takes about a second.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status written = csv ? data::writeCsv(*chosen, model_.file(), columns)
                               : data::writeXlsx(*chosen, model_.file(), columns);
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
    if (path_.empty()) return;
    if (!textOpener_.openFile(path_))
        prompter_.message(
            std::string(QT_TRANSLATE_NOOP("Messages", "No text viewer could be started for")) +
                "\n" + path_,
            kErrorCaption, ui::Icon::Exclamation);
}

QLineEdit* DataViewer::startRenaming(int column) {
    if (column < 0 || column >= model_.columnCount()) return nullptr;
    if (renaming_) renaming_->deleteLater();
    QHeaderView* header = table_->horizontalHeader();
    auto* editor = new HeaderEditor(header->viewport());
    renaming_ = editor;
    editor->setObjectName(QStringLiteral("COLUMN_NAME"));
    editor->setText(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    editor->selectAll();
    editor->setGeometry(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->height());
    connect(editor, &QLineEdit::returnPressed, this, [this, editor, column] {
        model_.setHeaderData(column, Qt::Horizontal, editor->text());
        editor->deleteLater();
    });
    editor->show();
    editor->setFocus();
    return editor;
}

QMenu* DataViewer::columnMenu(int column) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("COLUMN_MENU"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Name the column...")), &QAction::triggered, this,
            [this, column] { startRenaming(column); });
    QAction* numeric = menu->addAction(tr("Numeric in exports"));
    numeric->setCheckable(true);
    numeric->setChecked(model_.isNumeric(column));
    // A column of quantities is numeric of itself.
    numeric->setEnabled(!model_.isAutoNumeric(column));
    connect(numeric, &QAction::toggled, this,
            [this, column](bool on) { model_.setNumeric(column, on); });
    return menu;
}

}  // namespace kesta::viewer
