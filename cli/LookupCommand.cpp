// kesta-cli lookup: sends a lookup text file to the terminal.

#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "link/DownloadProtocol.h"

namespace kesta::cli {
namespace {

int run(const std::vector<std::string>& args);

const Command kCommand{"lookup",
                       "lookup FILE.TXT [--port COMn|DEVICE] [--speed BPS] [--ir] [--retries N]",
                       "send a lookup text file to the terminal (COM1, 115200 unless given)", run};

int run(const std::vector<std::string>& args) {
    TransferOptions options;
    if (!parseTransferOptions(args, true, options)) return usageError(kCommand);

    link::TransferTarget target = link::transferTargetFor({0, 0}, options.viaIr);
    if (options.port) target.device = *options.port;
    if (options.speedIndex) target.speedIndex = *options.speedIndex;

    ConsoleLink console;
    console.prompter.answerYes(std::string(link::kRetryQuestion), options.retries);
    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target = target;
    request.lookupPath = options.file;
    return link::downloadToTerminal(console.ctx, request) ? kExitOk : kExitFailure;
}

const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
