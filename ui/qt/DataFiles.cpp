#include "ui/qt/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace kesta::ui {
namespace {

// A program inside the build folder it was built in is a program under test or under
// development: it reads what the tree holds now, not what an older install left.
bool runsFromBuildFolder() {
    const QString build = QDir::cleanPath(QStringLiteral(KESTA_BINARY_DIR));
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    return program == build || program.startsWith(build + QLatin1Char('/'));
}

QStringList candidates(const DataFile& file) {
    QStringList out;
    if (runsFromBuildFolder()) {
        if (!file.inBuild.isEmpty()) out << QStringLiteral(KESTA_BINARY_DIR "/") + file.inBuild;
        if (!file.inSource.isEmpty()) out << QStringLiteral(KESTA_SOURCE_DIR "/") + file.inSource;
    }
    // bin/../share of the program as it lies, then of the prefix it was built for.
    out << QCoreApplication::applicationDirPath() +
               QStringLiteral("/" KESTA_DATAROOT_FROM_BIN "/") + file.installed;
    out << QStringLiteral(KESTA_DATAROOT_DIR "/") + file.installed;
    // $XDG_DATA_HOME, then $XDG_DATA_DIRS (/usr/local/share, /usr/share).
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out << folder + QLatin1Char('/') + file.installed;
    return out;
}

}  // namespace

QString findDataFile(const DataFile& file) {
    for (const QString& path : candidates(file))
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    return {};
}

}  // namespace kesta::ui
