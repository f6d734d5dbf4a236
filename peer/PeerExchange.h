#pragma once
// What the three roles share: answering a message, collecting a line, counting what happened.

#include <cstdint>
#include <string>
#include <string_view>

#include "peer/PeerLine.h"
#include "peer/PeerOptions.h"
#include "template/Result.h"

namespace kesta::peer {

inline constexpr char kCR = '\r';
// A message cut short by this much silence is taken as damaged. The other end waits 3 s for
// an answer before it sends again, so its next bytes never come sooner.
inline constexpr int kGapMs = 1000;
// After the last answer the peer stays this long for a repeat: longer than the other end's
// 3 s wait for an answer that got lost.
inline constexpr int kLingerMs = 4000;

struct PeerCounts {
    std::uint32_t taken = 0;        // packets, lines or records that went through
    std::uint32_t bad = 0;          // messages answered with "NAK"
    std::uint32_t repeats = 0;      // messages taken before and answered again
    std::uint32_t full = 0;         // "FULL" answers
    std::uint32_t answersLost = 0;  // "ACK" answers lost on purpose
    std::uint32_t pauses = 0;       // stops played by --pause-at
};

// The --pause-at fault: once in a run, before packet, line or record `index` is taken or
// sent, the terminal stops for --pause-ms, reading and sending nothing, as a stopped and
// resumed terminal or a blocked IR link does. What the other end sends meanwhile waits in
// the line and is read afterwards, one message at a time.
void pauseBefore(const PeerOptions& options, std::uint32_t index, PeerCounts& counts);

// Sends `word` and CR once the `count` bytes of the message it answers, which began to
// arrive at `since`, have crossed the line. "ACK" is lost at the rate of --lose-ack.
// Returns the bytes that went out.
std::string reply(PeerLine& line, const PeerOptions& options, std::string_view word,
                  std::size_t count, SteadyTime since, PeerCounts& counts);

// Whether the other end takes these answer bytes as "ACK": with its CR, or without one once
// its wait for the CR is over.
inline bool takenAsAck(std::string_view sent) {
    return sent == "ACK\r" || sent == "ACK";
}

enum class LineEnd { Line, Damaged, Silence, HangUp, Error };

// Collects one message up to and including its CR into `msg`. Waits `firstMs` for the first
// byte and kGapMs between the others; a message cut short or longer than `cap` is Damaged.
// `since` is when its first byte came.
LineEnd readLine(PeerLine& line, int firstMs, std::size_t cap, std::string& msg, SteadyTime& since);

// ", 3 bad, 1 repeat, ...; 10822 bytes in, 424 out" for the summary.
std::string describeTrouble(const PeerLine& line, const PeerCounts& counts);

// Writes `bytes` to `path`; false with `error` set when it cannot.
Status writeFile(const std::string& path, std::string_view bytes);

}  // namespace kesta::peer
