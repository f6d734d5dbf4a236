// Not a command: the options the transfer commands share.
#include "cli/TransferOptions.h"

#include <signal.h>

#include <cstdio>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "template/DesignCheck.h"

namespace kesta::cli {

// Holds what the transfer commands have in common: line options, byte trace, stop signals and the
// console link that ties them together. Parsing fills a TransferOptions, and applyTo lays the
// values the user gave over a target, leaving the others as they were. ConsoleLink::begin then
// installs the signal handlers and attaches the trace to the port, and its destructor detaches and
// finishes it. The signal handler and the progress display share one process-wide flag.
void TransferOptions::applyTo(link::TransferTarget& target) const {
    if (port) {
        target.device = *port;
        target.portName = portName;
    }
    if (speedIndex) target.speedIndex = *speedIndex;
}

// Parsing writes through the captured reference, so speedIndex must outlive it. The optional stays
// empty when --speed is absent, which keeps the target's own speed.
void addSpeedOption(CLI::App& app, std::optional<int>& speedIndex, const std::string& help) {
    app.add_option_function<std::uint32_t>(
           "--speed",
           [&speedIndex](std::uint32_t bps) { speedIndex = link::speedIndexForBaudRate(bps); },
           help)
        ->type_name("BPS")
        ->check([](const std::string& v) {
            // stoul throws on text without a leading number and on values out of range; both fall
            // through to the same message as an unsupported speed.
            try {
                const unsigned long bps = std::stoul(v);
                if (link::speedIndexForBaudRate(static_cast<std::uint32_t>(bps)) >= 0)
                    return std::string();
            } catch (const std::exception&) {
            }
            return "speed must be 115200, 57600, 38400, 19200 or 9600, not " + v;
        });
}

void addTraceOption(CLI::App& app, std::string& tracePath) {
    app.add_option("--trace", tracePath,
                   "write every byte of both directions, with its time, to FILE")
        ->type_name("FILE");
}

void addLineOptions(CLI::App& app, TransferOptions& out, bool allowRetries) {
    app.add_option_function<std::string>(
           "--port",
           [&out](const std::string& v) {
               // One argument sets both the device and the port name, and applyTo copies them as a
               // pair under the test of port alone.
               out.port = link::devicePathForPortArgument(v);
               out.portName = link::comNameForPortArgument(v);
           },
           "COM1 to COM6 or a device path")
        ->type_name("COMn|DEVICE")
        ->check([](const std::string& v) { return v.empty() ? "empty port" : std::string(); });
    addSpeedOption(app, out.speedIndex, "line speed");
    app.add_flag("--ir", out.viaIr, "go through the IR transceiver");
    // When retries are not allowed the option is not registered at all, so the parser rejects it
    // instead of ignoring it.
    if (allowRetries)
        app.add_option("--retries", out.retries, "answer Yes this many times to \"Retry?\"")
            ->type_name("N")
            ->check(CLI::Range(0, 1000000));
    addTraceOption(app, out.tracePath);
}

void addTransferOptions(CLI::App& app, TransferOptions& out, const std::string& fileHelp,
                        bool allowRetries) {
    app.add_option("FILE", out.file, fileHelp)->required();
    addLineOptions(app, out, allowRetries);
}

// Only findings of error severity count or are printed. Without strict they are a notice and the
// result is still true; with strict the false result tells the caller not to send.
bool checkBeforeDownload(const std::string& path, const ApplicationTemplate& design, bool strict) {
    const std::vector<check::Finding> findings = check::checkDesign(design);
    if (!check::hasErrors(findings)) return true;
    std::fprintf(stderr, "kesta-cli: the design has errors the terminal cannot run:\n");
    for (const check::Finding& f : findings)
        if (f.severity == check::Severity::Error)
            std::fprintf(stderr, "%s\n", check::formatFinding(path, f).c_str());
    if (strict) {
        std::fprintf(stderr, "kesta-cli: nothing was sent (--strict)\n");
        return false;
    }
    return true;
}

// A null result has two meanings that only ok tells apart: with an empty path no trace was wanted
// and ok is true, while a trace that could not be created leaves ok false.
std::unique_ptr<link::ByteTrace> startTrace(const std::string& path, bool& ok) {
    ok = true;
    if (path.empty()) return nullptr;
    auto created = link::ByteTrace::create(path, link::systemClock(), "kesta-cli");
    if (!created) {
        std::fprintf(stderr, "kesta-cli: no byte trace: %s\n", created.reason().c_str());
        ok = false;
        return nullptr;
    }
    return std::move(*created);
}

// Finishes before the reset, so that a write error can still be reported. Afterwards the pointer
// is null, and a second call returns true at once.
bool finishTrace(std::unique_ptr<link::ByteTrace>& trace, const std::string& path) {
    if (!trace) return true;
    const Status s = trace->finish();
    trace.reset();
    if (s) return true;
    std::fprintf(stderr, "kesta-cli: the byte trace %s could not be written: %s\n", path.c_str(),
                 s.reason().c_str());
    return false;
}

namespace {

// The last stop signal's number, 0 while none came. This type is one the language lets a signal
// handler write.
volatile std::sig_atomic_t cancelSignal = 0;

extern "C" void onCancelSignal(int signal) {
    cancelSignal = signal;
}

}  // namespace

// The flags stay zero, without SA_RESTART, so a blocking call that a signal interrupts can return
// early instead of resuming.
void catchCancelSignals() {
    struct sigaction action {};
    action.sa_handler = onCancelSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int cancelledBySignal() {
    return cancelSignal;
}

const volatile std::sig_atomic_t* cancelFlag() {
    return &cancelSignal;
}

bool ConsoleLink::begin(const link::TransferTarget& target, const std::string& path) {
    messages.setTarget(target);
    // Ctrl+C (a kill, a closed terminal window) ends the transfer after the exchange in
    // flight, through its own message, instead of killing it mid-packet.
    catchCancelSignals();
    progress.setCancelFlag(cancelFlag());
    progress.begin("", target.label());
    bool ok = true;
    trace_ = startTrace(path, ok);
    tracePath_ = path;
    // Also reached when the trace failed: the port then gets a null pointer, and the caller learns
    // of the failure from the result.
    port.setTrace(trace_.get());
    return ok;
}

ConsoleLink::~ConsoleLink() {
    // The port must let go of the trace first, because finishTrace destroys it.
    port.setTrace(nullptr);
    progress.endLine();
    finishTrace(trace_, tracePath_);
}

// The table is flushed before the trace is finished, so it comes out ahead of a trace error on
// stderr. One failed port makes the whole run a failure; a trace error is printed but leaves the
// exit status alone.
int finishFleet(const std::vector<link::PortOutcome>& table,
                std::unique_ptr<link::ByteTrace>& trace, const std::string& tracePath) {
    std::fputs(link::fleetTable(table).c_str(), stdout);
    std::fflush(stdout);
    finishTrace(trace, tracePath);
    for (const auto& outcome : table)
        if (!outcome.ok) return kExitFailure;
    return kExitOk;
}

}  // namespace kesta::cli
