/*
 * Gathers bytes in one buffer and passes them to stdout or an atomic file, or simply keeps them as
 * the result. open picks the target and must come first; after that the caller appends, calls
 * flushIfFull between appends and finishes with commit, without which buffered bytes are never
 * written out.
 */
#include "data/TableOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>

namespace kesta::data {

Status TableOutput::failed(const std::string& reason) const {
    return Status::failure(name_ + ": " + reason);
}

Status TableOutput::open(const std::string& path) {
    buffer_.clear();
    if (path.empty()) {
        kind_ = Kind::Text;
        name_ = "the table";
        return {};
    }
    // The extra 4096 bytes leave room for the append that crosses the limit before flushIfFull is
    // called.
    buffer_.reserve(kBufferSize + 4096);
    if (path == "-") {
        kind_ = Kind::Stdout;
        name_ = "the output";
        return {};
    }
    kind_ = Kind::File;
    name_ = path;
    if (Status s = file_.open(path); !s) return failed(s.reason());
    return {};
}

Status TableOutput::flush() {
    // In text mode the buffer is itself the result, so it must not be cleared.
    if (kind_ == Kind::Text || buffer_.empty()) return {};
    if (kind_ == Kind::Stdout) {
        if (!writeFully(STDOUT_FILENO, buffer_.data(), buffer_.size()))
            return failed(Status::fromErrno(errno).reason());
    } else {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size());
        if (Status s = file_.write(bytes); !s) return failed(s.reason());
    }
    buffer_.clear();
    return {};
}

Status TableOutput::commit() {
    if (Status s = flush(); !s) return s;
    if (kind_ == Kind::File)
        if (Status s = file_.commit(); !s) return failed(s.reason());
    return {};
}

}  // namespace kesta::data
