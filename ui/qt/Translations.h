#pragma once
// The desktop programs in the user's language: the catalogue of that language (the program's
// own texts and the core's messages), and Qt's own for the same language (the standard
// buttons, the file dialog). A language without a catalogue of ours, and the C locale, keep
// every text as it is written in the sources: Qt's catalogue alone would turn "Cancel" into
// another language beside our English.

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace kesta::ui {

// Installs the catalogues for `locale` into `app` (they live as long as it); returns the
// language installed ("de"), or an empty string when the texts stay as written.
QString installTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace kesta::ui
