#pragma once
// A test aid: KESTA_TIME_SCALE=N (a number from 1 to 1000) makes the clock of kesta-cli and
// t20-peer (and of the desktop programs) run N times as fast as real time, so that tests
// over pseudo-terminals need not wait out the 3-second answer wait, the half-second line
// wait or a terminal's pause. Every tick, sleep, deadline, pace and wait for a port's
// input is measured on that clock; the bytes themselves still cross the line as fast as the
// device moves them. Unset, empty or anything else: real time. Not meant for real ports.

#include <chrono>

namespace kesta::link {

class TimeScale {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Nanos = std::chrono::nanoseconds;

    // N of KESTA_TIME_SCALE, read once; 1 when it is not set to a usable number.
    static double factor();
    // steady_clock as the program sees it: `factor()` times as fast since the first call.
    static Time now();
    // How long a span of the program's time lasts in real time.
    static Nanos toReal(Nanos span);
    // The real moment at which the program's clock shows `t`.
    static Time toReal(Time t);
};

}  // namespace kesta::link
