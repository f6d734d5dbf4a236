#pragma once
// What the downloads and the receive share on the wire: the line end, the sum bytes that must
// not look like one, and the waits and limits both sides of the link count with. The frames
// and the rules of each transfer are described in link/PROTOCOL.md.

#include <cstddef>
#include <cstdint>

namespace kesta::link::wire {

// CR ends every answer, command and line; LF is never looked at on the wire.
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kLf = 0x0A;
// A sum byte that would be CR goes as this byte, so that CR only ever ends a line.
inline constexpr std::uint8_t kCrStandIn = 0x0E;

constexpr std::uint8_t avoidCr(std::uint8_t b) {
    return b == kCr ? kCrStandIn : b;
}

// An answer ("ACK", "NAK", "FULL", each with its CR) is read up to its CR or this many bytes,
// whichever comes first; bytes beyond are not looked at.
inline constexpr std::size_t kAnswerLimit = 10;
// How long an answer to a command or a send is waited for.
inline constexpr std::uint32_t kAnswerWaitMs = 3000;

// A wait is cut into slices so that a window can repaint in between.
inline constexpr std::uint32_t kIdleSliceMs = 50;
// Quiet that ends a damaged transmission: far longer than any pause inside one line, even
// through a USB adapter, and short beside the waits above.
inline constexpr std::uint32_t kSettleMs = 50;

}  // namespace kesta::link::wire
