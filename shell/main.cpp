// kesta: the generator. One window, one design, one thread.

#include <QApplication>
#include <QIcon>

#include "link/Clock.h"
#include "link/PosixSerialPort.h"
#include "shell/LinkTransfers.h"
#include "shell/MainWindow.h"
#include "template/ApplicationTemplate.h"
#include "ui/qt/FileOpener.h"
#include "ui/qt/QtProgress.h"
#include "ui/qt/QtPrompter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kesta"));
    QApplication::setApplicationVersion(QStringLiteral(KESTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kesta"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kesta/kesta.png")));
    // The window stays while a dialog or the progress window closes.
    QApplication::setQuitOnLastWindowClosed(true);

    kesta::TemplateStore store;
    kesta::ui::QtPrompter prompter;
    kesta::ui::QtProgress progress;
    kesta::ui::DesktopFileOpener opener;
    kesta::link::PosixSerialPort port;
    kesta::link::Clock& clock = kesta::link::systemClock();
    kesta::shell::LinkTransfers transfers(store, port, clock, prompter, progress, opener);

    kesta::shell::MainWindow window(store, prompter, transfers, clock);
    prompter.setOwner(&window);
    progress.setOwner(&window);
    window.show();
    return QApplication::exec();
}
