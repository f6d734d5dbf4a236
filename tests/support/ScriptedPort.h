#pragma once
// A SerialPort for tests, on the virtual clock: what the other end sends is scheduled in
// virtual milliseconds (or microseconds), waits advance the clock to the next byte instead of
// sleeping, and every write, applied state and discard is recorded. The reply helpers drop,
// corrupt, split or delay bytes, so a test reads as "the fault, then the expected outcome".

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "link/Clock.h"
#include "link/SerialPort.h"

namespace kesta::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Part of a reply: bytes that arrive `afterMs` after the write they answer.
struct Piece {
    Bytes data;
    std::uint32_t afterMs = 1;
};
using Reply = std::vector<Piece>;

// `text` in one piece, shortly after the write.
inline Reply reply(std::string_view text, std::uint32_t afterMs = 1) {
    return {{bytes(text), afterMs}};
}
// No answer at all.
inline Reply silence() {
    return {};
}
// `text` cut into pieces of the given sizes (the rest in a last piece), `gapMs` apart.
inline Reply split(std::string_view text, const std::vector<std::size_t>& sizes,
                   std::uint32_t gapMs = 5) {
    Reply r;
    std::size_t at = 0;
    std::uint32_t when = 1;
    for (std::size_t n : sizes) {
        r.push_back({bytes(text.substr(at, n)), when});
        at += n;
        when += gapMs;
    }
    if (at < text.size()) r.push_back({bytes(text.substr(at)), when});
    return r;
}
// Every piece `ms` later.
inline Reply delayed(Reply r, std::uint32_t ms) {
    for (auto& p : r) p.afterMs += ms;
    return r;
}
// The byte at `index` (counted over the whole reply) lost on the line.
inline Reply dropped(Reply r, std::size_t index) {
    for (auto& p : r) {
        if (index < p.data.size()) {
            p.data.erase(p.data.begin() + static_cast<std::ptrdiff_t>(index));
            break;
        }
        index -= p.data.size();
    }
    return r;
}
// The byte at `index` garbled.
inline Reply corrupted(Reply r, std::size_t index, std::uint8_t flip = 0x20) {
    for (auto& p : r) {
        if (index < p.data.size()) {
            p.data[index] ^= flip;
            break;
        }
        index -= p.data.size();
    }
    return r;
}

class ScriptedPort : public link::SerialPort {
public:
    explicit ScriptedPort(link::VirtualClock& clock) : clock_(clock) {}

    // --- the script
    // One reply per write, in order; when they run out the port stays silent.
    std::deque<Reply> replies;
    // Called with each write after the scripted reply was taken; may call arrive().
    std::function<void(const Bytes& written)> onWrite;
    // Called when the transfer waits for its writes to leave the port.
    std::function<void()> onDrain;
    // The open fails with this result when set.
    Status openResult;
    // apply() refuses the settings.
    bool refuseSettings = false;

    // Bytes that arrive `afterMs` from now.
    void arrive(const Bytes& data, std::uint32_t afterMs = 0) {
        arriveUs(data, std::uint64_t{afterMs} * 1000);
    }
    // Bytes that arrive `afterUs` microseconds from now.
    void arriveUs(const Bytes& data, std::uint64_t afterUs) {
        const std::uint64_t at = clock_.tickUs() + afterUs;
        for (std::uint8_t b : data) {
            auto pos = std::upper_bound(pending_.begin(), pending_.end(), at,
                                        [](std::uint64_t t, const Timed& x) { return t < x.at; });
            pending_.insert(pos, Timed{at, b});
        }
    }
    void arrive(std::string_view text, std::uint32_t afterMs = 0) { arrive(bytes(text), afterMs); }
    // The port goes away `afterMs` from now (the adapter unplugged).
    void vanishAfter(std::uint32_t afterMs) {
        vanishAt_ = clock_.tickUs() + std::uint64_t{afterMs} * 1000;
    }

    // --- what happened
    std::vector<Bytes> writes;
    std::vector<std::uint64_t> writeTimes;    // virtual milliseconds
    std::vector<std::uint64_t> writeTimesUs;  // and microseconds
    std::vector<link::PortState> applied;
    std::string device;
    std::size_t receiveQueue = 0, transmitQueue = 0;
    int opens = 0, closes = 0, discards = 0;
    // The state the line was last set to (all zero before any apply).
    link::PortState line() const { return applied.empty() ? link::PortState{} : applied.back(); }
    // The writes as text, e.g. to compare with "DAVENT\r".
    std::vector<std::string> writtenTexts() const {
        std::vector<std::string> out;
        for (const auto& w : writes) out.emplace_back(w.begin(), w.end());
        return out;
    }

    // --- SerialPort
    Status open(const std::string& name) override {
        device = name;
        ++opens;
        if (!openResult.ok()) return openResult;
        open_ = true;
        return {};
    }
    bool isOpen() const override { return open_; }
    std::string deviceName() const override { return device; }
    void requestQueueSizes(std::size_t receive, std::size_t transmit) override {
        receiveQueue = receive;
        transmitQueue = transmit;
    }
    bool apply(const link::PortState& state) override {
        if (refuseSettings) return false;
        applied.push_back(state);
        return true;
    }
    void setTimeouts(const link::PortTimeouts& t) override { timeouts_ = t; }
    link::PortTimeouts timeouts() const override { return timeouts_; }
    link::IoResult write(std::span<const std::uint8_t> data) override {
        if (vanished()) return {0, true};
        writes.emplace_back(data.begin(), data.end());
        writeTimes.push_back(clock_.tickMs());
        writeTimesUs.push_back(clock_.tickUs());
        if (!replies.empty()) {
            for (const auto& p : replies.front()) arrive(p.data, p.afterMs);
            replies.pop_front();
        }
        if (onWrite) onWrite(writes.back());
        return {data.size(), false};
    }
    bool drain() override {
        if (onDrain) onDrain();
        return !vanished();
    }
    link::IoResult read(std::uint8_t* buffer, std::size_t max) override {
        std::size_t n = 0;
        while (n < max && !pending_.empty() && pending_.front().at <= clock_.tickUs()) {
            buffer[n++] = pending_.front().byte;
            pending_.pop_front();
        }
        return {n, n == 0 && vanished()};
    }
    link::WaitResult waitReadable(std::uint32_t ms) override {
        ++waits;
        const std::uint64_t now = clock_.tickUs();
        if (!pending_.empty() && pending_.front().at <= now) return link::WaitResult::Readable;
        if (vanished()) return link::WaitResult::Vanished;
        const std::uint64_t next = pending_.empty() ? kNever : pending_.front().at;
        const std::uint64_t end = now + std::uint64_t{ms} * 1000;
        ++blockedWaits;
        if (std::min(next, vanishAt_) <= end) {
            clock_.advanceUs(std::min(next, vanishAt_) - now);
            return next <= vanishAt_ ? link::WaitResult::Readable : link::WaitResult::Vanished;
        }
        clock_.advance(ms);
        return link::WaitResult::TimedOut;
    }
    void discardInput() override {
        ++discards;
        while (!pending_.empty() && pending_.front().at <= clock_.tickUs()) pending_.pop_front();
    }
    void close() override {
        if (open_) ++closes;
        open_ = false;
    }
    bool vanished() const override { return clock_.tickUs() >= vanishAt_; }

    int waits = 0;
    // Of them, the ones that found nothing there and waited: a wake-up each on a real port.
    int blockedWaits = 0;

private:
    static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    struct Timed {
        std::uint64_t at;
        std::uint8_t byte;
    };
    link::VirtualClock& clock_;
    std::deque<Timed> pending_;
    std::uint64_t vanishAt_ = kNever;
    bool open_ = false;
    link::PortTimeouts timeouts_;
};

}  // namespace kesta::test
