/*
 * Reads and writes the desktop programs' settings through one QSettings object. The getters look
 * their key up at the time of the call, so no copy of a value lives in this class that could fall
 * behind the store. The setters write their keys and then sync, which puts the change into the
 * file and picks up what another process wrote there. Paths of designs pass through absolute()
 * before they are compared.
 */
#include "ui/qt/AppSettings.h"

#include <QDir>
#include <QFileInfo>

namespace kesta::ui {
namespace {

// The part before the slash is the section in the file. A renamed key leaves the values users
// already have under the old name unread.
const QString kLastFolderKey = QStringLiteral("files/lastFolder");
const QString kRecentKey = QStringLiteral("files/recent");
const QString kWindowScreenKey = QStringLiteral("window/screen");
const QString kWindowPositionKey = QStringLiteral("window/position");
const QString kFindingsShownKey = QStringLiteral("editor/findingsShown");
// dataColumns/PATTERN/names and dataColumns/PATTERN/numeric.
const QString kDataColumnsGroup = QStringLiteral("dataColumns/");

// Works on the text of the path: "/a/b/../c.ATX" becomes "/a/c.ATX", and a relative path is taken
// from the current folder. Symbolic links are not resolved, so two links to one file count as two
// designs.
QString absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

// Organisation and application are both "kesta", so that tablink, whose application name
// differs, reads and writes the same ~/.config/kesta/kesta.conf.
AppSettings::AppSettings()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("kesta"), QStringLiteral("kesta"))) {}

AppSettings::AppSettings(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

AppSettings::~AppSettings() = default;

QString AppSettings::filePath() const {
    return settings_->fileName();
}

QString AppSettings::lastFolder() const {
    return settings_->value(kLastFolderKey).toString();
}

void AppSettings::setLastFolder(const QString& folder) {
    settings_->setValue(kLastFolderKey, folder);
    settings_->sync();
}

QStringList AppSettings::recentFiles() const {
    QStringList list = settings_->value(kRecentKey).toStringList();
    // A null QString equals an empty one, so this drops every blank entry.
    list.removeAll(QString());
    if (list.size() > kMaxRecentFiles) list = list.mid(0, kMaxRecentFiles);
    return list;
}

void AppSettings::noteDesign(const QString& path) {
    if (path.isEmpty()) return;
    const QString full = absolute(path);
    // Both keys are set before the one sync, so list and folder reach the file together.
    settings_->setValue(kRecentKey, withRecentFile(recentFiles(), full));
    settings_->setValue(kLastFolderKey, QFileInfo(full).absolutePath());
    settings_->sync();
}

void AppSettings::forgetRecentFile(const QString& path) {
    const QString full = absolute(path);
    QStringList list = recentFiles();
    // The stored entry is made absolute too, since withRecentFile() carries older entries over as
    // they were written.
    list.removeIf([&](const QString& p) { return absolute(p) == full; });
    settings_->setValue(kRecentKey, list);
    settings_->sync();
}

QStringList AppSettings::withRecentFile(const QStringList& list, const QString& path) {
    const QString full = absolute(path);
    // The new path counts towards the limit of 8: after eight other designs, it and the first
    // seven of them stay and the eighth falls out. If it was already among the eight, the other
    // seven all stay.
    QStringList out{full};
    for (const QString& p : list) {
        if (out.size() == kMaxRecentFiles) break;
        if (!p.isEmpty() && absolute(p) != full) out.push_back(p);
    }
    return out;
}

AppSettings::DataColumns AppSettings::dataColumns(const QString& pattern) const {
    const QString key = kDataColumnsGroup + pattern;
    DataColumns columns;
    columns.names = settings_->value(key + QStringLiteral("/names")).toStringList();
    for (const QVariant& v : settings_->value(key + QStringLiteral("/numeric")).toList()) {
        bool ok = false;
        const int column = v.toInt(&ok);
        // Entries that are no number or are negative are skipped: "2", "x", "-1" gives just column
        // 2.
        if (ok && column >= 0) columns.numeric.push_back(column);
    }
    return columns;
}

void AppSettings::setDataColumns(const QString& pattern, const DataColumns& columns) {
    const QString key = kDataColumnsGroup + pattern;
    // Written as a list of variants because dataColumns() reads it back with toList().
    QVariantList numeric;
    for (int column : columns.numeric) numeric.push_back(column);
    settings_->setValue(key + QStringLiteral("/names"), columns.names);
    settings_->setValue(key + QStringLiteral("/numeric"), numeric);
    settings_->sync();
}

AppSettings::WindowPlace AppSettings::windowPlace() const {
    const QPoint position = settings_->value(kWindowPositionKey).toPoint();
    const QString screen = settings_->value(kWindowScreenKey).toString();
    // A missing position reads as (0, 0), which is also a real corner, so contains() has to tell
    // the two apart.
    if (screen.isEmpty() || !settings_->contains(kWindowPositionKey)) return {};
    return {screen, position};
}

void AppSettings::setWindowPlace(const WindowPlace& place) {
    settings_->setValue(kWindowScreenKey, place.screen);
    settings_->setValue(kWindowPositionKey, place.position);
    settings_->sync();
}

bool AppSettings::findingsShown() const {
    return settings_->value(kFindingsShownKey, true).toBool();
}

void AppSettings::setFindingsShown(bool shown) {
    settings_->setValue(kFindingsShownKey, shown);
    settings_->sync();
}

bool AppSettings::sync() {
    // The status is asked after the sync, since the write itself may be what fails.
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

}  // namespace kesta::ui
