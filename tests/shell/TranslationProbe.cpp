// Prints what a user of the generator reads in a few places, after loading the catalogues
// the way the program does (from the environment's locale): the context menu's first entry,
// the sheet's first tab, a standard button of Qt's own, a message of the core and the first
// row of the terminal's screen, and where it found the user guide. The translation and help
// tests run it under chosen environments and from chosen folders.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "editor/EditorSheet.h"
#include "link/Clock.h"
#include "link/DownloadProtocol.h"
#include "shell/MainWindow.h"
#include "shell/TransferCommands.h"
#include "template/ApplicationTemplate.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/qt/CoreText.h"
#include "ui/qt/HelpWindow.h"
#include "ui/qt/Translations.h"

namespace {

struct NoTransfers : kesta::shell::TransferCommands {
    void downloadProgram(bool) override {}
    void downloadLookupFile(bool) override {}
    void receiveData(bool) override {}
};

void print(const char* what, const QString& text) {
    std::printf("%s=%s\n", what, text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    print("language", kesta::ui::installTranslations(app));

    kesta::TemplateStore store;
    kesta::test::ScriptedPrompter prompter;
    NoTransfers transfers;
    kesta::link::VirtualClock clock;
    kesta::shell::MainWindow window(store, prompter, transfers, clock);
    print("menu", window.contextMenu().actions().at(0)->text());

    kesta::editor::SheetContext context{store, window.simulator().utilityRows()};
    kesta::editor::EditorSheet sheet(context);
    print("tab", sheet.tabs()->tabText(0));

    QDialogButtonBox box(QDialogButtonBox::Cancel);
    print("cancel", box.button(QDialogButtonBox::Cancel)->text());
    print("message", kesta::ui::coreText(kesta::link::kTerminalNotReady));
    const std::string_view lcd = window.simulator().lcd().row(1);
    print("lcd", QString::fromLatin1(lcd.data(), static_cast<qsizetype>(lcd.size())));
    print("guide", kesta::ui::guidePath());
    return 0;
}
