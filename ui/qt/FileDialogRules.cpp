/*
 * Turns the core's filters and file names into the form Qt's file dialogs take, and picks the
 * platform theme through an environment variable. The theme choice is a pair of calls that share
 * one flag: preferPortalDialogs() sets the variable before Qt reads it, and forgetThemeChoice()
 * removes it only when that flag is set, so a value the user gave is left alone.
 */
#include "ui/qt/FileDialogRules.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include "ui/qt/CoreText.h"

namespace kesta::ui {
namespace {

constexpr char kThemeVariable[] = "QT_QPA_PLATFORMTHEME";
constexpr char kPortalTheme[] = "xdgdesktopportal";
bool themeChosenHere = false;

QString linuxPattern(const QString& pattern) {
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

}  // namespace

bool useQtFileDialog() {
    const QByteArray value = qgetenv("KESTA_QT_FILE_DIALOG");
    return !value.isEmpty() && value != "0";
}

bool preferPortalDialogs() {
    if (useQtFileDialog() || !qEnvironmentVariableIsEmpty(kThemeVariable)) return false;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platformthemes/libqxdgdesktopportal.so");
    if (!QFileInfo::exists(plugin)) return false;
    qputenv(kThemeVariable, kPortalTheme);
    themeChosenHere = true;
    return true;
}

void forgetThemeChoice() {
    if (themeChosenHere) qunsetenv(kThemeVariable);
    themeChosenHere = false;
}

QString qtNameFilter(const FileFilter& filter) {
    QString description = coreText(filter.description);
    const QString pattern = QString::fromStdString(filter.pattern);
    // A matching ending is cut off and written anew, with the space before it kept: "All files
    // (*.*)" with the pattern "*.*" becomes "All files (*)".
    for (const auto& [open, close] : {std::pair{'{', '}'}, std::pair{'(', ')'}}) {
        const QString written = QLatin1Char(open) + pattern + QLatin1Char(close);
        if (!description.endsWith(written)) continue;
        description.chop(written.size());
        return description + QLatin1Char('(') + linuxPattern(pattern) + QLatin1Char(')');
    }
    return description + QStringLiteral(" (") + linuxPattern(pattern) + QLatin1Char(')');
}

QStringList qtNameFilters(const FileRequest& request) {
    QStringList out;
    for (const auto& f : request.filters) out << qtNameFilter(f);
    return out;
}

QString withDefaultExtension(const QString& path, const QString& extension) {
    if (extension.isEmpty() || path.isEmpty()) return path;
    const QFileInfo info(path);
    // Only the last part of the path is searched for a dot, so "/a.b/data" still gets its
    // extension.
    if (info.fileName().contains(QLatin1Char('.')) || info.isDir()) return path;
    return path + QLatin1Char('.') + extension;
}

}  // namespace kesta::ui
