/*
 * Turns a request for data into a top-level window of its own: a DataViewer is built hidden,
 * filled, and shown only once its content has loaded. The windows live on the heap and delete
 * themselves when closed, so windows_ holds QPointers, which become null on their own. A load that
 * fails leaves no window behind.
 */
#include "viewer/DataViewers.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>

#include "store/RecordStore.h"
#include "store/RecordTable.h"
#include "viewer/RecordsDialog.h"

namespace kesta::viewer {

DataViewers::DataViewers(const ApplicationTemplate& design, ui::Prompter& prompter,
                         ui::FileOpener& textOpener, std::string archiveFolder)
    : design_(design),
      prompter_(prompter),
      textOpener_(textOpener),
      archiveFolder_(std::move(archiveFolder)) {}

DataViewers::~DataViewers() {
    // The windows have no parent, so those still open are deleted here, while the references and
    // the callback they were given still hold. An entry whose window is already gone is null, and
    // deleting null does nothing.
    for (const auto& w : windows_) delete w.data();
}

DataViewer* DataViewers::newWindow() {
    auto* window = new DataViewer(prompter_, textOpener_, archiveFolder_, nullptr, &design_);
    window->setOpenRecords([this] { openRecords(); });
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void DataViewers::showWindow(DataViewer* window) {
    // Drops the entries of closed windows and keeps the order of the rest: A, null, C becomes A,
    // C, and the new window goes last.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
    windows_.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
}

bool DataViewers::openFile(const std::string& path) {
    openFiles({path});
    return true;
}

void DataViewers::openFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    DataViewer* window = newWindow();
    // The window was never shown or listed, so no close event would free it on failure; it is
    // deleted directly.
    if (!window->openPaths(paths, data::FieldDelimiters::fromDesign(design_))) {
        delete window;
        return;
    }
    showWindow(window);
}

void DataViewers::openRecords() {
    RecordsDialog dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string fail = QT_TRANSLATE_NOOP("Messages", "The records could not be read");
    // Calling an empty std::function throws, so an unset storeUri_ counts as an empty address.
    const auto where = store::chooseStore({}, storeUri_ ? storeUri_() : std::string());
    if (!where) {
        prompter_.message(fail + "\n" + where.reason(), QT_TRANSLATE_NOOP("Messages", "Error"),
                          ui::Icon::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto opened = store::openStore(*where);
    // A failed open is carried over as a failed Result of the same type, so the one check below
    // covers both opening and reading.
    auto rows = opened ? (*opened)->records(dialog.query())
                       : Result<std::vector<store::StoredRecord>>(opened.status());
    // Override cursors stack, so this undoes the one set above, before a message can appear under
    // the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!rows) {
        prompter_.message(fail + "\n" + rows.reason(), QT_TRANSLATE_NOOP("Messages", "Error"),
                          ui::Icon::Exclamation);
        return;
    }
    std::vector<std::string> titles;
    auto file = store::recordsAsDataFile(*rows, titles);
    if (!file) {
        prompter_.message(fail + "\n" + file.reason(), QT_TRANSLATE_NOOP("Messages", "Error"),
                          ui::Icon::Exclamation);
        return;
    }
    const QString since = dialog.since()->text().trimmed(),
                  until = dialog.until()->text().trimmed();
    QString what = QCoreApplication::translate("kesta::viewer::DataViewers", "Records");
    // Since 2026-12-01, until 2026-12-22 and ports COM1 give "Records 2026-12-01 - 2026-12-22
    // COM1"; an end left empty stays blank beside the dash.
    if (!since.isEmpty() || !until.isEmpty())
        what += QStringLiteral(" ") + since + QStringLiteral(" - ") + until;
    if (!dialog.ports()->text().trimmed().isEmpty())
        what += QStringLiteral(" ") + dialog.ports()->text().trimmed();
    DataViewer* window = newWindow();
    window->showRecords(std::move(*file), std::move(titles), what);
    showWindow(window);
}

void DataViewers::chooseAndOpen() {
    openFiles(prompter_.chooseOpenFiles(
        archiveFileRequest(archiveFolder_, QT_TRANSLATE_NOOP("Messages", "View data file"))));
}

std::vector<DataViewer*> DataViewers::windows() const {
    std::vector<DataViewer*> open;
    // Windows closed since the last showWindow still have null entries here.
    for (const auto& w : windows_)
        if (w) open.push_back(w.data());
    return open;
}

}  // namespace kesta::viewer
