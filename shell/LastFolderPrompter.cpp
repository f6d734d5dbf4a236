/*
 * Wraps another prompter so that file dialogs remember their folder across calls through the
 * settings. Both choosers take the same path: fill in the start folder, let the inner prompter
 * ask, then store the folder of the answer. Messages and questions pass through unchanged.
 */
#include "shell/LastFolderPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kesta::shell {

void LastFolderPrompter::message(std::string_view text, std::string_view caption, ui::Icon icon) {
    inner_.message(text, caption, icon);
}

ui::Answer LastFolderPrompter::ask(std::string_view text, std::string_view caption, ui::Icon icon,
                                   bool withCancel) {
    return inner_.ask(text, caption, icon, withCancel);
}

std::optional<std::string> LastFolderPrompter::chooseOpenFile(const ui::FileRequest& request) {
    std::optional<std::string> chosen = inner_.chooseOpenFile(startingInLastFolder(request));
    keepFolderOf(chosen);
    return chosen;
}

std::optional<std::string> LastFolderPrompter::chooseSaveFile(const ui::FileRequest& request) {
    std::optional<std::string> chosen = inner_.chooseSaveFile(startingInLastFolder(request));
    keepFolderOf(chosen);
    return chosen;
}

ui::FileRequest LastFolderPrompter::startingInLastFolder(const ui::FileRequest& request) const {
    ui::FileRequest r = request;
    // A start folder the caller set wins over the remembered one.
    if (r.startFolder.empty()) {
        const QString last = settings_.lastFolder();
        // A folder that was removed since would open the dialog somewhere arbitrary.
        if (!last.isEmpty() && QFileInfo(last).isDir())
            r.startFolder = QFile::encodeName(last).toStdString();
    }
    return r;
}

void LastFolderPrompter::keepFolderOf(const std::optional<std::string>& chosen) {
    // A cancelled dialog leaves the remembered folder as it was.
    if (!chosen || chosen->empty()) return;
    // The name is decoded here as encodeName encodes it above. For /home/a/x.atx the folder kept
    // is /home/a.
    const QFileInfo file(QFile::decodeName(chosen->c_str()));
    settings_.setLastFolder(QDir::cleanPath(file.absolutePath()));
}

}  // namespace kesta::shell
