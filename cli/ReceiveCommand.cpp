// kesta-cli receive: brings the terminal's collected records into a text file.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/StoreFeed.h"
#include "cli/TransferOptions.h"
#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "store/RecordQuery.h"

extern char** environ;

namespace kesta::cli {
namespace {

// The desktop's viewer for the file, started with an argument vector (no shell).
void viewFile(const std::string& path) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "kesta-cli: cannot start xdg-open; the data is in %s\n", path.c_str());
        return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The signal that asks the receive to stop; 0 while none came.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
}

// Ctrl+C, a kill or a closed terminal window end the receive as a time-out would: the
// records taken stay, in the data file. The handlers go without SA_RESTART, so a wait is cut
// short, and the receive sees the flag within one of its slices.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

struct ReceiveOptions {
    TransferOptions transfer;
    std::string archive = data::defaultArchiveFolder();
    bool append = false;
    std::string store;  // --store: empty for KESTA_STORE or the default file
};

// Every receive that took records keeps its own copy in the archive, named by the time it
// ended and the port. The data file is safe already: a copy that fails is a warning. Gives
// the copy's path, empty when none was made.
std::string keepInArchive(const std::string& folder, const link::ReceiveResult& result,
                          const link::TransferTarget& target, link::Clock& clock) {
    if (result.records == 0) return {};
    const link::LocalTime t = clock.localTime();
    const std::tm ended = data::archiveTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
    const auto kept = data::keepFileInArchive(
        folder, result.dataFile, ended, target.portName.empty() ? target.device : target.portName,
        result.previousBytes);
    if (kept) {
        std::fprintf(stderr, "kesta-cli: a copy is kept in %s\n", kept->c_str());
        return *kept;
    }
    std::fprintf(stderr, "kesta-cli: warning: no copy in the archive: %s\n", kept.reason().c_str());
    return {};
}

int run(const ReceiveOptions& receive) {
    const TransferOptions& options = receive.transfer;
    link::ReceiveRequest request;
    request.target = link::transferTargetFor({0, 0}, options.viaIr);
    options.applyTo(request.target);
    request.outputPath = options.file;
    request.append = receive.append;
    request.viewFile = viewFile;
    request.stopRequested = [] { return stopSignal != 0; };

    ConsoleLink console;
    std::string archived;
    request.ended = [&](const link::ReceiveResult& result) {
        archived = keepInArchive(receive.archive, result, request.target, console.ctx.clock);
    };
    if (!console.begin(request.target, options.tracePath)) return kExitFailure;
    catchStopSignals();
    link::ReceiveResult result = link::receiveFromTerminal(console.ctx, request);
    // The receive has ended: the store is fed from the archive, and what becomes of that
    // never changes the receive's exit status. One stopped by a signal leaves it to the
    // next start.
    if (result.outcome != link::ReceiveOutcome::Stopped)
        feedAfterReceive(receive.store, receive.archive, archived, request.target.device,
                         startedText(result));
    switch (result.outcome) {
        case link::ReceiveOutcome::Completed: return kExitOk;
        case link::ReceiveOutcome::Stopped: {
            const int signal = stopSignal;
            std::fprintf(stderr, "kesta-cli: receive stopped (%s): %d records received",
                         ::strsignal(signal), result.records);
            if (result.records > 0) std::fprintf(stderr, ", in %s", result.dataFile.c_str());
            std::fputc('\n', stderr);
            // As a shell reports a program the signal ended: 130 for Ctrl+C.
            return 128 + signal;
        }
        case link::ReceiveOutcome::SettingsFailed:
            // The receive itself says nothing here; a console user needs a word.
            std::fprintf(stderr, "kesta-cli: %s refused the line settings\n",
                         request.target.device.c_str());
            return kExitFailure;
        default: return kExitFailure;
    }
}

Runner setup(CLI::App& app) {
    auto options = std::make_shared<ReceiveOptions>();
    addTransferOptions(app, options->transfer, "the data file the records go to", false);
    app.add_flag("--append", options->append,
                 "add the records after the lines of an existing OUT.TXT instead of replacing it");
    app.add_option("--archive", options->archive,
                   "the folder that keeps a copy of every receive (default: "
                   "$XDG_DATA_HOME/kesta/received)")
        ->type_name("DIR")
        ->check([](const std::string& v) { return v.empty() ? "empty folder name" : ""; });
    addStoreOption(app, options->store);
    return [options] { return run(*options); };
}

const Command kCommand{
    "receive",
    "receive OUT.TXT [--port COMn|DEVICE] [--speed BPS] [--ir] [--trace FILE] [--append] "
    "[--archive DIR] [--store URI]",
    "receive the terminal's records into a text file (COM1, 115200 unless given)", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
