/*
 * Decodes a path from the file system's encoding and passes it on as a URL.
 */
#include "ui/qt/FileOpener.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace kesta::ui {

bool DesktopFileOpener::openFile(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
}

}  // namespace kesta::ui
