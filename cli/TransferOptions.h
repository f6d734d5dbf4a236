#pragma once
// The options the transfer commands share: --port COMn|DEVICE, --speed BPS, --ir,
// --retries N and --trace FILE, and the console prompter, progress and port they run with.

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/ByteTrace.h"
#include "link/PortMessages.h"
#include "link/PortFleet.h"
#include "link/PosixSerialPort.h"
#include "link/SerialLink.h"
#include "link/TracingPort.h"
#include "ui/ConsoleProgress.h"
#include "ui/ConsolePrompter.h"

namespace CLI {
class App;
}

namespace kesta::cli {

struct TransferOptions {
    std::string file;                 // the one positional argument
    std::optional<std::string> port;  // a device path, COMn already resolved
    std::string portName;             // "COM2" when --port named a COM name
    std::optional<int> speedIndex;
    bool viaIr = false;
    int retries = 0;
    std::string tracePath;  // --trace: empty for none
    bool strict = false;    // download: refuse a design with errors

    // The command line's port and speed over the target's own (from the design or COM1).
    void applyTo(link::TransferTarget& target) const;
};

// Declares FILE (described by `fileHelp`), --port, --speed, --ir, --trace and, when allowed,
// --retries on `app`, filling `out` as the command line is parsed.
void addTransferOptions(CLI::App& app, TransferOptions& out, const std::string& fileHelp,
                        bool allowRetries);
// The same without FILE, for commands that name their files otherwise.
void addLineOptions(CLI::App& app, TransferOptions& out, bool allowRetries);
// --speed BPS alone, described by `help`.
void addSpeedOption(CLI::App& app, std::optional<int>& speedIndex, const std::string& help);
// --trace FILE alone.
void addTraceOption(CLI::App& app, std::string& tracePath);

// The check of `kesta-cli check` before a design is downloaded: its errors go to stderr and
// the download goes on, as scripts expect; with `strict` an error refuses it (false).
bool checkBeforeDownload(const std::string& path, const ApplicationTemplate& design, bool strict);

// Ctrl+C, SIGTERM and SIGHUP set a flag instead of ending the program (no SA_RESTART, so a
// wait is cut short); the signal that came, or 0.
void catchCancelSignals();
int cancelledBySignal();
const volatile std::sig_atomic_t* cancelFlag();

// Starts the byte trace of --trace; nothing for an empty path. Prints why and gives nothing
// when the file cannot be made.
std::unique_ptr<link::ByteTrace> startTrace(const std::string& path, bool& ok);
// Puts the trace in place; false (after saying why) when it could not be written.
bool finishTrace(std::unique_ptr<link::ByteTrace>& trace, const std::string& path);

// The end of a run on many ports (deploy, collect): the table on stdout, the trace put in
// place, and the exit status, 0 only when every port succeeded.
int finishFleet(const std::vector<link::PortOutcome>& table,
                std::unique_ptr<link::ByteTrace>& trace, const std::string& tracePath);

// What a transfer command runs with: the port (traced with --trace), the run's port state
// record, the system clock and the console.
struct ConsoleLink {
    link::PosixSerialPort device;
    link::TracingPort port{device};
    link::PortState state;
    ui::ConsolePrompter prompter;
    link::PortMessagePrompter messages{prompter};
    ui::ConsoleProgress progress;
    link::LinkContext ctx{port, state, link::systemClock(), messages, progress};

    ConsoleLink() { prompter.setProgress(&progress); }
    // Ends and puts in place the trace begun by begin().
    ~ConsoleLink();
    ConsoleLink(const ConsoleLink&) = delete;
    ConsoleLink& operator=(const ConsoleLink&) = delete;

    // The transfer to `target` begins: its messages name it, and with a trace path the
    // port is traced into it. False after saying why the trace cannot be written.
    bool begin(const link::TransferTarget& target, const std::string& tracePath);

private:
    std::unique_ptr<link::ByteTrace> trace_;
    std::string tracePath_;
};

}  // namespace kesta::cli
