// kesta-cli collect: receives from every port at the same time into an archive folder, one
// file per receive named by the time and the port, never overwritten. With --watch every
// port is asked again every few seconds, and a terminal put in its cradle is received from,
// until Ctrl+C (or SIGTERM). A record is kept as the single receive keeps it: the receive
// writes it to its file before it answers "ACK", and the file goes into the archive after.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "link/PortFleet.h"
#include "ui/PortBoard.h"

namespace kesta::cli {
namespace {

constexpr int kPollMs = 3000;  // between two requests to a port that gave nothing

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested = true;
}

// Ctrl+C (a kill, a closed terminal window) ends the receives in flight as a time-out
// would, their records kept, and starts no other. No SA_RESTART: a wait is cut short.
void catchStop() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

struct CollectOptions {
    std::vector<std::string> ports;
    std::string archive;
    bool watch = false;
    TransferOptions line;  // speed, IR, trace
};

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// The records of one receive of `port` while it runs, beside the archive.
std::string stagingPath(const std::string& archive, const std::string& port) {
    std::tm zero{};
    std::string name = data::archiveFileName(zero, port);  // the port part made a file name
    name = name.substr(name.rfind('_') + 1);
    return archive + "/receiving_" + name + ".part";
}

// Moves a staging file into the archive (named by its own time) and removes it.
Result<std::string> archiveStaged(const std::string& archive, const std::string& staged,
                                  const std::string& port) {
    std::error_code ec;
    std::tm ended = localNow();
    struct stat st {};
    if (::stat(staged.c_str(), &st) == 0) localtime_r(&st.st_mtime, &ended);
    Result<std::string> kept = data::keepFileInArchive(archive, staged, ended, port);
    if (kept) std::filesystem::remove(staged, ec);
    return kept;
}

bool sleepUnlessStopped(int ms) {
    for (int waited = 0; waited < ms && !stopRequested; waited += 100)
        link::systemClock().sleepMs(100);
    return !stopRequested;
}

int run(const CollectOptions& o) {
    std::error_code ec;
    std::filesystem::create_directories(o.archive, ec);
    if (ec || !std::filesystem::is_directory(o.archive)) {
        std::fprintf(stderr, "kesta-cli: %s: %s\n", o.archive.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return kExitFailure;
    }
    std::vector<link::TransferTarget> targets;
    std::vector<std::string> labels;
    for (const std::string& p : o.ports) {
        link::TransferTarget target = link::transferTargetFor({0, 0}, o.line.viaIr);
        target.device = link::devicePathForPortArgument(p);
        target.portName = link::comNameForPortArgument(p);
        if (o.line.speedIndex) target.speedIndex = *o.line.speedIndex;
        labels.push_back(target.label());
        targets.push_back(target);
        // Records a run that was killed took but did not archive come first: a receive
        // would not start beside its .partial file.
        const std::string port = target.portName.empty() ? target.device : target.portName;
        const std::string staged = stagingPath(o.archive, port);
        for (const std::string& left : {staged, link::partialPathFor(staged)}) {
            if (!std::filesystem::exists(left, ec)) continue;
            Result<std::string> kept = archiveStaged(o.archive, left, port);
            if (kept) {
                std::fprintf(stderr, "kesta-cli: records left by an earlier run kept in %s\n",
                             kept->c_str());
            } else {
                std::fprintf(stderr, "kesta-cli: records left by an earlier run stay in %s: %s\n",
                             left.c_str(), kept.reason().c_str());
                return kExitFailure;
            }
        }
    }
    bool traceOk = true;
    std::unique_ptr<link::ByteTrace> trace = startTrace(o.line.tracePath, traceOk);
    if (!traceOk) return kExitFailure;
    catchStop();

    ui::PortBoard board(labels, stderr, ::isatty(STDERR_FILENO) == 1);
    link::FleetOptions fleet;
    fleet.trace = trace.get();
    fleet.progressFor = [&board](std::size_t i) -> ui::Progress& { return board.progress(i); };
    fleet.onMessage = [&board](std::size_t i, const std::string& text) { board.setText(i, text); };
    std::vector<int> receives(targets.size(), 0);
    auto work = [&](std::size_t i, link::LinkContext& ctx, int) {
        const link::TransferTarget& target = targets[i];
        const std::string port = target.portName.empty() ? target.device : target.portName;
        const std::string staged = stagingPath(o.archive, port);
        bool ok = false;
        for (;;) {
            board.setStep(i, o.watch ? "asking" : "receiving");
            link::ReceiveRequest request;
            request.target = target;
            request.outputPath = staged;
            request.stopRequested = [] { return stopRequested.load(); };
            const link::ReceiveResult result = link::receiveFromTerminal(ctx, request);
            if (ctx.port.isOpen()) ctx.port.close();
            ok = result.outcome == link::ReceiveOutcome::Completed ||
                 result.outcome == link::ReceiveOutcome::Stopped;
            if (!result.dataFile.empty()) {
                ++receives[i];
                Result<std::string> kept = archiveStaged(o.archive, result.dataFile, port);
                const std::string text =
                    kept ? std::to_string(result.records) + " records kept in " +
                               std::filesystem::path(*kept).filename().string()
                         : "the records stay in " + staged + ": " + kept.reason();
                ctx.prompter.message(text, "", ui::Icon::None);
                ok = ok && kept.ok();
            }
            if (!o.watch || stopRequested) break;
            board.setStep(i, "waiting");
            if (!sleepUnlessStopped(kPollMs)) break;
        }
        return o.watch || ok;
    };
    const std::vector<link::PortOutcome> outcomes = link::runOnEveryPort(targets, work, fleet);
    board.flush();
    std::vector<link::PortOutcome> table = outcomes;
    for (std::size_t i = 0; i < table.size(); ++i) table[i].attempts = receives[i];
    return finishFleet(table, trace, o.line.tracePath);
}

Runner setup(CLI::App& app) {
    auto o = std::make_shared<CollectOptions>();
    app.add_option("--port", o->ports, "COM1 to COM6 or a device path, once per terminal")
        ->type_name("COMn|DEVICE")
        ->required();
    app.add_option("--archive", o->archive, "the folder the received files go to")
        ->type_name("DIR")
        ->required();
    app.add_flag("--watch", o->watch, "ask every port again every few seconds until Ctrl+C");
    addSpeedOption(app, o->line.speedIndex, "line speed (default 115200)");
    app.add_flag("--ir", o->line.viaIr, "go through the IR transceiver");
    addTraceOption(app, o->line.tracePath);
    return [o] { return run(*o); };
}

const Command kCommand{"collect",
                       "collect --port P [--port P]... --archive DIR [--watch] [--trace FILE]",
                       "receive from every port at the same time into an archive folder", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
