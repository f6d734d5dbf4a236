/*
 * Loads the program's own catalogue first and then Qt's for the language that catalogue reports,
 * so both speak the same language or neither is installed.
 */
#include "ui/qt/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "ui/qt/DataFiles.h"

namespace kesta::ui {

QString installTranslations(QCoreApplication& app, const QLocale& locale) {
    const QString folder =
        findDataFile({QStringLiteral("kesta/translations"), QStringLiteral("translations"), {}});
    if (folder.isEmpty()) return {};
    auto* own = new QTranslator(&app);
    // The user's languages in order (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), each also without
    // its country: de_AT finds kesta_de.
    if (!own->load(locale, QStringLiteral("kesta"), QStringLiteral("_"), folder)) {
        // Without a catalogue of our own the function ends here, before Qt's is tried.
        delete own;
        return {};
    }
    QCoreApplication::installTranslator(own);
    // The catalogue's own language, not the requested locale, picks Qt's texts. If Qt has none,
    // ours stays installed alone.
    const QString language = own->language();
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return language;
}

}  // namespace kesta::ui
