#include "link/RecordExchange.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "link/DataReceive.h"
#include "link/Wire.h"
#include "ui/Translatable.h"

namespace kesta::link {
namespace {

using wire::kCr;
constexpr std::string_view kErrorCaption = KESTA_TRANSLATE_NOOP("Messages", "Error");
constexpr std::string_view kAck = "ACK\r";
constexpr std::string_view kNak = "NAK\r";
constexpr std::uint32_t kLineWaitMs = 500;
constexpr std::size_t kLineLimit = 255;  // including the CR
constexpr int kSilentRequests = 3;       // time-outs before "Time out!" (the fourth ends it)
constexpr int kWrongAnswers = 5;         // wrong answers before "Failed to establish..."
constexpr int kSilentLines = 10;         // silent half-seconds before "Time out!" (eleventh)
constexpr int kPromptRunToLetGo = 3;
constexpr std::size_t kTailBytes = 2;  // waited for one by one at the end of a line
// Byte times a terminal may take to answer and still be slept for (see sleepUntilLineDue).
constexpr std::int64_t kSteadyLateBytes = 8;

// Whether line[start..] is a record: a sequence byte, data and its two sum bytes.
bool wholeRecord(std::span<const std::uint8_t> line, std::size_t start, std::size_t& dataEnd) {
    if (line.size() < start + 3) return false;
    dataEnd = line.size() - 2;
    const auto sum = recordChecksum(line.subspan(start, dataEnd - start));
    return line[dataEnd] == sum[0] && line[dataEnd + 1] == sum[1];
}

}  // namespace

std::array<std::uint8_t, 2> recordChecksum(std::span<const std::uint8_t> sequenceAndData) {
    std::uint16_t sum = 0;
    for (std::uint8_t b : sequenceAndData) sum = static_cast<std::uint16_t>(sum + b);
    return {wire::avoidCr(static_cast<std::uint8_t>(sum & 0xFF)),
            wire::avoidCr(static_cast<std::uint8_t>(sum >> 8))};
}

RecordExchange::RecordExchange(LinkContext& ctx, RecordExchangeHooks hooks)
    : ctx_(ctx), hooks_(std::move(hooks)) {}

ExchangeEnd RecordExchange::run() {
    ExchangeEnd connected = connect();
    if (connected != ExchangeEnd::Over) return connected;
    ExchangeEnd end = records();
    // The counter box goes before a message is shown over the place it took.
    ctx_.progress.hideCount();
    if (end == ExchangeEnd::TimedOut) message(kTimeOut);
    return end;
}

// Waits until a byte is there, at most until `deadline`, without taking it. An empty buffer
// is waited on first and then read in one go: on a slow line a read that finds nothing
// would only cost a system call per byte.
RecordExchange::Got RecordExchange::awaitMore(std::uint64_t deadline) {
    while (next_ == buffered_) {
        if (hooks_.stopRequested && hooks_.stopRequested()) return Got::Stopped;
        const std::uint64_t now = ctx_.clock.tickMs();
        if (now >= deadline) return Got::TimedOut;
        const auto left =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(deadline - now, 1u << 30));
        const WaitResult waited = ctx_.port.waitReadable(std::min(left, wire::kIdleSliceMs));
        if (waited == WaitResult::Vanished) return Got::Vanished;
        // After every wait, not only a silent one: on a line that never falls silent the
        // window must still repaint its counter and hear its Cancel (idle() itself keeps the
        // repaints at most every 50 ms).
        ctx_.progress.idle();
        if (waited == WaitResult::TimedOut) continue;
        if (!takeWhatCame()) return Got::Vanished;
    }
    return Got::Byte;
}

// Reads what has arrived into the empty buffer, without waiting; false when nothing came
// because the port is gone.
bool RecordExchange::takeWhatCame() {
    const IoResult r = ctx_.port.read(buffer_, sizeof buffer_);
    next_ = 0;
    buffered_ = r.count;
    lastReadUs_ = ctx_.clock.tickUs();
    if (r.count > 0) ++reads_;
    return r.count > 0 || !r.vanished;
}

// The next byte that has arrived, waiting until `deadline` at most. Bytes are taken from
// the port in blocks, but handed out one at a time as they were sent.
RecordExchange::Got RecordExchange::nextByte(std::uint8_t& byte, std::uint64_t deadline) {
    const Got got = awaitMore(deadline);
    if (got == Got::Byte) byte = buffer_[next_++];
    return got;
}

bool RecordExchange::send(std::string_view text) {
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return !ctx_.port.write(bytes).vanished;
}

void RecordExchange::message(std::string_view text) {
    ctx_.prompter.message(text, kErrorCaption, ui::Icon::None);
}

ExchangeEnd RecordExchange::connect() {
    for (int tries = 0;; ++tries) {
        if (!send("READ\r")) return ExchangeEnd::Vanished;
        const std::uint64_t deadline = ctx_.clock.tickMs() + wire::kAnswerWaitMs;
        std::string answer;
        Got got;
        std::uint8_t byte = 0;
        while ((got = nextByte(byte, deadline)) == Got::Byte) {
            // Bytes after the tenth are not looked at, a CR among them neither.
            if (answer.size() >= wire::kAnswerLimit) continue;
            answer += static_cast<char>(byte);
            if (byte == kCr) break;
        }
        if (got == Got::Vanished) return ExchangeEnd::Vanished;
        if (got == Got::Stopped) return ExchangeEnd::Stopped;
        if (got == Got::TimedOut && tries >= kSilentRequests) {
            message(kTimeOut);
            return ExchangeEnd::NoConnection;
        }
        if (answer == "ACK\r") return ExchangeEnd::Over;
        if (tries >= kWrongAnswers) {
            message(kFailedToConnect);
            return ExchangeEnd::NoConnection;
        }
    }
}

// One line without its CR: Line when the CR came, Partial when bytes came but no CR within
// 500 ms of the first, Silent when nothing came for 500 ms. A line keeps its first 254
// bytes; its CR still ends it.
RecordExchange::LineEnd RecordExchange::readLine(std::vector<std::uint8_t>& line) {
    line.clear();
    lineCut_ = false;
    // A line that follows our "ACK" may be slept for as a whole (see sleepUntilLineDue).
    std::uint64_t ackSentUs = std::exchange(ackSentUs_, 0);
    if (next_ != buffered_) ackSentUs = 0;
    const std::uint64_t readsBefore = reads_;
    const bool slept = ackSentUs != 0 && sleepUntilLineDue(ackSentUs);
    if (slept) {
        // As after a wait: a line found whole after the sleep may need none.
        ctx_.progress.idle();
        if (hooks_.stopRequested && hooks_.stopRequested()) return LineEnd::Stopped;
        // The line is there but for its last bytes: read it without a wait first.
        if (!takeWhatCame()) return LineEnd::Vanished;
    }
    std::uint64_t deadline = ctx_.clock.tickMs() + kLineWaitMs;
    bool started = false;
    std::size_t have = 0;  // bytes of this line, the dropped ones too
    for (;;) {
        std::uint8_t byte = 0;
        const Got got = nextByte(byte, deadline);
        if (got == Got::Vanished) return LineEnd::Vanished;
        if (got == Got::Stopped) return LineEnd::Stopped;
        if (got == Got::TimedOut) return started ? LineEnd::Partial : LineEnd::Silent;
        if (!started) {
            firstByteAt_ = ctx_.clock.tickMs();
            // The 500 ms of a line run from its first byte: a record that starts late in a
            // wait is not cut in two by it.
            started = true;
            deadline = ctx_.clock.tickMs() + kLineWaitMs;
        }
        ++have;
        if (byte == kCr) {
            if (ackSentUs != 0) noteLateness(ackSentUs, have, !slept || reads_ - readsBefore > 1);
            std::rotate(recentLengths_.rbegin(), recentLengths_.rbegin() + 1,
                        recentLengths_.rend());
            recentLengths_[0] = have;
            return LineEnd::Line;
        }
        if (line.size() < kLineLimit - 1)
            line.push_back(byte);
        else
            lineCut_ = true;
        if (next_ == buffered_) followLine(have, deadline);
    }
}

// A record comes at the line's speed: once its first bytes are in, the rest is waited for in
// one sleep sized by the bytes still to come, so that a record costs a few wake-ups instead of
// one per byte. How long it is, is guessed from the lines before (the shortest of the last
// few: a terminal's records are mostly alike, and a guess too short only costs wake-ups, one
// too long the time of its excess). The sleep ends the last few bytes before the line end,
// which is then waited for byte by byte, so the answer leaves as soon as it is in.
void RecordExchange::followLine(std::size_t have, std::uint64_t deadlineMs) {
    const std::size_t expected = expectedLength();
    if (expected == 0 || have + kTailBytes >= expected) return;
    // The last byte read came at lastReadUs_ at the latest; the sleep ends a byte time and a
    // half before the line end can be in (the sleeps here are precise to the microsecond, and
    // part of the wake-up before the read that set lastReadUs_ already went by).
    const std::uint64_t due = lastReadUs_ + byteTimesUs(expected - have) - byteTimesUs(3) / 2;
    const std::uint64_t now = ctx_.clock.tickUs();
    if (due <= now || due / 1000 >= deadlineMs) return;
    // No longer than a wait slice: a long record at a slow speed still lets the window in.
    ctx_.clock.sleepUs(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(due - now, wire::kIdleSliceMs * 1000)));
}

// The terminal sends its next record only once it has read our "ACK": the record's CR cannot
// be in before the "ACK" and the record have crossed the line, and a terminal that answers at
// a steady pace adds its own time to that. For such a terminal the wait for the record is one
// sleep until just before its CR is due (by the terminal's pace as last seen, which includes
// the wake-up here), then a wait for the CR, instead of a wake-up for its first byte, a sleep
// and waits for its last bytes. A sleep sized by the terminal's pace ends late when the
// terminal answers sooner than before, which delays the answer: only a terminal that answers
// steadily (its last few lines within two byte times of each other's pace) and quickly (within
// kSteadyLateBytes) is slept for, so that such a delay stays below that. A sleep that found
// the line whole may have been too long: each one after it in a row counts half the pace of
// the one before, until the CR is waited for again.
bool RecordExchange::sleepUntilLineDue(std::uint64_t ackSentUs) {
    const std::size_t expected = expectedLength();
    if (expected == 0 || lateSeen_ < 2) return false;
    // Half a byte time: a sleep that ends so much before the CR ends after the byte before it.
    const auto step = static_cast<std::int64_t>(byteTimesUs(1) / 2);
    const auto [least, most] = std::ranges::minmax(std::span(recentLateUs_).first(lateSeen_));
    // A line end sooner than the line allows: a line faster than its speed (a pseudo-terminal
    // whose other end does not pace), which a sleep would only slow down.
    if (least < -step) return false;
    if (least > kSteadyLateBytes * 2 * step || most - least > 4 * step) return false;
    const std::int64_t late = std::max<std::int64_t>(least - step, 0) >> overslept_;
    const std::uint64_t due =
        ackSentUs + byteTimesUs(kAck.size() + expected) + static_cast<std::uint64_t>(late);
    const std::uint64_t now = ctx_.clock.tickUs();
    if (due <= now) return true;
    // No longer than a wait slice: the window still repaints and hears its Cancel.
    ctx_.clock.sleepUs(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(due - now, wire::kIdleSliceMs * 1000)));
    return true;
}

// After a line of `have` bytes (with its CR) that followed an "ACK" sent at `ackSentUs`: how
// late its CR came (at lastReadUs_ at the latest) when it was waited for; when it was in at the
// first read after the sleep, only that the sleep may have been too long.
void RecordExchange::noteLateness(std::uint64_t ackSentUs, std::size_t have, bool waitedForEnd) {
    if (!waitedForEnd) {
        overslept_ = std::min(overslept_ + 1, 16);
        return;
    }
    overslept_ = 0;
    const std::uint64_t earliest = ackSentUs + byteTimesUs(kAck.size() + have);
    std::rotate(recentLateUs_.rbegin(), recentLateUs_.rbegin() + 1, recentLateUs_.rend());
    recentLateUs_[0] = static_cast<std::int64_t>(lastReadUs_) - static_cast<std::int64_t>(earliest);
    lateSeen_ = std::min(lateSeen_ + 1, recentLateUs_.size());
}

// The time `bytes` take on the line, 10 bits each (8N1); 0 when the speed is not known.
std::uint64_t RecordExchange::byteTimesUs(std::size_t bytes) const {
    const std::uint32_t bitRate = ctx_.portState.baudRate;
    if (bitRate == 0) return 0;
    return (bytes * 10'000'000ull + bitRate - 1) / bitRate;
}

// The length of the next line, guessed from the last few (the shortest of them, with its
// CR); 0 while there were fewer, or when the speed is not known.
std::size_t RecordExchange::expectedLength() const {
    if (ctx_.portState.baudRate == 0 || recentLengths_.back() == 0) return 0;
    return *std::ranges::min_element(recentLengths_);
}

// The terminal reads exactly one answer for each send and then sends again: the next
// record after "ACK", the same one after anything else. It may stop before a send (a
// stopped terminal, a blocked IR link) while the silent half-seconds here are answered
// "NAK"; those answers wait in its input and are read, one per send, once it goes on. So
// every answer sent stays owed until a line shows that the terminal has read it, and a line
// that comes while answers are still owed is taken but not answered: the terminal reads an
// owed answer for it. Answering it as well would leave the terminal reading each later
// answer for the send after the one it belongs to, and a refused record would pass as
// taken. What may stay owed beyond a line is only ever "NAK", which costs one more send,
// never a record.
ExchangeEnd RecordExchange::records() {
    struct Owed {
        int acknowledges;  // the sequence an "ACK" was for; -1 for "NAK"
        bool afterNak;     // the line it answers was sent after the terminal read a "NAK"
    };
    int expected = 0;
    int silent = 0;
    std::deque<Owed> owed;  // oldest first
    bool first = true;
    bool lastUnanswered = false;
    // When the "NAK" of a silence after an unanswered line went out, and how often in a row
    // a line came at once after it and found answers still owed.
    bool silenceNakSent = false;
    std::uint64_t silenceNakAt = 0;
    int promptAfterSilence = 0;
    std::vector<std::uint8_t> line;
    line.reserve(kLineLimit + 1);
    for (;;) {
        const LineEnd end = readLine(line);
        if (end == LineEnd::Vanished) return ExchangeEnd::Vanished;
        if (end == LineEnd::Stopped) return ExchangeEnd::Stopped;
        if (end == LineEnd::Line) {
            silent = 0;
        } else {
            if (silent == kSilentLines) return ExchangeEnd::TimedOut;
            ++silent;
        }
        if (end == LineEnd::Silent) {
            if (!send(kNak)) return ExchangeEnd::Vanished;
            owed.push_back({-1, true});
            if (lastUnanswered) {
                silenceNakSent = true;
                silenceNakAt = ctx_.clock.tickMs();
            }
            lastUnanswered = false;
            continue;
        }
        static constexpr std::uint8_t kOver[] = {'O', 'V', 'E', 'R'};
        if (end == LineEnd::Line && std::ranges::equal(line, kOver)) {
            // The terminal sends "OVER" only after an "ACK" for its last record.
            if (hooks_.answered) hooks_.answered(count_);
            return ExchangeEnd::Over;
        }
        const bool afterSilenceNak = silenceNakSent;
        const bool promptAfterNak =
            silenceNakSent && firstByteAt_ <= silenceNakAt + wire::kSettleMs;
        silenceNakSent = false;
        // A line that came late after that "NAK" breaks the run.
        if (afterSilenceNak && !promptAfterNak) promptAfterSilence = 0;

        // A send that lost its CR runs into the next one when the terminal had an answer to
        // read at once: two sends, the record at the end. A line cut at its 254th byte holds
        // no record: the bytes there are not where a send ended, and a record made of them
        // would be answered "ACK" and the real one after it taken for a repeat and lost.
        std::size_t start = 0;
        std::size_t dataEnd = 0;
        int sends = 1;
        const bool uncut = end == LineEnd::Line && !lineCut_;
        bool whole = uncut && wholeRecord(line, 0, dataEnd);
        for (std::size_t k = 1; uncut && !whole && !owed.empty() && k + 3 <= line.size(); ++k) {
            if (line[k] <= 9 && wholeRecord(line, k, dataEnd)) {
                start = k;
                whole = true;
                sends = 2;
            }
        }
        const int sequence = whole ? line[start] : -1;
        const bool taken = whole && sequence == expected;
        // Any answer but the "ACK" of a new record waits until the line is quiet. With no
        // answer owed, what comes at once after a damaged line is the rest of the same send:
        // a byte garbled into CR cut it in two. Otherwise more at once means that the terminal
        // sent again without waiting: it read an answer for this line already.
        bool sentAgain = false;
        if (end == LineEnd::Line && !taken) {
            const Got more = awaitMore(ctx_.clock.tickMs() + wire::kSettleMs);
            if (more == Got::Vanished) return ExchangeEnd::Vanished;
            if (more == Got::Stopped) return ExchangeEnd::Stopped;
            if (more == Got::Byte && !whole && owed.empty()) continue;
            sentAgain = more == Got::Byte;
        }
        // A line of the record after one whose "ACK" is owed shows that the terminal read it.
        if (whole) {
            const int before = (sequence + 9) % 10;
            auto read =
                std::ranges::find_if(owed, [&](const Owed& o) { return o.acknowledges == before; });
            if (read != owed.end()) owed.erase(owed.begin(), read);
        }
        // This line was sent after the terminal read the oldest owed answer.
        bool afterNak = !first;
        bool readOurAckAfterNak = false;
        for (int i = 0; i < sends && !owed.empty(); ++i) {
            afterNak = owed.front().acknowledges < 0;
            readOurAckAfterNak = !afterNak && owed.front().afterNak;
            owed.pop_front();
        }
        first = false;
        // A terminal that waits answers the "NAK" of a silence at once. When a line comes at
        // once after it three times running and still finds answers owed, they are owed no
        // more: the terminal read them on sends that never arrived whole. (A terminal that
        // merely goes on after a stop meets our "NAK" so closely by chance, not three times
        // running.) Only "NAK" is let go so.
        if (promptAfterNak && !owed.empty() && ++promptAfterSilence >= kPromptRunToLetGo) {
            while (!owed.empty() && owed.front().acknowledges < 0) owed.pop_front();
            promptAfterSilence = 0;
        }

        std::string_view answer = kNak;
        if (taken) {
            line[dataEnd] = kCr;
            line[dataEnd + 1] = wire::kLf;
            if (!hooks_.take(std::span(line.data() + start + 1, dataEnd - start + 1))) {
                return ExchangeEnd::WriteFailed;
            }
            ++count_;
            // The terminal sends a record only after it read an "ACK" for the one before.
            if (hooks_.answered && count_ > 1) hooks_.answered(count_ - 1);
            expected = (expected + 1) % 10;
            ctx_.progress.showCount(count_);
            answer = kAck;
        } else if (whole && sequence == (expected + 9) % 10 && !readOurAckAfterNak) {
            // A repeat: our "ACK" of it did not get through. Its sum is checked too, or a
            // record whose sequence byte was garbled into the one before would be answered
            // "ACK" without being taken, and lost. When the "ACK" it follows answered a send
            // made after a "NAK", that "NAK" may have come in two pieces, the second read for
            // this send, with our "ACK" still waiting behind it: "NAK" is then the safe answer.
            answer = kAck;
        }
        if (sentAgain || !owed.empty()) {
            lastUnanswered = true;
            continue;
        }
        const std::uint64_t answerAtUs = ctx_.clock.tickUs();
        if (!send(answer)) return ExchangeEnd::Vanished;
        if (answer == kAck) ackSentUs_ = answerAtUs;
        // With nothing owed the terminal reads this answer for this line: an "ACK" answers the
        // record taken last, new or repeated.
        if (answer == kAck && hooks_.answered) {
            if (!ctx_.port.drain()) return ExchangeEnd::Vanished;
            hooks_.answered(count_);
        }
        owed.push_back({answer == kAck ? sequence : -1, afterNak});
        lastUnanswered = false;
        promptAfterSilence = 0;
    }
}

}  // namespace kesta::link
