/*
 * Turns the bytes seen on serial lines into timed hex-and-text lines, kept in a file or in memory.
 * bytes() gathers neighbouring bytes into one pending run, flushLocked() formats that run with
 * traceLine(), and emitLocked() passes the line to the file or to memory. The methods ending in
 * Locked rely on the caller holding mutex_; create() calls emitLocked() without it because nobody
 * else has the trace yet.
 */
#include "link/ByteTrace.h"

#include <sys/stat.h>

#include <cstdio>

namespace kesta::link {
namespace {

std::string heading(Clock& clock, std::string_view program) {
    const LocalTime t = clock.localTime();
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string text = "# byte trace of ";
    text += program;
    text += ", begun ";
    text += when;
    text += "; times in ms since then; out: sent by ";
    text += program;
    text += ", in: received\n";
    return text;
}

}  // namespace

// Bytes 41 0A sent at 1234 ms on port "p" give "     1234 p out  41 0A  |A.|". Control and
// non-ASCII bytes become dots, so a line end in the data can't split the trace line.
std::string traceLine(std::uint64_t ms, std::string_view port, TraceDirection direction,
                      std::span<const std::uint8_t> data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%9llu", static_cast<unsigned long long>(ms));
    std::string line = stamp;
    if (!port.empty()) {
        line += ' ';
        line += port;
    }
    line += direction == TraceDirection::Out ? " out " : " in  ";
    std::string text;
    for (std::uint8_t b : data) {
        line += ' ';
        line += kHex[b >> 4];
        line += kHex[b & 0x0F];
        text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    }
    line += "  |";
    line += text;
    line += '|';
    return line;
}

Result<std::unique_ptr<ByteTrace>> ByteTrace::create(const std::string& path, Clock& clock,
                                                     std::string_view program) {
    auto writer = std::make_unique<AtomicWriter>();
    const std::string part = path + ".part";
    // A part left by a run that was killed is that run's trace (or a file of the user's that
    // happens to have the name): never removed, it refuses the trace until it is moved.
    struct stat st {};
    // lstat() also finds a link that points nowhere.
    if (::lstat(part.c_str(), &st) == 0)
        return Status::failure(part +
                               " is left from a run that did not end and may hold its trace; "
                               "move or rename it, then trace again");
    // Every record passes through a trace: it is the user's only, as the archive is.
    writer->setNewFileMode(0600);
    if (Status s = writer->open(path, part); !s) return Status::failure(path + ": " + s.reason());
    auto trace = std::make_unique<ByteTrace>(clock);
    trace->file_ = std::move(writer);
    trace->emitLocked(heading(clock, program));
    // Returning here destroys the trace; its destructor calls finish(), which doesn't commit once
    // status_ has failed.
    if (!trace->status_) return trace->status_;
    return trace;
}

ByteTrace::ByteTrace(Clock& clock) : clock_(clock), startTick_(clock.tickMs()) {}

ByteTrace::~ByteTrace() {
    // A failure is lost here, so a caller that needs the result calls finish() itself.
    if (!finished_) (void)finish();
}

std::uint64_t ByteTrace::elapsedLocked() {
    const std::uint64_t now = clock_.tickMs();
    // An unsigned difference below zero would wrap to a huge time.
    return now >= startTick_ ? now - startTick_ : 0;
}

void ByteTrace::emitLocked(const std::string& line) {
    if (!file_) {
        memory_ += line;
        return;
    }
    // The first failed write sticks: later lines are dropped rather than written after a hole.
    if (status_) {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
        if (Status s = file_->write(bytes); !s) status_ = s;
    }
}

void ByteTrace::flushLocked() {
    if (!havePending_) return;
    havePending_ = false;
    emitLocked(traceLine(pending_.startMs, pending_.port, pending_.direction, pending_.data) +
               "\n");
    // Cleared only after traceLine() has read it; bytes() appends to it without clearing.
    pending_.data.clear();
}

void ByteTrace::bytes(std::string_view port, TraceDirection direction,
                      std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    std::lock_guard lock(mutex_);
    const std::uint64_t now = elapsedLocked();
    for (std::uint8_t b : data) {
        // The gap counts from the last byte, not the first: bytes at 0, 20 and 40 ms share a line,
        // one at 61 ms starts another. Within one call only the size limit splits, so 600 bytes
        // starting a new run make lines of 256, 256 and 88.
        const bool continues = havePending_ && pending_.direction == direction &&
                               pending_.port == port && now - pending_.lastMs <= kTraceGapMs &&
                               pending_.data.size() < kTraceLineBytes;
        if (!continues) {
            flushLocked();
            pending_.port = port;
            pending_.direction = direction;
            pending_.startMs = now;
            havePending_ = true;
        }
        pending_.data.push_back(b);
        pending_.lastMs = now;
    }
}

void ByteTrace::note(std::string_view port, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Bytes that came before the event must stand above it.
    flushLocked();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%9llu", static_cast<unsigned long long>(elapsedLocked()));
    std::string line = stamp;
    if (!port.empty()) {
        line += ' ';
        line += port;
    }
    line += " --   ";
    line += text;
    line += '\n';
    emitLocked(line);
}

Status ByteTrace::finish() {
    std::lock_guard lock(mutex_);
    // A second call returns the first result and commits nothing again.
    if (finished_) return status_;
    finished_ = true;
    flushLocked();
    // A trace that could not be written keeps what it has in the part file.
    if (file_ && status_) status_ = file_->commit();
    return status_;
}

std::string ByteTrace::text() const {
    std::lock_guard lock(mutex_);
    // Stays empty for a trace that goes to a file.
    return memory_;
}

}  // namespace kesta::link
