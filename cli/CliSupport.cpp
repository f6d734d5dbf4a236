/*
 * Carries a command's input and output to the system and turns each failure into a message on
 * stderr and a result the caller maps to its exit status. Output has two separate routes: whole
 * blocks of bytes go through writeOutput, while text printed with stdio is settled by
 * finishOutput, which has to run after the last print.
 */
#include "cli/CliSupport.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/Command.h"
#include "template/AtomicFile.h"
#include "template/TemplateCommands.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

namespace kesta::cli {

bool loadTemplate(const std::string& path, ApplicationTemplate& t) {
    // Whatever t held is gone even when the read fails, so a caller may use it only after true.
    t = ApplicationTemplate{};
    newTemplate(t);
    const Status read = readTemplateFile(path, t);
    switch (read.kind<ReadResult>()) {
        case ReadResult::Ok: return true;
        case ReadResult::CannotOpen:
            std::fprintf(stderr, "kesta-cli: cannot open %s: %s\n", path.c_str(),
                         read.reason().c_str());
            return false;
        case ReadResult::FormatMismatch:
            std::fprintf(stderr, "%.*s\n", static_cast<int>(kFormatMismatch.size()),
                         kFormatMismatch.data());
            return false;
    }
    return false;
}

bool writeOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
    Status written;
    if (path == "-") {
        if (!writeFully(STDOUT_FILENO, bytes.data(), bytes.size()))
            written = Status::fromErrno(errno);
    } else {
        written = replaceFileAtomically(path, bytes.data(), bytes.size());
    }
    if (!written) {
        std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n",
                     path == "-" ? "the output" : path.c_str(), written.reason().c_str());
    }
    return written.ok();
}

int finishOutput(int status) {
    const bool flushed = std::fflush(stdout) == 0;
    // Saved before another call can change it. When the flush succeeds but the stream's error flag
    // is set, an earlier write failed and errno no longer tells why, hence the plain "write
    // error".
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return status;
    if (status != kExitOk) return status;  // the command has said what went wrong
    std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n",
                 flushed ? "write error" : std::strerror(error));
    return kExitFailure;
}

}  // namespace kesta::cli
