// The windows in the user's language: the German catalogue under a German locale, every text
// as written under C and under a language that has no catalogue, and what the terminal shows
// (its screen, its pages) never translated.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTranslator>
#include <cstdlib>
#include <optional>

#include "editor/EditorSheet.h"
#include "editor/PageEditorDialog.h"
#include "link/DataReceive.h"
#include "link/DownloadProtocol.h"
#include "link/PortMessages.h"
#include "shell/ContextMenu.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ShownText.h"
#include "ui/qt/CoreText.h"
#include "ui/qt/Translations.h"

namespace kesta::test {
namespace {

// The catalogues for `locale`, as the program installs them, for the life of the object.
class Translations {
public:
    // Needs a running QApplication. The returned language is kept for the tests, which expect an
    // empty string when no catalogue fits the locale.
    explicit Translations(const QLocale& locale)
        : language(ui::installTranslations(*qApp, locale)) {}
    // Finds the translators as children of the application, so one without that parent would stay
    // installed. findChildren() returns a list of its own, which is why deleting children inside
    // the loop does not disturb it.
    ~Translations() {
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    const QString language;
};

// The button's text comes from Qt and not from this program, so it shows whether Qt's own
// catalogue is in use. The box is made anew on each call, under the translators installed at that
// moment.
QString cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Gathers the visible texts in one snapshot, so that the same look() can be taken with and without
// catalogues and the results compared field by field.
class TranslatedWindows : public ShellTest {
protected:
    // What the person reads in the context menu, the sheet and a page editor.
    struct Seen {
        QStringList menu;
        QStringList tabs;
        QString sheetTitle;
        QString dataTypeHeading;
        QString firstDataType;
        QString pageTitle;
        // Comes from the design and not from the catalogue. It fills the page's 20 columns: "5.
        // Set Date & Time" is 18 characters, followed by two spaces.
        QString utilityRow5;
    };
    // Windows made after the catalogues are in, as the program makes them.
    Seen look() {
        Seen s;
        // A new window is needed because the fixture's own was built before the test installed its
        // catalogues.
        RecordingWindow fresh(store, prompter, transfers, clock);
        // Separators are left out, so positions in menu count the readable entries only.
        for (QAction* a : fresh.contextMenu().actions())
            if (!a->isSeparator()) s.menu << a->text();
        editor::SheetContext context{store, simulator().utilityRows()};
        editor::EditorSheet sheet(context);
        for (int i = 0; i < sheet.tabs()->count(); ++i) s.tabs << sheet.tabs()->tabText(i);
        s.sheetTitle = sheet.windowTitle();
        // The heading above the form's first data type, as shown (the sheet gives it a letter).
        auto* dataType = sheet.findChild<QComboBox*>(QStringLiteral("dataType1"));
        // The heading is found by its place: indexOf() is -1 for every grid that does not hold the
        // combo box, and in the one that does, the heading sits in row 0, column 1.
        for (QGridLayout* grid : sheet.findChildren<QGridLayout*>())
            if (grid->indexOf(dataType) >= 0)
                s.dataTypeHeading = shownText(grid->itemAtPosition(0, 1)->widget());
        // Index 1 is the entry that reads "Text"; index 0 is not the one wanted here.
        s.firstDataType = sheet.findChild<QComboBox*>(QStringLiteral("dataType1"))->itemText(1);
        editor::PageEditorDialog page(store.data, PageId::UtilityMenu);
        page.show();
        s.pageTitle = page.windowTitle();
        s.utilityRow5 = shownText(page.findChild<QLabel*>(QStringLiteral("label5")));
        return s;
    }
};

TEST_F(TranslatedWindows, AGermanLocaleShowsTheGermanCatalogueAndQtsOwn) {
    // Must live until the end of the test, as its destructor takes the catalogues out again and so
    // leaves the next test with the source texts.
    const Translations de(QLocale(QStringLiteral("de_DE")));
    // Only the start is checked, so both "de" and a longer name such as "de_DE" pass.
    EXPECT_TRUE(de.language.startsWith(QLatin1String("de"))) << de.language.toStdString();
    const Seen s = look();
    EXPECT_EQ(s.menu.at(0), QStringLiteral("&Neu\tStrg+N"));
    // Position 2 in the list without separators.
    EXPECT_EQ(s.menu.at(2), QStringLiteral("Zuletzt &geöffnet"));
    // Each entry keeps a letter of its own.
    QSet<QKeySequence> letters;
    // mnemonic() turns the letter after & into a key: "&Neu" gives Alt+N. Entries without a letter
    // give an empty sequence and are skipped, or two of them would count as a clash.
    for (const QString& entry : s.menu) {
        const QKeySequence letter = QKeySequence::mnemonic(entry);
        if (letter.isEmpty()) continue;
        EXPECT_FALSE(letters.contains(letter)) << entry.toStdString();
        letters.insert(letter);
    }
    EXPECT_EQ(s.tabs, (QStringList{"Formular", "Menü", "Nachschlagen", "Barcode", "Einstellungen",
                                   "Start"}));
    EXPECT_EQ(s.sheetTitle, QStringLiteral("Anwendungsvorlage"));
    EXPECT_EQ(s.dataTypeHeading, QStringLiteral("Datentyp"));
    EXPECT_EQ(s.firstDataType, QStringLiteral("Text"));
    EXPECT_EQ(s.pageTitle, QStringLiteral("Dienstprogramm-Menü (8x20)"));
    // The page's rows are what the terminal shows: as the design holds them.
    EXPECT_EQ(s.utilityRow5, QStringLiteral("5. Set Date & Time  "));
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));  // qtbase_de

    // The core's messages: each catalogued line translated, names and reasons as they are.
    const struct {
        // The message as the core delivers it, with paths and counts already filled in. coreText()
        // has to recognise the sentence around them and carry them over: "12 records received"
        // becomes "12 Datensätze empfangen", and the & in "R&D.ATX" must survive. Counts of 1 and
        // 2 are both listed because German words the two cases differently.
        std::string core;
        QString shown;
    } messages[] = {
        {std::string(link::kTerminalNotReady), "Das Terminal ist nicht bereit!"},
        {std::string(link::kCantOpenComPort) + "\nCOM2 (/dev/ttyUSB0): permission denied",
         "Der COM-Anschluss kann nicht geöffnet werden!\nCOM2 (/dev/ttyUSB0): permission denied"},
        {"Cannot open /d/R&D.ATX:\nNo such file",
         "/d/R&D.ATX kann nicht geöffnet werden:\nNo such file"},
        {"/d/a.ATX already exists.\nDo you want to replace it?",
         "/d/a.ATX ist bereits vorhanden.\nMöchten Sie die Datei ersetzen?"},
        {"Done : 12 records received.\nView the received data?",
         "Fertig : 12 Datensätze empfangen.\nDie empfangenen Daten anzeigen?"},
        {"Can't write the received data!\n/d/a.TXT: no space left\nThe 5 records received are kept "
         "in /d/a.TXT.partial",
         "Die empfangenen Daten können nicht geschrieben werden!\n/d/a.TXT: no space left\nDie 5 "
         "empfangenen Datensätze sind aufbewahrt in /d/a.TXT.partial"},
        {link::setAsideMessage(1, "/d/a.TXT.unconfirmed"),
         "1 Datensatz wurde beiseitegelegt in /d/a.TXT.unconfirmed: sein \"ACK\" hat das Terminal "
         "möglicherweise nicht erreicht.\nDas Terminal sendet ihn vielleicht erneut; wenn nicht, "
         "gehört er hinter die anderen Datensätze."},
        {link::setAsideMessage(2, "/d/a.TXT.unconfirmed"),
         "2 Datensätze wurden beiseitegelegt in /d/a.TXT.unconfirmed: ihr \"ACK\" hat das "
         "Terminal möglicherweise nicht erreicht.\nDas Terminal sendet sie vielleicht erneut; "
         "wenn nicht, gehören sie hinter die anderen Datensätze."},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.core);
        EXPECT_EQ(ui::coreText(m.core), m.shown);
    }
}

TEST_F(TranslatedWindows, UnderCAndWithoutACatalogueEveryTextStaysAsWritten) {
    // Must be taken before any Translations object exists, since it is the reference for every
    // locale below.
    const Seen english = look();  // nothing installed: the texts of the sources
    // Stops here if a catalogue is already active, because the comparisons would then prove
    // nothing.
    ASSERT_EQ(english.menu.at(0), QStringLiteral("&New\tCtrl+N"));
    for (const char* name : {"C", "fr_FR", "en_US", "pt_BR"}) {
        SCOPED_TRACE(name);
        // Made and destroyed on each pass, so one locale leaves nothing behind for the next.
        const Translations none(QLocale(QString::fromLatin1(name)));
        EXPECT_TRUE(none.language.isEmpty());
        const Seen s = look();
        EXPECT_EQ(s.menu, english.menu);
        EXPECT_EQ(s.tabs, english.tabs);
        EXPECT_EQ(s.sheetTitle, QStringLiteral("Application Template"));
        EXPECT_EQ(s.dataTypeHeading, QStringLiteral("Data type"));
        EXPECT_EQ(s.pageTitle, QStringLiteral("Utility menu (8x20)"));
        // Qt's own catalogue is not taken alone: no French "Annuler" beside English texts.
        EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
        // Two lines, so that the port line is checked as well: without a catalogue the message
        // must come back character for character.
        const std::string message = std::string(link::kCantOpenComPort) + "\nCOM1 (/dev/ttyS0)";
        EXPECT_EQ(ui::coreText(message).toStdString(), message);
    }
    // Ties the reference itself to the source table. Separators are dropped here as in look(), so
    // equal positions mean the same entry.
    std::vector<std::string> entries;
    for (const shell::MenuEntry& e : shell::contextMenuEntries())
        if (e.kind != shell::MenuEntry::Separator) entries.emplace_back(e.text);
    // The loop below uses one index for both lists, so their lengths must agree first.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(english.menu.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(english.menu.at(static_cast<qsizetype>(i)).toStdString(), entries[i]);
}

// The line that names the port and what to check, made by the core with the port inside:
// every form of it is translated, the port as it is, the system's reason too.
TEST(Translations, EveryPortLineOfTheCoreIsTranslated) {
    // The port line is expected to name both values together, as "COM2 (/dev/ttyUSB0)".
    link::TransferTarget target;
    target.device = "/dev/ttyUSB0";
    target.portName = "COM2";
    target.speedIndex = 3;
    const std::string gone = "/dev/ttyUSB0: the port went away (adapter unplugged?)";
    // Each case is a headline and the reason that may follow it; an empty rest means that the
    // headline stands alone. The reasons include ones with variable parts, such as a process
    // number or a line length, which no fixed catalogue text could match as a whole.
    const struct {
        std::string_view first;
        std::string rest;
    } cases[] = {
        {link::kCantOpenComPort, "/dev/ttyUSB0: no such device"},
        {link::kCantOpenComPort, "/dev/ttyUSB0: permission denied"},
        {link::kCantOpenComPort, "/dev/ttyUSB0: in use by another program"},
        {link::kCantOpenComPort, "/dev/ttyUSB0: not a serial port"},
        {link::kCantOpenComPort, "/dev/ttyUSB0: input/output error"},
        {link::kCantOpenComPort, ""},
        {link::kCantOpenComPort, "/dev/ttyUSB0: in use by process 4242 (minicom)"},
        {link::kTerminalNotReady, ""},
        {link::kTerminalNotReady, gone},
        {link::kErrorOnDownloading, ""},
        {link::kErrorOnDownloading, gone},
        {link::kErrorOnDownloading, "Line 3 has 300 characters"},
        {link::kMemoryFull, ""},
        {"Failed to set IR device!", ""},
        {"Failed to set IR device!", gone},
        {"Failed to set communication state", ""},
        {link::kTimeOut, ""},
        {link::kFailedToConnect, ""},
        {"Connection lost!", ""},
    };
    const Translations de(QLocale(QStringLiteral("de_DE")));
    for (const auto& c : cases) {
        std::string message(c.first);
        // The line break is added only with a reason, as an empty one would otherwise leave a
        // blank line in the message.
        if (!c.rest.empty()) message += "\n" + c.rest;
        const std::string english = link::withPortLine(message, target);
        SCOPED_TRACE(english);
        const QStringList in = QString::fromStdString(english).split(QLatin1Char('\n'));
        const QStringList shown = ui::coreText(english).split(QLatin1Char('\n'));
        // A translation must keep the number of lines, or the first and last lines compared below
        // would not correspond.
        ASSERT_EQ(shown.size(), in.size());
        // The headline and the port line must both differ from the English, while the port's name
        // and device stay as they are. Lines between them are not checked here.
        EXPECT_NE(shown.front(), in.front());
        EXPECT_NE(shown.back(), in.back());
        EXPECT_TRUE(shown.back().contains(QStringLiteral("COM2 (/dev/ttyUSB0)")));
    }
    // One message spelled out in full. The reason's own "/dev/ttyUSB0: permission denied" does not
    // remain as a separate line: it is joined to the port line, with the device named once and
    // advice added.
    EXPECT_EQ(
        ui::coreText(link::withPortLine(
            std::string(link::kCantOpenComPort) + "\n/dev/ttyUSB0: permission denied", target)),
        QStringLiteral("Der COM-Anschluss kann nicht geöffnet werden!\nCOM2 (/dev/ttyUSB0) "
                       "kann nicht geöffnet werden: Zugriff verweigert; fügen Sie Ihren "
                       "Benutzer der Gruppe dialout hinzu und melden Sie sich neu an."));
}

// The program's own start: the language comes from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
TEST(Translations, TheProgramTakesItsLanguageFromTheEnvironment) {
    const struct {
        const char* name;
        const char* lang;
        const char* language;  // LANGUAGE, or null for none
        bool german;
    } cases[] = {
        {"LANG=de_DE.UTF-8", "de_DE.UTF-8", nullptr, true},
        {"LANG=de_AT.UTF-8 finds de", "de_AT.UTF-8", nullptr, true},
        {"LANG=C", "C", nullptr, false},
        {"LANG=fr_FR.UTF-8 has no catalogue", "fr_FR.UTF-8", nullptr, false},
        {"LANGUAGE=de before LANG=en_US", "en_US.UTF-8", "de", true},
    };
    // These variables steer the choice of language and belong to the whole test process, so their
    // values are put back at the end.
    const char* saved[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    std::vector<std::optional<std::string>> before;
    for (const char* v : saved) {
        // The value is copied at once, because a pointer from getenv() may not outlast a later
        // setenv(). nullopt records a variable that was not set, which differs from one set to an
        // empty text.
        const char* value = std::getenv(v);
        before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Filled by the first case that runs; each case is then held against it.
    std::string english;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", c.lang, 1);
        // LANGUAGE is removed when a case has none, since one inherited from the caller would win
        // over LANG, as the last case shows: LANGUAGE=de gives German under LANG=en_US.UTF-8.
        if (c.language)
            ::setenv("LANGUAGE", c.language, 1);
        else
            ::unsetenv("LANGUAGE");
        // A new process for each case, because the probe reads its locale once at the start and
        // inherits the environment set above.
        const ProgramRun run = runProgram({KESTA_TRANSLATION_PROBE});
        ASSERT_EQ(run.status, 0) << run.err;
        // Runs from "lcd=" to the end of the output, so the guide's path, which the probe prints
        // after the screen row, is compared too.
        const std::string lcd = run.out.substr(run.out.find("lcd="));
        if (c.german) {
            // Matches "de" and longer names that begin with it, so de_AT may resolve to either.
            EXPECT_NE(run.out.find("language=de"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("menu=&Neu\tStrg+N\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("tab=Formular\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("cancel=Abbrechen\n"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("message=Das Terminal ist nicht bereit!\n"), std::string::npos);
        } else {
            // The probe's first five lines in the order it prints them. The line break straight
            // after "language=" demands an empty language, not just one other than German.
            const std::string expected =
                "language=\nmenu=&New\tCtrl+N\ntab=Form\ncancel=Cancel\n"
                "message=Terminal is not ready!\n";
            EXPECT_EQ(run.out.substr(0, expected.size()), expected);
        }
        // The terminal's screen is the same in every language.
        if (english.empty()) english = lcd;
        EXPECT_EQ(lcd, english);
    }
    // saved and before run in step, so position i holds a name and its earlier value. A variable
    // that was missing is removed again instead of being set to an empty text.
    for (std::size_t i = 0; i < std::size(saved); ++i)
        if (before[i])
            ::setenv(saved[i], before[i]->c_str(), 1);
        else
            ::unsetenv(saved[i]);
}

// Every text of the German catalogue has its translation: none unfinished, none empty.
TEST(Translations, TheGermanCatalogueIsComplete) {
    // The path is joined from two string literals when compiling, so KESTA_SOURCE_DIR must itself
    // be a quoted literal.
    QFile ts(QStringLiteral(KESTA_SOURCE_DIR "/translations/kesta_de.ts"));
    ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ts.readAll());
    // Guards the zero counts below, which an empty or cut-off file would also satisfy.
    EXPECT_GT(text.count(QLatin1String("<message>")), 300);
    EXPECT_EQ(text.count(QLatin1String("type=\"unfinished\"")), 0);
    EXPECT_EQ(text.count(QLatin1String("<translation></translation>")), 0);
    // Messages that depend on a count keep their texts in numerusform elements, so the check for
    // an empty translation above would not notice a blank one there.
    EXPECT_EQ(text.count(QLatin1String("<numerusform></numerusform>")), 0);
}

}  // namespace
}  // namespace kesta::test
