#pragma once
// A byte trace for support calls: every byte that crosses a serial line, both ways, with its
// time, in hex and as text, one exchange a line. The layout is documented in link/TRACE.md.
// One trace may be shared by the ports of a multi-port run; each line then names its port.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/Clock.h"
#include "template/AtomicFile.h"
#include "template/Result.h"

namespace kesta::link {

enum class TraceDirection : std::uint8_t { Out, In };

class ByteTrace {
public:
    // Starts a trace that goes to `path`. While it runs it is written to `path` + ".part"
    // (kept there if the program is killed); finish() puts it in place. `program` names who
    // wrote it in the heading ("kesta-cli", "t20-peer").
    static Result<std::unique_ptr<ByteTrace>> create(const std::string& path, Clock& clock,
                                                     std::string_view program);
    // A trace into memory only, for tests and for callers that keep the text themselves.
    explicit ByteTrace(Clock& clock);
    ~ByteTrace();
    ByteTrace(const ByteTrace&) = delete;
    ByteTrace& operator=(const ByteTrace&) = delete;

    // Bytes sent (Out) or received (In) by this program on the line named `port`.
    void bytes(std::string_view port, TraceDirection direction, std::span<const std::uint8_t> data);
    // An event on the line: "open /dev/ttyS0", "115200 8N1 DTR RTS", "port went away".
    void note(std::string_view port, std::string_view text);
    // Ends the line in progress and puts the file in place.
    Status finish();

    // The text of a trace kept in memory so far (the line in progress not included).
    std::string text() const;

private:
    struct Pending {
        std::string port;
        TraceDirection direction = TraceDirection::Out;
        std::uint64_t startMs = 0;
        std::uint64_t lastMs = 0;
        std::vector<std::uint8_t> data;
    };
    void flushLocked();
    void emitLocked(const std::string& line);
    std::uint64_t elapsedLocked();

    Clock& clock_;
    std::uint64_t startTick_ = 0;
    mutable std::mutex mutex_;
    Pending pending_;
    bool havePending_ = false;
    std::string memory_;
    std::unique_ptr<AtomicWriter> file_;
    Status status_;
    bool finished_ = false;
};

// One line of a trace (without its LF): "  <ms> [port] out|in  <hex>  <text>".
std::string traceLine(std::uint64_t ms, std::string_view port, TraceDirection direction,
                      std::span<const std::uint8_t> data);

// Bytes sent more than this long after the previous ones of the same direction begin a new line.
inline constexpr std::uint64_t kTraceGapMs = 20;
// A line holds at most this many bytes.
inline constexpr std::size_t kTraceLineBytes = 256;

}  // namespace kesta::link
