#pragma once
// One accessor for a bit or a bit field of a byte (bit 7 the most significant). Every
// editor and the image use these instead of writing masks by hand.

#include <cstdint>

namespace kesta {

// The value of bits hi..lo of `byte`, shifted down.
constexpr unsigned getBits(std::uint8_t byte, int hi, int lo) {
    return (byte >> lo) & ((1u << (hi - lo + 1)) - 1u);
}
constexpr bool getBit(std::uint8_t byte, int bit) {
    return getBits(byte, bit, bit) != 0;
}

// Stores `value` (cut to the field's width) in bits hi..lo; every other bit is kept.
constexpr void setBits(std::uint8_t& byte, int hi, int lo, unsigned value) {
    const unsigned mask = ((1u << (hi - lo + 1)) - 1u) << lo;
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << lo) & mask));
}
constexpr void setBit(std::uint8_t& byte, int bit, bool on) {
    setBits(byte, bit, bit, on ? 1 : 0);
}

}  // namespace kesta
