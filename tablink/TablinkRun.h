#pragma once
// One run of tablink: the optional dialogs, the lookup file, the port and the attempts, as
// a plain function over the link layer so that tests drive it with a scripted port,
// prompter and settings dialog.

#include <functional>
#include <string>

#include "link/Clock.h"
#include "link/SerialPort.h"
#include "tablink/CommandLine.h"
#include "tablink/TablinkIni.h"
#include "ui/Progress.h"
#include "ui/Prompter.h"

namespace kesta::tablink {

// The exit status tells a calling program what happened.
inline constexpr int kExitDone = 0;    // the file went over completely, or a dialog was cancelled
inline constexpr int kExitFailed = 1;  // nothing or not all of the file reached the terminal

struct TablinkEnvironment {
    link::SerialPort& port;
    link::Clock& clock;
    ui::Prompter& prompter;
    ui::Progress& progress;
    // The ComPropertiesDlg dialog over the settings; false when it was cancelled.
    std::function<bool(TablinkSettings&)> editSettings;
    TablinkIni ini;
    std::string programFolder;  // with its final slash
    // The device each COM name stands for, read once the settings are chosen; none: the
    // COM names' own devices.
    std::function<link::ComDeviceChoices()> comDevices;
    // No one to ask: a file with errors is reported on stderr and sent all the same, as
    // calling programs expect.
    bool console = false;
};

// Runs tablink for `commandLine` and returns its exit status.
int runTablink(const CommandLine& commandLine, TablinkEnvironment& env);

}  // namespace kesta::tablink
