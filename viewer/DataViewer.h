#pragma once
// The data window: a received data file as a table (the line number, one column a field, the
// count of records), column names typed into the header, a column menu that marks a column
// numeric, and the exports. The file itself is never changed. Several files show as one
// table that starts with the source columns their export writes (DataTableModel).

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "data/DataFile.h"
#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"
#include "ui/qt/FileOpener.h"
#include "viewer/DataTableModel.h"

namespace kesta::viewer {

inline constexpr const char* kViewerName = "DATAVIEWER";

// The open dialog for a data file, as the receive names one, listing the receive archive
// with its newest copy chosen.
ui::FileRequest archiveFileRequest(const std::string& archiveFolder, const std::string& title);

// The pattern of data file names whose columns the viewer names alike: the file's name with
// each run of digits as "*" ("2026-12-22_143005_COM1.TXT" gives "*-*-*_*_COM*.TXT", STOCK7.TXT
// gives "STOCK*.TXT"), so the names given to one day's file serve the next day's.
std::string dataFilePattern(const std::string& fileName);

class DataViewer : public QWidget {
    Q_OBJECT

public:
    // `design`, when given, offers its forms' prompts as column names.
    DataViewer(ui::Prompter& prompter, ui::FileOpener& textOpener, std::string archiveFolder,
               QWidget* parent = nullptr, const ApplicationTemplate* design = nullptr);

    // Shows the file split by `delimiters`; a file that cannot be read is named in a message
    // and the window keeps what it showed. True when the file is shown.
    bool openPath(const std::string& path, data::FieldDelimiters delimiters);
    // Shows `paths` as one table (one path: as openPath). Any file that cannot be read is
    // named and the window keeps what it showed.
    bool openPaths(const std::vector<std::string>& paths, data::FieldDelimiters delimiters);
    // The file shown (the first of several), empty for stored records; all of them.
    const std::string& path() const;
    const std::vector<std::string>& paths() const { return paths_; }
    // Shows stored records (no file behind them): `titles` name the columns, `what` says in
    // the title which records they are. They export as a file does.
    void showRecords(data::DataFile records, std::vector<std::string> titles, const QString& what);
    bool showsRecords() const { return records_; }

    // The buttons' commands.
    // "Open...": data files, starting in the receive archive; several show as one table.
    void chooseAndOpen();
    // "Open records...": the records store's query, run by `openRecords` (a window of its
    // own); the button is there only when it is set.
    void setOpenRecords(std::function<void()> openRecords);
    void exportCsv();
    void exportXlsx();
    // The file of the current row (the first file when none is current).
    void openInTextEditor();

    // Types a column's name as the header's editor does.
    QLineEdit* startRenaming(int column);
    // The column menu of `column`, built afresh (its actions run at once).
    QMenu* columnMenu(int column);

    DataTableModel& model() { return model_; }
    QTableView& table() { return *table_; }
    QLabel& countLabel() { return *count_; }
    QLabel& statusLabel() { return *status_; }
    // The bar above the table: what an export would show that was probably not meant.
    QLabel& warningsLabel() { return *warnings_; }

    // Names the columns by form `form`'s input-line prompts (the column menu's entry).
    void nameColumnsFromForm(int form);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void exportAs(const char* kind);
    void showCount();
    void showWarnings();
    // The column names and numeric marks of the file's name pattern, kept in kesta.conf.
    void restoreColumns();
    void keepColumns();

    ui::Prompter& prompter_;
    ui::FileOpener& textOpener_;
    std::string archiveFolder_;
    std::vector<std::string> paths_;
    data::FieldDelimiters delimiters_;
    DataTableModel model_;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* warnings_ = nullptr;
    QPointer<QLineEdit> renaming_;
    const ApplicationTemplate* design_ = nullptr;
    std::function<void()> openRecords_;
    QPushButton* openRecordsButton_ = nullptr;
    QPushButton* textEditorButton_ = nullptr;
    bool records_ = false;
};

}  // namespace kesta::viewer
