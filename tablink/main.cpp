// tablink: sends one lookup text file to the terminal and ends. A user picks the file and
// the port in two dialogs; a calling program names them on the command line and sees no
// dialog but the messages of the transfer: message boxes where a display is available,
// lines on stderr where none is. The exit status says whether the file went over.

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/ByteTrace.h"
#include "link/PosixSerialPort.h"
#include "link/TracingPort.h"
#include "tablink/ComPropertiesDlg.h"
#include "tablink/CommandLine.h"
#include "tablink/TablinkIni.h"
#include "tablink/TablinkRun.h"
#include "template/Version.h"
#include "ui/ConsoleProgress.h"
#include "ui/ConsolePrompter.h"
#include "ui/qt/InputBlocker.h"
#include "ui/qt/PortSettings.h"
#include "ui/qt/QtProgress.h"
#include "ui/qt/FileDialogRules.h"
#include "ui/qt/QtPrompter.h"
#include "ui/qt/Translations.h"

namespace {

using namespace kesta;

constexpr const char* kNoDisplay =
    "tablink: there is no display for the dialogs.\n"
    "Name the lookup file on the command line: tablink FILE[,PORT,SPEED,IR]\n"
    "  PORT 1-6 for COM1-COM6, SPEED 1-5 for 115200, 57600, 38400, 19200, 9600 bit/s,\n"
    "  IR 1 through the serial IR transceiver, 0 without it.\n";

bool named(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// The devices chosen for the COM names in the settings shared with the generator.
link::ComDeviceChoices chosenDevices() {
    ui::AppSettings settings;
    return ui::readPortChoices(settings).devices;
}

// The progress window of the desktop. Input that piled up while the transfer ran is thrown
// away when the window closes, so that a key pressed meanwhile does not answer the result.
class TablinkProgress : public ui::QtProgress {
public:
    void close() override {
        ui::QtProgress::close();
        ui::InputBlocker dropQueuedInput;
    }
};

// The port of the run, traced into `tracePath` when one is named.
struct TracedPort {
    link::PosixSerialPort device;
    link::TracingPort port{device};
    std::unique_ptr<link::ByteTrace> trace;
    std::string path;

    bool start(const std::string& tracePath) {
        if (tracePath.empty()) return true;
        auto created = link::ByteTrace::create(tracePath, link::systemClock(), "tablink");
        if (!created) {
            std::fprintf(stderr, "tablink: no byte trace: %s\n", created.reason().c_str());
            return false;
        }
        trace = std::move(*created);
        path = tracePath;
        port.setTrace(trace.get());
        return true;
    }
    ~TracedPort() {
        port.setTrace(nullptr);
        if (trace)
            if (Status s = trace->finish(); !s)
                std::fprintf(stderr, "tablink: the byte trace %s could not be written: %s\n",
                             path.c_str(), s.reason().c_str());
    }
};

int runOnConsole(const tablink::CommandLine& commandLine, const std::string& tracePath) {
    ui::ConsoleProgress progress;
    ui::ConsolePrompter prompter;
    prompter.setProgress(&progress);
    TracedPort traced;
    if (!traced.start(tracePath)) return tablink::kExitFailed;
    link::SerialPort& port = traced.port;
    tablink::TablinkEnvironment env{port,
                                    link::systemClock(),
                                    prompter,
                                    progress,
                                    {},
                                    tablink::TablinkIni(tablink::TablinkIni::defaultPath()),
                                    tablink::programFolder(),
                                    chosenDevices};
    env.console = true;
    return tablink::runTablink(commandLine, env);
}

}  // namespace

int main(int argc, char** argv) {
    const tablink::OptionRequest request =
        tablink::readOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (request.kind) {
        case tablink::OptionRequest::Help:
            std::fputs(tablink::helpText().c_str(), stdout);
            return 0;
        case tablink::OptionRequest::Version:
            std::printf("tablink %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
            return 0;
        case tablink::OptionRequest::UsageError:
            std::fprintf(stderr, "tablink: %s\nTry 'tablink --help' for more information.\n",
                         request.error.c_str());
            return tablink::kExitUsage;
        case tablink::OptionRequest::Transfer: break;
    }
    const tablink::CommandLine commandLine =
        tablink::parseCommandLine(tablink::joinArguments(request.form));

    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("QT_QPA_PLATFORM")) {
        if (commandLine.interactive()) {
            std::fputs(kNoDisplay, stderr);
            return tablink::kExitFailed;
        }
        return runOnConsole(commandLine, request.tracePath);
    }

    // A display that is named but cannot be reached ends on the offscreen platform instead
    // of aborting, and the messages then go to stderr.
    if (!named("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                named("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen" : "xcb;offscreen");
    // Qt sees no argument of ours: a lookup path is not one of its options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // The desktop's file dialogs, through its portal where one runs.
    ui::preferPortalDialogs();
    QApplication app(qtArgc, qtArgv);
    ui::forgetThemeChoice();
    QApplication::setApplicationName(QStringLiteral("tablink"));
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        if (commandLine.interactive()) {
            std::fputs(kNoDisplay, stderr);
            return tablink::kExitFailed;
        }
        return runOnConsole(commandLine, request.tracePath);
    }

    ui::installTranslations(app);
    ui::QtPrompter prompter;
    TablinkProgress progress;
    TracedPort traced;
    if (!traced.start(request.tracePath)) return tablink::kExitFailed;
    link::SerialPort& port = traced.port;
    tablink::TablinkEnvironment env{port,
                                    link::systemClock(),
                                    prompter,
                                    progress,
                                    tablink::editTablinkSettings,
                                    tablink::TablinkIni(tablink::TablinkIni::defaultPath()),
                                    tablink::programFolder(),
                                    chosenDevices};
    return tablink::runTablink(commandLine, env);
}
