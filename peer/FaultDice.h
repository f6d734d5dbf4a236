#pragma once
// The seeded chance behind every fault the peer plays. One generator in one fixed order of
// draws, so a run with the same seed and the same bytes plays the same faults again.

#include <cstdint>
#include <random>

namespace kesta::peer {

class FaultDice {
public:
    explicit FaultDice(std::uint64_t seed) : rng_(seed) {}

    // True with probability `rate`; draws nothing when the rate is 0, so an option that is
    // off does not shift the faults of the others.
    bool roll(double rate) {
        if (rate <= 0) return false;
        return static_cast<double>(rng_() >> 11) * 0x1.0p-53 < rate;
    }
    // A byte changed into another one, never into itself.
    std::uint8_t alter(std::uint8_t b) { return static_cast<std::uint8_t>(b ^ (1 + rng_() % 255)); }

private:
    std::mt19937_64 rng_;
};

}  // namespace kesta::peer
