// t20-peer: the terminal's side of every transfer, for tests and for trying the transfers
// without a terminal at hand. It opens a new pseudo-terminal, prints the device to give to
// KESTA_COM1 or --port, plays one role and ends with a one-line summary on stderr.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "peer/PeerLine.h"
#include "peer/PeerOptions.h"
#include "peer/PeerRoles.h"

int main(int argc, char** argv) {
    using namespace kesta::peer;
    std::signal(SIGPIPE, SIG_IGN);
    const PeerCommandLine commandLine = parsePeerCommandLine(argc, argv);
    if (!commandLine.options) return commandLine.exitStatus;
    const auto options = &*commandLine.options;
    std::string error;
    // The records are checked before a line opens: a bad file prints no device to wait on.
    std::vector<std::string> records;
    if (options->role == Role::Upload && !loadRecords(options->recordsPath, records, error)) {
        std::fprintf(stderr, "t20-peer: upload: %s\n", error.c_str());
        return 1;
    }
    auto line = PeerLine::open(*options, error);
    if (!line) {
        std::fprintf(stderr, "t20-peer: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", line->path().c_str());
    std::fflush(stdout);

    RoleResult result;
    switch (options->role) {
        case Role::ReceiveProgram:
            result = receiveProgram(*line, *options);
            break;
        case Role::ReceiveLookup:
            result = receiveLookup(*line, *options);
            break;
        case Role::Upload:
            result = uploadRecords(*line, *options, records);
            break;
    }
    std::fprintf(stderr, "t20-peer: %s\n", result.summary.c_str());
    return result.complete ? 0 : 1;
}
