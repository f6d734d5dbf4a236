// kesta-cli download: compiles a design and sends it to the terminal.

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "link/DownloadProtocol.h"

namespace kesta::cli {
namespace {

// Every failure ends with status 1, an unreadable design included. The design is loaded and
// checked before console.begin, so one that is refused ends the command before the link is
// started.
int run(const TransferOptions& options) {
    ApplicationTemplate design{};
    if (!loadTemplate(options.file, design)) return kExitFailure;
    if (!checkBeforeDownload(options.file, design, options.strict)) return kExitFailure;

    // The design names its port and speed; the command line may override either.
    link::TransferTarget target = link::transferTargetFor(design.comSettings, options.viaIr);
    // Has to come before console.begin and the request, since both take the target as it stands by
    // then.
    options.applyTo(target);

    ConsoleLink console;
    if (!console.begin(target, options.tracePath)) return kExitFailure;
    // The retry count goes to the prompter, with the question it answers yes to, and not into the
    // request, so it is set before the download starts.
    console.prompter.answerYes(std::string(link::kRetryQuestion), options.retries);
    link::DownloadRequest request;
    request.kind = link::DownloadKind::Program;
    request.target = target;
    // Points at the local design, which outlives the download call below.
    request.design = &design;
    return link::downloadToTerminal(console.ctx, request) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto options = std::make_shared<TransferOptions>();
    addTransferOptions(app, *options, "the design (.ATX)", true);
    app.add_flag("--strict", options->strict, "send nothing when the design has errors");
    return [options] { return run(*options); };
}

const Command kCommand{"download",
                       "download FILE.ATX [--port COMn|DEVICE] [--speed BPS] [--ir] [--retries N] "
                       "[--strict] [--trace FILE]",
                       "send a design's program to the terminal", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
