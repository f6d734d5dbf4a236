#pragma once
// How a file request of the core becomes the settings of a Qt file dialog, and which dialog
// is shown. Kept apart from the dialog so that tests can check the rules without opening one.

#include <QString>
#include <QStringList>

#include "ui/Prompter.h"

namespace kesta::ui {

// The switch that keeps Qt's own file dialog in place of the desktop's: the environment
// variable KESTA_QT_FILE_DIALOG set to anything but empty or "0". The tests and the
// screenshots set it, so that every run shows the same dialog. Read here and nowhere else.
bool useQtFileDialog();

// Before the QApplication is made: unless the user chose a platform theme or the switch above
// is on, the desktop portal's theme, which shows the portal's file dialog where
// xdg-desktop-portal runs and hands everything else (the dialogs too where no portal runs) to
// the desktop's own theme. Nothing changes when that theme is not installed. Returns true
// when it chose the theme; call forgetThemeChoice() once the QApplication stands, so that the
// programs we start do not inherit the choice.
bool preferPortalDialogs();
void forgetThemeChoice();

// A filter as a Linux dialog shows it: "Data files (*.TXT)". The core's texts write the
// pattern in braces ("Data files {*.TXT}"), where Qt wants it in brackets, from which it also
// takes the patterns; a text without either gets its pattern appended. "*.*" (every name
// with a dot) becomes "*", which is what "All files" means here.
QString qtNameFilter(const FileFilter& filter);
QStringList qtNameFilters(const FileRequest& request);

// A saved name without an extension gets `extension` ("TXT": "data" becomes "data.TXT"),
// as Qt's own dialog does; a name with a dot in it, or an empty extension, stays.
QString withDefaultExtension(const QString& path, const QString& extension);

}  // namespace kesta::ui
