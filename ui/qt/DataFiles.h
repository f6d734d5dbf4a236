#pragma once
// Where the desktop programs find the files installed beside them (the catalogues of their
// translations, the user guide and its pictures): under the install prefix (the one the
// program runs from, then the one it was built for), in the XDG data folders, and, for a
// program that runs from its build folder, in that build folder and the source tree.

#include <QString>

namespace kesta::ui {

struct DataFile {
    QString installed;  // relative to a data folder ("share"): "doc/kesta/guide.md"
    QString inBuild;    // relative to the build folder: "translations"; empty: none there
    QString inSource;   // relative to the source tree: "docs/guide.md"; empty: none there
};

// The first existing path of `file`, or an empty string.
QString findDataFile(const DataFile& file);

}  // namespace kesta::ui
