#pragma once
// The exchange of a receive: "READ", the terminal's "ACK", then its sequenced records, each
// answered "ACK" or "NAK", until "OVER". Where the records go is the caller's: the exchange
// hands each new record to `take` and answers "ACK" only once that has returned true.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "link/SerialLink.h"

namespace kesta::link {

struct RecordExchangeHooks {
    // Stores one record, its data and CR LF, durably; false ends the exchange and the record
    // is not answered.
    std::function<bool(std::span<const std::uint8_t> line)> take;
    // Asked while the exchange waits; true ends it as a time-out would, without a message.
    std::function<bool()> stopRequested;
    // Called with a count of records taken that the terminal now counts as sent: the last
    // taken once an "ACK" that answers it (or its repeat) has left the port (drained), the
    // one before it once the next record comes, all of them at "OVER". None: the "ACK" is
    // not waited for.
    std::function<void(int records)> answered;
};

enum class ExchangeEnd { Over, TimedOut, NoConnection, Vanished, WriteFailed, Stopped };

class RecordExchange {
public:
    RecordExchange(LinkContext& ctx, RecordExchangeHooks hooks);
    ExchangeEnd run();
    int count() const { return count_; }

private:
    enum class Got { Byte, TimedOut, Vanished, Stopped };
    enum class LineEnd { Line, Partial, Silent, Vanished, Stopped };

    Got nextByte(std::uint8_t& byte, std::uint64_t deadline);
    Got awaitMore(std::uint64_t deadline);
    bool takeWhatCame();
    LineEnd readLine(std::vector<std::uint8_t>& line);
    void followLine(std::size_t have, std::uint64_t deadlineMs);
    bool sleepUntilLineDue(std::uint64_t ackSentUs);
    void noteLateness(std::uint64_t ackSentUs, std::size_t have, bool waitedForEnd);
    std::uint64_t byteTimesUs(std::size_t bytes) const;
    std::size_t expectedLength() const;
    bool send(std::string_view text);
    ExchangeEnd connect();
    ExchangeEnd records();
    void message(std::string_view text);

    LinkContext& ctx_;
    RecordExchangeHooks hooks_;
    int count_ = 0;
    std::uint64_t firstByteAt_ = 0;  // of the last line read
    bool lineCut_ = false;           // the last line read lost its bytes past the 254th
    std::uint64_t lastReadUs_ = 0;   // when the bytes in buffer_ were read
    std::uint64_t reads_ = 0;        // reads that brought bytes, all told
    std::uint64_t ackSentUs_ = 0;    // when the last answer, an "ACK", was written; else 0
    // How much later than the line allows the last few lines after an "ACK" came, where their
    // end was waited for (the terminal's time to answer, and the wake-up here; below 0 on a
    // line faster than its speed), the latest first, lateSeen_ of them; and how many lines in
    // a row since then were in whole when the sleep before them ended.
    std::array<std::int64_t, 4> recentLateUs_{};
    std::size_t lateSeen_ = 0;
    int overslept_ = 0;
    // Bytes (with the CR) of the last lines, the latest first; 0 while there were fewer.
    std::array<std::size_t, 4> recentLengths_{};
    std::uint8_t buffer_[256];
    std::size_t buffered_ = 0;
    std::size_t next_ = 0;
};

// The record checksum: the sum of the sequence byte and the data, low byte first, each
// byte 0x0E where it would be 0x0D.
std::array<std::uint8_t, 2> recordChecksum(std::span<const std::uint8_t> sequenceAndData);

}  // namespace kesta::link
