#pragma once
// The settings kept between runs, in one file of the user's configuration folder:
// $XDG_CONFIG_HOME/kesta/kesta.conf (by default ~/.config/kesta/kesta.conf), shared by
// kesta and tablink. Each value has its key here and nowhere else; the core gets plain
// values from these accessors. QSettings replaces the file in one step when it writes.

#include <QList>
#include <QPoint>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

namespace kesta::ui {

class AppSettings {
public:
    static constexpr int kMaxRecentFiles = 8;

    // The user's settings file.
    AppSettings();
    // A settings file at `filePath` (tests, or a program that is told where).
    explicit AppSettings(const QString& filePath);
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    QString filePath() const;

    // The folder Open and Save As start in; empty before the first design was opened or saved.
    QString lastFolder() const;
    void setLastFolder(const QString& folder);

    // The designs opened or saved last, newest first, at most kMaxRecentFiles.
    QStringList recentFiles() const;
    // A design was opened or saved under `path`: it heads the recent list (once) and its
    // folder becomes the last folder.
    void noteDesign(const QString& path);
    // Drops `path` from the recent list (a design that can no longer be read).
    void forgetRecentFile(const QString& path);

    // The list after `path` was opened or saved: `path` first, an earlier entry for the same
    // file dropped, cut to kMaxRecentFiles. Paths compare after making them absolute.
    static QStringList withRecentFile(const QStringList& list, const QString& path);

    // Where the generator's window stood when it last closed: the name of its screen and its
    // top-left corner there. Empty screen name: nothing is kept.
    struct WindowPlace {
        QString screen;
        QPoint position;
    };
    WindowPlace windowPlace() const;
    void setWindowPlace(const WindowPlace& place);

    // Whether the editing sheet shows its findings panel open (it does until told otherwise).
    bool findingsShown() const;
    void setFindingsShown(bool shown);

    // The data viewer's column names and numeric marks for the data files whose names match
    // `pattern` (dataFilePattern in viewer/): names in column order (empty: the default
    // title), numeric columns by index from 0.
    struct DataColumns {
        QStringList names;
        QList<int> numeric;
    };
    DataColumns dataColumns(const QString& pattern) const;
    void setDataColumns(const QString& pattern, const DataColumns& columns);

    // Writes what changed to the file now; false when it could not be written.
    bool sync();

    // The underlying store, for a group of values kept by another part of the program.
    QSettings& store() { return *settings_; }

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace kesta::ui
