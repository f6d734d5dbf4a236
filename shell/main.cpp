// kesta: the generator. One window, one design, one thread.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <memory>

#include "link/Clock.h"
#include "link/PosixSerialPort.h"
#include "shell/KestaArguments.h"
#include "shell/LinkTransfers.h"
#include "shell/MainWindow.h"
#include "shell/StoreFeeding.h"
#include "shell/WindowPlacement.h"
#include "template/ApplicationTemplate.h"
#include "data/ReceiveArchive.h"
#include "template/Version.h"
#include "ui/qt/FileDialogRules.h"
#include "ui/qt/FileOpener.h"
#include "ui/qt/PortSettings.h"
#include "ui/qt/QtProgress.h"
#include "ui/qt/QtPrompter.h"
#include "ui/qt/Translations.h"
#include "viewer/DataViewers.h"

namespace {

bool named(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// SIGTERM (a logout) ends the run; a receive in progress first ends as a time-out would,
// keeping the records it took. The handler also writes a byte to a pipe that the event loop
// watches, so that an idle window hears of it without a timer that polls the flag.
volatile std::sig_atomic_t terminationAsked = 0;
int terminationPipe[2] = {-1, -1};

extern "C" void onTerminate(int) {
    terminationAsked = 1;
    const char byte = 1;
    if (terminationPipe[1] >= 0) (void)!::write(terminationPipe[1], &byte, 1);
}

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fputs(bytes.constData(), to);
    if (!bytes.endsWith('\n')) std::fputc('\n', to);
}

}  // namespace

int main(int argc, char** argv) {
    // Without any display, --help and --version still answer (on the offscreen platform);
    // the window itself then has nowhere to go.
    const bool noDisplay =
        !named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("QT_QPA_PLATFORM");
    if (noDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");

    // The desktop's file dialogs, through its portal where one runs.
    kesta::ui::preferPortalDialogs();
    // On X11 the windows' pixels go through the connection, not shared memory: the idle face
    // repaints a few LCD cells at each blink of the clock's colon, and before it paints into
    // shared memory again Qt waits for the X server's answer that it has read it, a round trip
    // that wakes the program three times more per blink. The windows are small; a user's own
    // setting of the variable is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    kesta::ui::forgetThemeChoice();
    QApplication::setApplicationName(QStringLiteral("kesta"));
    QApplication::setApplicationVersion(
        QLatin1String(kesta::kVersion.data(), qsizetype(kesta::kVersion.size())));
    QApplication::setDesktopFileName(QStringLiteral("org.kesta.kesta"));

    const kesta::shell::KestaArguments arguments =
        kesta::shell::readKestaArguments(QApplication::arguments());
    switch (arguments.action) {
        case kesta::shell::KestaArguments::Help:
        case kesta::shell::KestaArguments::Version: print(stdout, arguments.text); return 0;
        case kesta::shell::KestaArguments::UsageError:
            print(stderr, QStringLiteral("kesta: ") + arguments.text);
            print(stderr, QStringLiteral("Try 'kesta --help' for more information."));
            return 2;
        case kesta::shell::KestaArguments::Run: break;
    }
    if (noDisplay) {
        print(stderr, QStringLiteral("kesta: there is no display to show the window on "
                                     "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                                     "kesta-cli works without one: kesta-cli --help"));
        return 1;
    }

    // The window in the user's language; --help and the console's lines above stay English,
    // as kesta-cli's do (scripts and help2man read them).
    kesta::ui::installTranslations(app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kesta/kesta.png")));
    // The window stays while a dialog or the progress window closes.
    QApplication::setQuitOnLastWindowClosed(true);

    kesta::TemplateStore store;
    kesta::ui::QtPrompter prompter;
    kesta::ui::QtProgress progress;
    kesta::ui::DesktopFileOpener opener;
    // Received data opens in the data viewer, which offers the text viewer in its turn.
    kesta::viewer::DataViewers viewers(store.data, prompter, opener,
                                       kesta::data::defaultArchiveFolder());
    kesta::link::PosixSerialPort port;
    kesta::link::Clock& clock = kesta::link::systemClock();
    kesta::shell::LinkTransfers transfers(store, port, clock, prompter, progress, viewers);

    transfers.setStopRequested([] { return terminationAsked != 0; });
    std::unique_ptr<QSocketNotifier> terminationWatch;
    if (::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        terminationWatch =
            std::make_unique<QSocketNotifier>(terminationPipe[0], QSocketNotifier::Read);
        QObject::connect(terminationWatch.get(), &QSocketNotifier::activated,
                         [] { QApplication::quit(); });
    }
    std::signal(SIGTERM, onTerminate);

    // The first window opens where it stood last; another one running beside it, offset.
    const kesta::shell::WindowSlot slot;
    kesta::shell::MainWindow window(store, prompter, transfers, clock);
    kesta::shell::placeWindow(window, window.settings(), slot.number());
    transfers.setPortChoices([&window] { return kesta::ui::readPortChoices(window.settings()); });
    // The records store is fed from the archive: now for what it lacks, then after every
    // receive, never while one runs.
    kesta::shell::StoreFeeding storeFeeding(
        store, prompter,
        [&window] { return kesta::ui::readPortChoices(window.settings()).storeUri; },
        kesta::data::defaultArchiveFolder());
    transfers.setArchived([&storeFeeding](const std::string& archived,
                                          const kesta::link::TransferTarget& target,
                                          const std::optional<kesta::link::LocalTime>& began) {
        storeFeeding.afterReceive(archived, target, began);
    });
    window.setDataFileViewer([&viewers] { viewers.chooseAndOpen(); });
    window.setRecordsViewer([&viewers] { viewers.openRecords(); });
    viewers.setStoreUri(
        [&window] { return kesta::ui::readPortChoices(window.settings()).storeUri; });
    prompter.setOwner(&window);
    progress.setOwner(&window);
    window.show();
    // The design named on the command line opens as Open opens one, its messages over the
    // window, and the simulator shows it from the main menu.
    if (!arguments.file.isEmpty()) window.openFile(arguments.file);
    storeFeeding.catchUp();
    const int exitCode = QApplication::exec();
    if (slot.first()) kesta::shell::keepWindowPlace(window, window.settings());
    return exitCode;
}
