#pragma once
// Opens data windows for the generator: the receive's "View the received data?" Yes and the
// context menu's "View data file...". Fields are split by the design's delimiters as they
// are when the window opens. The windows close with the program.

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"
#include "ui/qt/FileOpener.h"
#include "viewer/DataViewer.h"

namespace kesta::viewer {

class DataViewers : public ui::FileOpener {
public:
    // `textOpener` serves "Open in text editor"; `archiveFolder` is where "Open" starts.
    DataViewers(const ApplicationTemplate& design, ui::Prompter& prompter,
                ui::FileOpener& textOpener, std::string archiveFolder);
    ~DataViewers() override;
    DataViewers(const DataViewers&) = delete;
    DataViewers& operator=(const DataViewers&) = delete;

    // A new window showing `path`. A file that cannot be read is named in a message; the
    // request was still answered, so the result is true and no other viewer is offered.
    bool openFile(const std::string& path) override;
    // A new window showing `paths` as one table (DataViewer::openPaths).
    void openFiles(const std::vector<std::string>& paths);
    // "View data file...": the open dialog, starting in the receive archive, then a window
    // of the files chosen (several as one table).
    void chooseAndOpen();

    // "Open records...": the query dialog, then a window of the records store's records that
    // match (with their source columns first). The store is KESTA_STORE's, else the one
    // `storeUri` gives (the window's setting; empty for this PC's file).
    void openRecords();
    void setStoreUri(std::function<std::string()> storeUri) { storeUri_ = std::move(storeUri); }

    // The windows still open, oldest first.
    std::vector<DataViewer*> windows() const;

private:
    const ApplicationTemplate& design_;
    ui::Prompter& prompter_;
    ui::FileOpener& textOpener_;
    std::string archiveFolder_;
    std::vector<QPointer<DataViewer>> windows_;
    std::function<std::string()> storeUri_;

    DataViewer* newWindow();
    void showWindow(DataViewer* window);
};

}  // namespace kesta::viewer
