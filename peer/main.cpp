// t20-peer: the terminal's side of every transfer, for tests and for trying the transfers
// without a terminal at hand. It opens a new pseudo-terminal, prints the device to give to
// KESTA_COM1 or --port, plays one role (or, with serve, transfer after transfer) and ends
// with a one-line summary on stderr.

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/ByteTrace.h"
#include "peer/PeerLine.h"
#include "peer/PeerOptions.h"
#include "peer/PeerRoles.h"

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) {
    stopRequested = true;
}

// Ctrl+C and a plain kill end the run through its normal end, so that the link is removed
// and the trace put in place. The signals are blocked but in the line's waits, which they
// end at once: one that came between the look at the flag and the wait is let in by the
// wait itself, and does not leave the peer waiting out its time-out.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(s, &action, nullptr);
        sigaddset(&stops, s);
    }
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stops, &waitMask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waitMask, s);
    kesta::peer::PeerLine::setStopFlag(&stopRequested, waitMask);
}

// The symbolic link of --link, removed when the run ends.
class LinkName {
public:
    kesta::Status make(const std::string& link, const std::string& target) {
        // A link left by a run that was killed is replaced; anything else is not ours.
        char existing[4096];
        if (::readlink(link.c_str(), existing, sizeof existing) >= 0) ::unlink(link.c_str());
        if (::symlink(target.c_str(), link.c_str()) != 0)
            return kesta::Status::failure(link + ": " + std::strerror(errno));
        link_ = link;
        return {};
    }
    ~LinkName() {
        if (!link_.empty()) ::unlink(link_.c_str());
    }

private:
    std::string link_;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace kesta::peer;
    std::signal(SIGPIPE, SIG_IGN);
    const PeerCommandLine commandLine = parsePeerCommandLine(argc, argv);
    if (!commandLine.options) return commandLine.exitStatus;
    const auto options = &*commandLine.options;
    // The records are checked before a line opens: a bad file prints no device to wait on.
    std::vector<std::string> records;
    const bool needRecords = options->role == Role::Upload ||
                             (options->role == Role::Serve && !options->recordsPath.empty());
    if (options->recordCount) {
        records = makeRecords(*options->recordCount, options->recordFormat);
    } else if (needRecords) {
        auto loaded = loadRecords(options->recordsPath);
        if (!loaded) {
            std::fprintf(stderr, "t20-peer: upload: %s\n", loaded.reason().c_str());
            return 1;
        }
        records = std::move(*loaded);
    }
    std::unique_ptr<kesta::link::ByteTrace> trace;
    if (!options->tracePath.empty()) {
        auto created = kesta::link::ByteTrace::create(options->tracePath,
                                                      kesta::link::systemClock(), "t20-peer");
        if (!created) {
            std::fprintf(stderr, "t20-peer: %s\n", created.reason().c_str());
            return 1;
        }
        trace = std::move(*created);
    }
    catchStopSignals();
    auto opened = PeerLine::open(*options);
    if (!opened) {
        std::fprintf(stderr, "t20-peer: %s\n", opened.reason().c_str());
        return 1;
    }
    std::unique_ptr<PeerLine> line = std::move(*opened);
    line->setTrace(trace.get());
    LinkName linkName;
    if (!options->linkPath.empty()) {
        if (kesta::Status made = linkName.make(options->linkPath, line->path()); !made) {
            std::fprintf(stderr, "t20-peer: --link %s\n", made.reason().c_str());
            return 1;
        }
    }
    std::printf("%s\n", line->path().c_str());
    std::fflush(stdout);

    int status = 0;
    if (options->role == Role::Serve) {
        status = serveTransfers(*line, *options, records);
    } else {
        RoleResult result;
        switch (options->role) {
            case Role::ReceiveProgram: result = receiveProgram(*line, *options); break;
            case Role::ReceiveLookup: result = receiveLookup(*line, *options); break;
            case Role::Upload:
            case Role::Serve: result = uploadRecords(*line, *options, records); break;
        }
        std::fprintf(stderr, "t20-peer: %s\n", result.summary.c_str());
        status = result.complete ? 0 : 1;
    }
    line->setTrace(nullptr);
    if (trace) {
        if (kesta::Status s = trace->finish(); !s) {
            std::fprintf(stderr, "t20-peer: trace %s: %s\n", options->tracePath.c_str(),
                         s.reason().c_str());
            status = status == 0 ? 1 : status;
        }
    }
    return status;
}
