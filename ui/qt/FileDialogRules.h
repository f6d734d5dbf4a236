#pragma once
// How a file request of the core becomes the settings of a Qt file dialog. Kept apart from
// the dialog so that tests can check the rules without opening one.

#include <QString>
#include <QStringList>

#include "ui/Prompter.h"

namespace kesta::ui {

// A Qt name filter shows its text as given and takes its patterns from a trailing
// "(patterns)". A description that already ends with its pattern in brackets is used as it
// stands ("Application Template Files (*.ATX)"); any other gets the pattern appended
// ("Lookup data files {*.TXT}" becomes "Lookup data files {*.TXT} (*.TXT)").
QString qtNameFilter(const FileFilter& filter);
QStringList qtNameFilters(const FileRequest& request);

}  // namespace kesta::ui
