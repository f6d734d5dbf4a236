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
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/StoreFeed.h"
#include "cli/TransferOptions.h"
#include "data/ArchiveStaging.h"
#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "link/PortFleet.h"
#include "store/BackgroundFeeder.h"
#include "ui/PortBoard.h"

namespace kesta::cli {
namespace {

constexpr int kPollMs = 3000;  // between two requests to a port that gave nothing

std::atomic<bool> stopRequested{false};

// A port's progress on the board that also notes whether the port is taking records (its
// counter is up), so that the store's feed waits for every port to be between records.
class RecordPhaseProgress : public ui::Progress {
public:
    RecordPhaseProgress(ui::Progress& inner, std::atomic<int>& taking)
        : inner_(inner), taking_(taking) {}
    void begin(std::string_view caption, std::string_view port) override {
        inner_.begin(caption, port);
    }
    void end() override {
        leave();
        inner_.end();
    }
    bool cancelRequested() override { return inner_.cancelRequested(); }
    void open(std::string_view caption, std::string_view text) override {
        inner_.open(caption, text);
    }
    void setPosition(int percent) override { inner_.setPosition(percent); }
    void close() override { inner_.close(); }
    void showCount(int records) override {
        if (!counting_) ++taking_;
        counting_ = true;
        inner_.showCount(records);
    }
    void hideCount() override {
        leave();
        inner_.hideCount();
    }
    void idle() override { inner_.idle(); }

private:
    void leave() {
        if (counting_) --taking_;
        counting_ = false;
    }
    ui::Progress& inner_;
    std::atomic<int>& taking_;
    bool counting_ = false;
};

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
    std::string store;     // --store: empty for KESTA_STORE or the default file
};

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// What one receive's records came to, for the board and the table: where they were kept and
// what was set aside.
std::string keptText(const link::ReceiveResult& result, const data::StagedMove& move) {
    std::string text;
    auto name = [](const std::string& path) {
        return std::filesystem::path(path).filename().string();
    };
    if (!move.archived.empty())
        text = std::to_string(result.records) + " records kept in " + name(move.archived);
    if (!move.unconfirmedFile.empty()) {
        if (!text.empty()) text += "\n";
        text += link::setAsideMessage(move.unconfirmed, move.unconfirmedFile);
    }
    if (!move.problem.empty()) {
        if (!text.empty()) text += "\n";
        text += "The records stay in " + move.problem;
    }
    return text;
}

bool sleepUnlessStopped(int ms) {
    for (int waited = 0; waited < ms && !stopRequested; waited += 100)
        link::systemClock().sleepMs(100);
    return !stopRequested;
}

int run(const CollectOptions& o) {
    if (Status made = data::makePrivateFolders(o.archive); !made) {
        std::fprintf(stderr, "kesta-cli: %s\n", made.reason().c_str());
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
    }
    // Each port's staging name is this run's while it runs: another collect into the same
    // folder leaves what this one has not archived yet alone, and one for the same port is
    // refused here.
    std::vector<data::StagingClaim> claims;
    std::vector<std::string> held;
    for (const link::TransferTarget& t : targets) {
        held.push_back(data::stagingFileName(t.device));
        bool elsewhere = false;
        Result<data::StagingClaim> claim =
            data::StagingClaim::take(o.archive, held.back(), &elsewhere);
        if (!claim) {
            std::fprintf(stderr, "kesta-cli: %s: %s%s\n", t.label().c_str(), claim.reason().c_str(),
                         elsewhere ? "; stop it or give another --archive" : "");
            return kExitFailure;
        }
        claims.push_back(std::move(*claim));
    }
    // Records a run that was killed took but did not archive come first, whatever port they
    // came from: a receive would not start beside its .partial file, and a port renamed since
    // (USB numbering) would never look at them.
    const auto portNameFor = [&targets](const std::string& device) {
        for (const link::TransferTarget& t : targets)
            if (data::stagingFileName(t.device) == data::stagingFileName(device) &&
                !t.portName.empty())
                return t.portName;
        return device;
    };
    bool recovered = true;
    for (const data::StagedMove& move : data::recoverStaging(o.archive, portNameFor, held)) {
        const std::string from = move.device.empty() ? "an unknown port" : move.device;
        if (!move.archived.empty())
            std::fprintf(stderr, "kesta-cli: %s: %u records left by an earlier run kept in %s\n",
                         from.c_str(), move.records, move.archived.c_str());
        if (!move.unconfirmedFile.empty())
            std::fprintf(stderr, "kesta-cli: %s: %s\n", from.c_str(),
                         link::setAsideMessage(move.unconfirmed, move.unconfirmedFile).c_str());
        if (!move.problem.empty()) {
            std::fprintf(stderr, "kesta-cli: %s: records left by an earlier run stay in %s\n",
                         from.c_str(), move.problem.c_str());
            recovered = false;
        }
    }
    if (!recovered) return kExitFailure;
    // The store is fed on a thread of its own, so that no port waits for it: now for what
    // earlier runs left, then after every receive. Its last word comes after the table.
    const auto where = storeFor(o.store);
    if (!where) return kExitFailure;
    // Watching, which has no end to wait for, the store's word so far shows on a line of the
    // board of its own as each feed ends.
    std::vector<std::string> boardLabels = labels;
    if (o.watch) boardLabels.push_back("records store");
    ui::PortBoard board(boardLabels, stderr, ::isatty(STDERR_FILENO) == 1);
    std::mutex reportLock;
    std::optional<store::FeedReport> lastReport;
    store::FeedReport fedInAll;
    bool boardDone = false;  // the table follows the board: no line of it changes after that
    auto feeder = std::make_unique<store::BackgroundFeeder>([&](const store::FeedReport& r) {
        std::lock_guard lock(reportLock);
        fedInAll.added += r.added;
        fedInAll.records += r.records;
        lastReport = r;
        if (!o.watch || boardDone) return;
        store::FeedReport sofar = fedInAll;
        sofar.shown = r.shown;
        sofar.waiting = r.waiting;
        sofar.problem = r.problem;
        std::string text;
        for (const std::string& line : feedReportLines(sofar)) text += line + "\n";
        // Nothing waits: either all is in, or the store is out of reach with nothing for it.
        if (text.empty()) text = r.problem.empty() ? "every receive is in " + r.shown : r.problem;
        board.setText(labels.size(), text);
    });
    store::FeedSource catchUp;
    catchUp.folder = o.archive;
    feeder->request(*where, catchUp);

    bool traceOk = true;
    std::unique_ptr<link::ByteTrace> trace = startTrace(o.line.tracePath, traceOk);
    if (!traceOk) return kExitFailure;
    catchStop();

    link::FleetOptions fleet;
    fleet.trace = trace.get();
    // The feed waits while any port takes records.
    std::atomic<int> taking{0};
    feeder->setHold([&taking] { return taking.load() > 0; });
    std::vector<std::unique_ptr<RecordPhaseProgress>> progress;
    for (std::size_t i = 0; i < targets.size(); ++i)
        progress.push_back(std::make_unique<RecordPhaseProgress>(board.progress(i), taking));
    fleet.progressFor = [&progress](std::size_t i) -> ui::Progress& { return *progress[i]; };
    fleet.onMessage = [&board](std::size_t i, const std::string& text) { board.setText(i, text); };
    std::vector<int> receives(targets.size(), 0);
    auto work = [&](std::size_t i, link::LinkContext& ctx, int) {
        const link::TransferTarget& target = targets[i];
        const std::string port = target.portName.empty() ? target.device : target.portName;
        const std::string staged = o.archive + "/" + data::stagingFileName(target.device);
        bool allOk = true;
        for (;;) {
            board.setStep(i, o.watch ? "asking" : "receiving");
            link::ReceiveRequest request;
            request.target = target;
            request.outputPath = staged;
            request.privateFile = true;
            request.reportSetAside = false;  // said below, under the name it gets in the archive
            request.stopRequested = [] { return stopRequested.load(); };
            const link::ReceiveResult result = link::receiveFromTerminal(ctx, request);
            if (ctx.port.isOpen()) ctx.port.close();
            bool ok = false;
            switch (result.outcome) {
                case link::ReceiveOutcome::Completed:
                case link::ReceiveOutcome::Stopped: ok = true; break;
                // Watching, a port with no terminal in its cradle is a port waiting, and a
                // terminal taken out mid-upload keeps what it sent.
                case link::ReceiveOutcome::NoConnection:
                case link::ReceiveOutcome::TimedOut:
                case link::ReceiveOutcome::PortVanished: ok = o.watch; break;
                default: ok = false;
            }
            if (!result.dataFile.empty() || !result.unconfirmedFile.empty()) {
                ++receives[i];
                // The store learns the port's device and the receive's start with its file,
                // whichever feed takes it.
                data::StagedMove move;
                store::archiveNoting(
                    o.archive,
                    [&] {
                        move =
                            data::archiveStaged(o.archive, result.dataFile == staged ? staged : "",
                                                result.unconfirmedFile, localNow(), port);
                        return move.archived.empty()
                                   ? std::string()
                                   : std::filesystem::path(move.archived).filename().string();
                    },
                    {target.device, startedText(result)});
                ctx.prompter.message(keptText(result, move), "", ui::Icon::None);
                if (!move.archived.empty()) {
                    store::FeedSource source;
                    source.folder = o.archive;
                    source.justArchived = std::filesystem::path(move.archived).filename().string();
                    feeder->request(*where, source);
                }
                ok = ok && move.problem.empty() && result.dataFile != link::partialPathFor(staged);
            }
            allOk = allOk && ok;
            if (!o.watch || stopRequested) break;
            board.setStep(i, "waiting");
            if (!sleepUnlessStopped(kPollMs)) break;
        }
        return allOk;
    };
    const std::vector<link::PortOutcome> outcomes = link::runOnEveryPort(targets, work, fleet);
    {
        std::lock_guard lock(reportLock);
        boardDone = true;
    }
    board.flush();
    std::vector<link::PortOutcome> table = outcomes;
    for (std::size_t i = 0; i < table.size(); ++i) table[i].attempts = receives[i];
    const int status = finishFleet(table, trace, o.line.tracePath);
    feeder.reset();  // the feeds asked for run to their end
    if (lastReport) {
        fedInAll.shown = lastReport->shown;
        fedInAll.waiting = lastReport->waiting;
        fedInAll.problem = lastReport->problem;
        printFeedReport(fedInAll);
    }
    return status;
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
    addStoreOption(app, o->store);
    return [o] { return run(*o); };
}

const Command kCommand{"collect",
                       "collect --port P [--port P]... --archive DIR [--watch] [--trace FILE] "
                       "[--store URI]",
                       "receive from every port at the same time into an archive folder", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
