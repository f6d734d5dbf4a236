/*
 * Hands out the records of a file one by one from a buffer that is refilled in 1 MiB chunks.
 * open() settles which line end the file uses and rewinds; next() then searches the buffer and
 * calls fill() while no line end is found. Positions in the buffer count from pos_, the start of
 * the unread part, and a failure is kept in status_, which stops next() until a rewind succeeds.
 */
#include "data/DataReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kesta::data {
namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

Status DataReader::open(const std::string& path) {
    path_ = path;
    if (Status s = file_.open(path); !s) return Status::failure(path + ": " + s.reason());
    // CR LF unless the file holds no CR at all.
    crlf_ = false;
    std::string chunk(kChunk, '\0');
    for (;;) {
        const long n = readFully(file_.fd(), chunk.data(), chunk.size());
        if (n < 0) return Status::failure(path + ": " + std::strerror(errno));
        // Looks only at the n bytes just read, since after a short read the rest of the chunk
        // still holds bytes of the one before.
        if (std::memchr(chunk.data(), '\r', static_cast<std::size_t>(n)) != nullptr) {
            crlf_ = true;
            break;
        }
        if (static_cast<std::size_t>(n) < chunk.size()) break;
    }
    // The search has moved the file position, so reading has to start over from byte 0.
    return rewind();
}

Status DataReader::rewind() {
    if (::lseek(file_.fd(), 0, SEEK_SET) < 0)
        return status_ = Status::failure(path_ + ": " + std::strerror(errno));
    buffer_.clear();
    pos_ = searched_ = 0;
    eof_ = false;
    line_ = 0;
    read_ = 0;
    status_ = {};
    return {};
}

// Reads the next chunk behind what is left; false on a read error.
bool DataReader::fill() {
    // Dropping the used bytes moves the rest to the front, which is why a record from an earlier
    // next() must not be used after this.
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kChunk);
    const long n = readFully(file_.fd(), buffer_.data() + kept, kChunk);
    if (n < 0) {
        buffer_.resize(kept);
        status_ = Status::failure(path_ + ": " + std::strerror(errno));
        return false;
    }
    buffer_.resize(kept + static_cast<std::size_t>(n));
    read_ += static_cast<std::uint64_t>(n);
    // A file of exactly 1 MiB fills the chunk without setting this; the following read brings 0
    // bytes and does.
    if (static_cast<std::size_t>(n) < kChunk) eof_ = true;
    return true;
}

bool DataReader::next(std::string_view& record) {
    if (!status_) return false;
    for (;;) {
        const std::string_view rest = std::string_view(buffer_).substr(pos_);
        const std::size_t end = crlf_ ? rest.find("\r\n", searched_) : rest.find('\n', searched_);
        // Comes before a line end is accepted, and also stops a record whose end has not been
        // found, so the buffer cannot grow with an endless line.
        if (rest.size() > kMaxRecordBytes &&
            (end == std::string_view::npos || end > kMaxRecordBytes)) {
            status_ = Status::failure(path_ + ": line " + std::to_string(line_ + 1) +
                                      " is longer than 1 MiB; a data file of the terminal holds "
                                      "records of at most 251 bytes");
            return false;
        }
        if (end != std::string_view::npos) {
            record = rest.substr(0, end);
            // Steps over the line end too, 2 bytes for CR LF: a record of 5 bytes moves pos_ by 7.
            pos_ += end + (crlf_ ? 2 : 1);
            searched_ = 0;
            ++line_;
            return true;
        }
        if (eof_) {
            // A file that ends with a line end has nothing left here, so no empty record follows
            // the last one; status_ stays good, which tells the end from a failure.
            if (rest.empty()) return false;
            record = rest;
            pos_ = buffer_.size();
            ++line_;
            return true;
        }
        // A CR at the end may meet its LF in the next chunk.
        searched_ = rest.empty() ? 0 : rest.size() - 1;
        // searched_ stays right across the refill because it counts from pos_, not from the start
        // of the buffer.
        if (!fill()) return false;
    }
}

}  // namespace kesta::data
