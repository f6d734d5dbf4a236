#include "viewer/DataViewers.h"

#include <algorithm>

namespace kesta::viewer {

DataViewers::DataViewers(const ApplicationTemplate& design, ui::Prompter& prompter,
                         ui::FileOpener& textOpener, std::string archiveFolder)
    : design_(design),
      prompter_(prompter),
      textOpener_(textOpener),
      archiveFolder_(std::move(archiveFolder)) {}

DataViewers::~DataViewers() {
    for (const auto& w : windows_) delete w.data();
}

bool DataViewers::openFile(const std::string& path) {
    auto* window = new DataViewer(prompter_, textOpener_, archiveFolder_, nullptr, &design_);
    window->setOpenOther([this](const std::string& other) { openFile(other); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->openPath(path, data::FieldDelimiters::fromDesign(design_))) {
        delete window;
        return true;
    }
    windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
    windows_.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void DataViewers::chooseAndOpen() {
    for (const std::string& chosen : prompter_.chooseOpenFiles(
             archiveFileRequest(archiveFolder_, QT_TRANSLATE_NOOP("Messages", "View data file"))))
        openFile(chosen);
}

std::vector<DataViewer*> DataViewers::windows() const {
    std::vector<DataViewer*> open;
    for (const auto& w : windows_)
        if (w) open.push_back(w.data());
    return open;
}

}  // namespace kesta::viewer
