/*
 * Runs a scaled clock against steady_clock: scale() fixes the factor and the starting moment
 * together at first use, now() multiplies the real time since then, and both toReal() forms divide
 * by the same factor to find the real moment or wait.
 */
#include "link/TimeScale.h"

#include <cstdlib>

namespace kesta::link {
namespace {

// The one place the setting is read.
double readFactor() {
    const char* text = std::getenv("KESTA_TIME_SCALE");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const double n = std::strtod(text, &end);
    // The test is negated so that "nan", which fails both comparisons, also gives 1.
    if (*end != '\0' || !(n >= 1 && n <= 1000)) return 1;
    return n;
}

struct Scale {
    double factor = readFactor();
    TimeScale::Time origin = std::chrono::steady_clock::now();
};

const Scale& scale() {
    static const Scale s;
    return s;
}

}  // namespace

double TimeScale::factor() {
    return scale().factor;
}

TimeScale::Time TimeScale::now() {
    const Scale& s = scale();
    const Time real = std::chrono::steady_clock::now();
    if (s.factor == 1) return real;
    // With factor 10, 300 ms after the origin reads as 3 s after it.
    return s.origin + std::chrono::duration_cast<Nanos>((real - s.origin) * s.factor);
}

TimeScale::Nanos TimeScale::toReal(Nanos span) {
    const double f = factor();
    if (f == 1) return span;
    return std::chrono::duration_cast<Nanos>(span / f);
}

TimeScale::Time TimeScale::toReal(Time t) {
    const Scale& s = scale();
    if (s.factor == 1) return t;
    return s.origin + toReal(t - s.origin);
}

}  // namespace kesta::link
