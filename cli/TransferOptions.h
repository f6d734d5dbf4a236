#pragma once
// The options the transfer commands share: --port COMn|DEVICE, --speed BPS, --ir and
// --retries N, and the console prompter and progress they run with.

#include <optional>
#include <string>

#include "link/PosixSerialPort.h"
#include "link/SerialLink.h"
#include "ui/ConsoleProgress.h"
#include "ui/ConsolePrompter.h"

namespace CLI {
class App;
}

namespace kesta::cli {

struct TransferOptions {
    std::string file;                 // the one positional argument
    std::optional<std::string> port;  // a device path, COMn already resolved
    std::optional<int> speedIndex;
    bool viaIr = false;
    int retries = 0;
};

// Declares FILE (described by `fileHelp`), --port, --speed, --ir and, when allowed,
// --retries on `app`, filling `out` as the command line is parsed.
void addTransferOptions(CLI::App& app, TransferOptions& out, const std::string& fileHelp,
                        bool allowRetries);

// What a transfer command runs with: the port, the run's port state record, the system
// clock and the console.
struct ConsoleLink {
    link::PosixSerialPort port;
    link::PortState state;
    ui::ConsolePrompter prompter;
    ui::ConsoleProgress progress;
    link::LinkContext ctx{port, state, link::systemClock(), prompter, progress};

    ConsoleLink() { prompter.setProgress(&progress); }
    ConsoleLink(const ConsoleLink&) = delete;
    ConsoleLink& operator=(const ConsoleLink&) = delete;
};

}  // namespace kesta::cli
