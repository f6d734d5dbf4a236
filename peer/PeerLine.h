#pragma once
// The terminal's end of the line: a new pseudo-terminal (or a given device), with the faults
// and the pace of the options applied to every byte in both directions.
//
// On a pseudo-terminal the peer keeps its own slave descriptor open until the other program
// has spoken: a master with no slave open reports a hang-up, so waiting for the first user
// would otherwise spin. Once the other program is there the peer lets go, and the hang-up
// then tells it that the other program closed the port, which ends the run.

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "peer/FaultDice.h"
#include "peer/PeerOptions.h"
#include "template/Result.h"

namespace kesta::link {
class ByteTrace;
}

namespace kesta::peer {

// The peer's time: steady_clock, run faster by the TimeScale test aid when it is set.
using SteadyTime = std::chrono::steady_clock::time_point;

struct LineRead {
    enum Kind { Byte, Silence, HangUp, Error } kind;
    std::uint8_t byte = 0;
};

class PeerLine {
public:
    // Opens the device of the options, or a new pseudo-terminal when none is given.
    static Result<std::unique_ptr<PeerLine>> open(const PeerOptions& options);
    ~PeerLine();
    PeerLine(const PeerLine&) = delete;
    PeerLine& operator=(const PeerLine&) = delete;

    // The device the other program opens.
    const std::string& path() const { return path_; }

    // The next byte that gets through the faults, or what ended the wait: `timeoutMs` without
    // a byte, the other program closing the pseudo-terminal (after which the line is done
    // with), or a device error (`error()`).
    LineRead readByte(int timeoutMs);
    const std::string& error() const { return error_; }

    // Sends through the faults, at the pace when one is set. Returns the bytes that went out,
    // so the peer knows what the other end can have made of its answer.
    std::string send(std::string_view bytes);
    // When the last byte of the last send went out.
    SteadyTime lastSendEnd() const { return lastSendEnd_; }

    // With a pace: waits until `count` bytes that began to arrive at `since` would have
    // crossed the line, so the answer leaves when it could on a real line.
    void waitWire(std::size_t count, SteadyTime since);

    // Bytes read and not yet used, given back: the next reads return them first, as they
    // are (the faults already had their turn).
    void unread(std::string_view bytes);
    // The next send() puts nothing on the line (its answer went out before) but reports the
    // bytes as sent.
    void skipNextSend() { skipNextSend_ = true; }
    // After the other program closed the pseudo-terminal: holds it again for the next one.
    bool awaitNextUser();
    // Every byte read from and written to the device goes into `trace` as well.
    void setTrace(link::ByteTrace* trace) { trace_ = trace; }
    // Set (from a signal handler) to end every wait at once with an Error "stopped". The
    // signals that set it are blocked outside the waits and let in by `waitMask` during them,
    // so that one that comes just before a wait ends it instead of waiting it out.
    static void setStopFlag(const std::atomic<bool>* stop, const sigset_t& waitMask) {
        stop_ = stop;
        waitMask_ = waitMask;
    }

    FaultDice& dice() { return dice_; }
    std::uint32_t bytesDropped() const { return dropped_; }
    // Bytes that crossed the line each way, before the faults touched them.
    std::uint64_t bytesIn() const { return bytesIn_; }
    std::uint64_t bytesOut() const { return bytesOut_; }
    std::uint32_t bytesCorrupted() const { return corrupted_; }

private:
    PeerLine(const PeerOptions& options, int fd, std::string path, bool pty);
    bool holdSlave();
    bool writeAll(const std::uint8_t* data, std::size_t count);
    void sleepUntil(SteadyTime t);
    std::chrono::nanoseconds byteTime() const;

    const PeerOptions& options_;
    int fd_;
    std::string path_;
    bool pty_;
    int heldSlave_ = -1;
    std::string error_;
    FaultDice dice_;
    std::uint8_t buffer_[512];
    std::size_t bufferLen_ = 0;
    std::size_t bufferPos_ = 0;
    SteadyTime nextSend_{};
    SteadyTime lastSendEnd_{};
    std::uint32_t dropped_ = 0;
    std::uint32_t corrupted_ = 0;
    std::uint64_t bytesIn_ = 0;
    std::uint64_t bytesOut_ = 0;
    std::deque<std::uint8_t> replay_;
    bool skipNextSend_ = false;
    link::ByteTrace* trace_ = nullptr;
    static inline const std::atomic<bool>* stop_ = nullptr;
    static inline sigset_t waitMask_{};
};

}  // namespace kesta::peer
