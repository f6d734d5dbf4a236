#pragma once
// Time as the link and the simulator see it: a millisecond tick, sleeps and the local date
// and time. The system clock backs it in the programs; tests use a virtual clock that
// advances only when told to (or when the code under test sleeps).

#include <cstdint>

namespace kesta::link {

struct LocalTime {
    int year;    // e.g. 2026
    int month;   // 1-12
    int day;     // 1-31
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-59
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual std::uint64_t tickMs() = 0;
    // Sleeps (never spins) for `ms` milliseconds.
    virtual void sleepMs(std::uint32_t ms) = 0;
    // The same to the microsecond, for waits sized by byte times (87 us at 115200 bit/s).
    virtual std::uint64_t tickUs() { return tickMs() * 1000; }
    virtual void sleepUs(std::uint32_t us) { sleepMs((us + 999) / 1000); }
    virtual LocalTime localTime() = 0;
    // The 100 ms pause between IR transceiver commands.
    void pause100() { sleepMs(100); }
};

// The real clock: steady_clock, nanosleep and localtime_r; its ticks and sleeps run on
// TimeScale (a test aid that can make them faster).
Clock& systemClock();

// A clock for tests: time moves only by advance() or by the code's own sleeps.
class VirtualClock : public Clock {
public:
    std::uint64_t tickMs() override { return nowUs_ / 1000; }
    void sleepMs(std::uint32_t ms) override { nowUs_ += std::uint64_t{ms} * 1000; }
    std::uint64_t tickUs() override { return nowUs_; }
    void sleepUs(std::uint32_t us) override { nowUs_ += us; }
    LocalTime localTime() override { return local_; }
    void advance(std::uint64_t ms) { nowUs_ += ms * 1000; }
    void advanceUs(std::uint64_t us) { nowUs_ += us; }
    void setLocalTime(const LocalTime& t) { local_ = t; }

private:
    std::uint64_t nowUs_ = 0;
    LocalTime local_{2026, 1, 1, 0, 0, 0};
};

}  // namespace kesta::link
