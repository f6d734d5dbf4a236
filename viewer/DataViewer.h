#pragma once
// The data window: a received data file as a table (the line number, one column a field, the
// count of records), column names typed into the header, a column menu that marks a column
// numeric, and the exports. The file itself is never changed.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <string>

#include "data/DataFile.h"
#include "ui/Prompter.h"
#include "ui/qt/FileOpener.h"
#include "viewer/DataTableModel.h"

namespace kesta::viewer {

inline constexpr const char* kViewerName = "DATAVIEWER";

// The open dialog for a data file, as the receive names one, listing the receive archive
// with its newest copy chosen.
ui::FileRequest archiveFileRequest(const std::string& archiveFolder, const std::string& title);

class DataViewer : public QWidget {
    Q_OBJECT

public:
    DataViewer(ui::Prompter& prompter, ui::FileOpener& textOpener, std::string archiveFolder,
               QWidget* parent = nullptr);

    // Shows the file split by `delimiters`; a file that cannot be read is named in a message
    // and the window keeps what it showed. True when the file is shown.
    bool openPath(const std::string& path, data::FieldDelimiters delimiters);
    const std::string& path() const { return path_; }

    // The buttons' commands.
    void chooseAndOpen();  // "Open...": a data file, starting in the receive archive
    void exportCsv();
    void exportXlsx();
    void openInTextEditor();

    // Types a column's name as the header's editor does.
    QLineEdit* startRenaming(int column);
    // The column menu of `column`, built afresh (its actions run at once).
    QMenu* columnMenu(int column);

    DataTableModel& model() { return model_; }
    QTableView& table() { return *table_; }
    QLabel& countLabel() { return *count_; }
    QLabel& statusLabel() { return *status_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void exportAs(const char* kind);
    void showCount();

    ui::Prompter& prompter_;
    ui::FileOpener& textOpener_;
    std::string archiveFolder_;
    std::string path_;
    data::FieldDelimiters delimiters_;
    DataTableModel model_;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QPointer<QLineEdit> renaming_;
};

}  // namespace kesta::viewer
