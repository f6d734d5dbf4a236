#include <sys/prctl.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "link/Clock.h"
#include "link/TimeScale.h"

namespace kesta::link {
namespace {

class SystemClock : public Clock {
public:
    std::uint64_t tickMs() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<milliseconds>(TimeScale::now().time_since_epoch()).count());
    }
    void sleepMs(std::uint32_t ms) override {
        std::this_thread::sleep_for(TimeScale::toReal(std::chrono::milliseconds(ms)));
    }
    std::uint64_t tickUs() override {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<microseconds>(TimeScale::now().time_since_epoch()).count());
    }
    void sleepUs(std::uint32_t us) override {
        // The kernel may end a sleep up to the thread's timer slack late, 50 us unless set: as
        // much as half a byte time at 115200 bit/s, and the sleeps here are sized by bytes.
        thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1000UL) == 0;
        (void)precise;
        std::this_thread::sleep_for(TimeScale::toReal(std::chrono::microseconds(us)));
    }
    LocalTime localTime() override {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
};

}  // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

}  // namespace kesta::link
