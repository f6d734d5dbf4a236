// kesta-cli deploy: the program, then the lookup files, to every port at the same time.
// One line of progress per port, a table at the end; a port that failed is tried again on
// its own (--retries N) while the others go on. Exit 0 only when every port succeeded.

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "link/DownloadProtocol.h"
#include "link/PortFleet.h"
#include "template/InputFile.h"
#include "ui/PortBoard.h"

namespace kesta::cli {
namespace {

struct DeployOptions {
    std::string design;
    std::vector<std::string> lookups;
    std::vector<std::string> ports;
    TransferOptions line;  // speed, IR, retries, trace
    bool strict = false;
};

std::string fileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int run(const DeployOptions& o) {
    ApplicationTemplate design{};
    if (!loadTemplate(o.design, design)) return kExitFailure;
    if (!checkBeforeDownload(o.design, design, o.strict)) return kExitFailure;
    // Every lookup file is opened before anything is sent, so a wrong name costs no terminal
    // a half deployment.
    for (const std::string& lookup : o.lookups) {
        InputFile file;  // never waits on a FIFO; refuses anything but a regular file
        if (Status opened = file.open(lookup); !opened) {
            std::fprintf(stderr, "kesta-cli: %s: %s\n%s: %s\n", lookup.c_str(),
                         link::kCantOpenFile.data(), lookup.c_str(), opened.reason().c_str());
            return kExitFailure;
        }
    }

    std::vector<link::TransferTarget> targets;
    std::vector<std::string> labels;
    for (const std::string& p : o.ports) {
        link::TransferTarget target = link::transferTargetFor(design.comSettings, o.line.viaIr);
        target.device = link::devicePathForPortArgument(p);
        target.portName = link::comNameForPortArgument(p);
        if (o.line.speedIndex) target.speedIndex = *o.line.speedIndex;
        labels.push_back(target.label());
        targets.push_back(target);
    }
    // The image is built from the design for every attempt and cleans its forms as it goes:
    // each port works on its own copy.
    std::vector<ApplicationTemplate> designs(targets.size(), design);

    bool traceOk = true;
    std::unique_ptr<link::ByteTrace> trace = startTrace(o.line.tracePath, traceOk);
    if (!traceOk) return kExitFailure;

    ui::PortBoard board(labels, stderr, ::isatty(STDERR_FILENO) == 1);
    // Ctrl+C ends every port's download after its exchange in flight, with its message.
    catchCancelSignals();
    board.setCancelRequested([] { return cancelledBySignal() != 0; });
    link::FleetOptions fleet;
    fleet.retries = o.line.retries;
    fleet.stopRequested = [] { return cancelledBySignal() != 0; };
    fleet.trace = trace.get();
    fleet.progressFor = [&board](std::size_t i) -> ui::Progress& { return board.progress(i); };
    fleet.onMessage = [&board](std::size_t i, const std::string& text) { board.setText(i, text); };
    auto work = [&](std::size_t i, link::LinkContext& ctx, int attempt) {
        const std::string again = attempt > 1 ? " (attempt " + std::to_string(attempt) + ")" : "";
        link::DownloadRequest request;
        request.kind = link::DownloadKind::Program;
        request.target = targets[i];
        request.design = &designs[i];
        board.setStep(i, "program" + again);
        if (!link::downloadToTerminal(ctx, request)) return false;
        for (const std::string& lookup : o.lookups) {
            board.setStep(i, fileName(lookup) + again);
            link::DownloadRequest file;
            file.kind = link::DownloadKind::LookupFile;
            file.target = targets[i];
            file.lookupPath = lookup;
            if (!link::downloadToTerminal(ctx, file)) return false;
        }
        board.setStep(i, "done");
        return true;
    };
    const std::vector<link::PortOutcome> outcomes = link::runOnEveryPort(targets, work, fleet);
    board.flush();
    return finishFleet(outcomes, trace, o.line.tracePath);
}

Runner setup(CLI::App& app) {
    auto o = std::make_shared<DeployOptions>();
    app.add_option("DESIGN", o->design, "the design (.ATX)")->required();
    app.add_option("--lookup", o->lookups, "a lookup text file sent after the program")
        ->type_name("FILE");
    app.add_option("--port", o->ports, "COM1 to COM6 or a device path, once per terminal")
        ->type_name("COMn|DEVICE")
        ->required();
    addSpeedOption(app, o->line.speedIndex, "line speed (default: the design's)");
    app.add_flag("--ir", o->line.viaIr, "go through the IR transceiver");
    app.add_option("--retries", o->line.retries, "try a port that failed again, N times")
        ->type_name("N")
        ->check(CLI::Range(0, 1000));
    app.add_flag("--strict", o->strict, "send nothing when the design has errors");
    addTraceOption(app, o->line.tracePath);
    return [o] { return run(*o); };
}

const Command kCommand{
    "deploy",
    "deploy DESIGN.ATX [--lookup FILE]... --port P [--port P]... [--retries N] [--strict] "
    "[--trace FILE]",
    "send the program and the lookup files to every port at the same time", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
