// kesta-cli lookup: sends a lookup text file to the terminal.

#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "link/DownloadProtocol.h"

namespace kesta::cli {
namespace {

// Sends one lookup text file to the terminal over the line the user chose. The command line fills
// a shared TransferOptions; run makes a link target of it, begins the console link and passes the
// file's path to the download, whose result becomes the exit status.
int run(const TransferOptions& options) {
    link::TransferTarget target = link::transferTargetFor({0, 0}, options.viaIr);
    // Has to come before begin and the copy into the request, so that both see the chosen port and
    // speed.
    options.applyTo(target);

    ConsoleLink console;
    if (!console.begin(target, options.tracePath)) return kExitFailure;
    console.prompter.answerYes(std::string(link::kRetryQuestion), options.retries);
    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target = target;
    request.lookupPath = options.file;
    return link::downloadToTerminal(console.ctx, request) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto options = std::make_shared<TransferOptions>();
    addTransferOptions(app, *options, "the lookup text file", true);
    return [options] { return run(*options); };
}

const Command kCommand{
    "lookup",
    "lookup FILE.TXT [--port COMn|DEVICE] [--speed BPS] [--ir] [--retries N] [--trace FILE]",
    "send a lookup text file to the terminal (COM1, 115200 unless given)", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
