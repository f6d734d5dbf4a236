#pragma once
// The About box: the program's name and version, the design's file name and whether it has
// unsaved changes, and OK.

#include <QDialog>

namespace kesta::shell {

inline constexpr const char* kProgramName = "T20 Application Generator";

class AboutBox : public QDialog {
    Q_OBJECT

public:
    // `fileName` is the design's file, empty for one never saved.
    AboutBox(const QString& fileName, bool modified, QWidget* parent = nullptr);

    // The two lines about the design.
    static QString designLine(const QString& fileName);
    static QString changesLine(bool modified);
};

}  // namespace kesta::shell
