#pragma once
// The pieces a link test wires together: the virtual clock, a scripted port, the run's
// port state record, a scripted prompter and a progress that records what it showed.

#include <functional>
#include <string>
#include <vector>

#include "link/SerialLink.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/Progress.h"

namespace kesta::test {

class RecordingProgress : public ui::Progress {
public:
    std::vector<std::string> captions;
    std::vector<int> positions;
    std::vector<int> counts;
    int opens = 0, closes = 0, hides = 0, idles = 0;
    bool isOpen = false;
    std::function<void()> onHide;  // e.g. to see which messages came before the counter went

    void open(std::string_view caption, std::string_view text) override {
        captions.push_back(std::string(caption) + "|" + std::string(text));
        ++opens;
        isOpen = true;
    }
    void setPosition(int percent) override { positions.push_back(percent); }
    void close() override {
        ++closes;
        isOpen = false;
    }
    void showCount(int records) override { counts.push_back(records); }
    void hideCount() override {
        ++hides;
        if (onHide) onHide();
    }
    void idle() override { ++idles; }
};

// The virtual clock, counting the sleeps: a wake-up each on a real clock.
class SleepCountingClock : public link::VirtualClock {
public:
    int sleeps = 0;
    void sleepMs(std::uint32_t ms) override {
        ++sleeps;
        VirtualClock::sleepMs(ms);
    }
    void sleepUs(std::uint32_t us) override {
        ++sleeps;
        VirtualClock::sleepUs(us);
    }
};

struct LinkRig {
    SleepCountingClock clock;
    ScriptedPort port{clock};
    link::PortState state;
    ScriptedPrompter prompter;
    RecordingProgress progress;
    link::LinkContext ctx{port, state, clock, prompter, progress};

    // The terminal answers each write with what `answer` returns for it (0-based count).
    void terminal(std::function<Reply(std::size_t index, const Bytes& written)> answer) {
        port.onWrite = [this, answer](const Bytes& w) {
            for (const auto& p : answer(port.writes.size() - 1, w)) port.arrive(p.data, p.afterMs);
        };
    }
};

}  // namespace kesta::test
