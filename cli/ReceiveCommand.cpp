// kesta-cli receive: brings the terminal's collected records into a text file.

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/TransferOptions.h"
#include "link/DataReceive.h"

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

int run(const TransferOptions& options) {
    link::ReceiveRequest request;
    request.target = link::transferTargetFor({0, 0}, options.viaIr);
    options.applyTo(request.target);
    request.outputPath = options.file;
    request.viewFile = viewFile;

    ConsoleLink console;
    if (!console.traceTo(options.tracePath)) return kExitFailure;
    link::ReceiveResult result = link::receiveFromTerminal(console.ctx, request);
    switch (result.outcome) {
        case link::ReceiveOutcome::Completed:
            return kExitOk;
        case link::ReceiveOutcome::SettingsFailed:
            // The receive itself says nothing here; a console user needs a word.
            std::fprintf(stderr, "kesta-cli: %s refused the line settings\n",
                         request.target.device.c_str());
            return kExitFailure;
        default:
            return kExitFailure;
    }
}

Runner setup(CLI::App& app) {
    auto options = std::make_shared<TransferOptions>();
    addTransferOptions(app, *options, "the data file the records go to", false);
    return [options] { return run(*options); };
}

const Command kCommand{
    "receive", "receive OUT.TXT [--port COMn|DEVICE] [--speed BPS] [--ir] [--trace FILE]",
    "receive the terminal's records into a text file (COM1, 115200 unless given)", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
