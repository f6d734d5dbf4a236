#pragma once
// What the fuzz targets share: a fuzz input as a file the readers can open, the simulator's
// invariants, and a hard stop that libFuzzer reports as a crash with the input that did it.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulator/TerminalSimulator.h"
#include "template/TemplateRules.h"
#include "ui/Progress.h"

namespace kesta::fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

#define KESTA_FUZZ_CHECK(cond)                   \
    do {                                         \
        if (!(cond)) ::kesta::fuzz::fail(#cond); \
    } while (0)

// The simulator's state, printed before a broken invariant stops the run.
inline void describe(const sim::TerminalSimulator& s) {
    std::fprintf(stderr, "state %s, target %d, highlight %d, cursor row %d column %d\n",
                 std::string(sim::simStateName(s.state())).c_str(), s.currentTarget(),
                 s.highlightRow(), s.cursorRow(), s.cursorColumn());
    for (int r = 1; r <= sim::kLcdRows; ++r)
        std::fprintf(stderr, "  |%.*s|\n", static_cast<int>(s.displayRow(r).size()),
                     s.displayRow(r).data());
    for (int i = 0; i < kLineCount; ++i) {
        const sim::LineEntry& e = s.lineEntry(i);
        std::fprintf(stderr, "  line %d: prompt %d, entryEnd %d, scroll %d, data \"%.51s\"\n", i,
                     e.promptLength, e.entryEnd, e.scrollOffset, e.lineData);
    }
}

// The input as an anonymous in-memory file, opened by path like any document.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) {
        fd_ = ::memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd_ < 0) fail("memfd_create");
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) fail("write to memfd");
            done += static_cast<std::size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// What must hold after every key and tick, whatever the design: every LCD row a text of at
// most 20 characters with its NUL inside the row, the cursor on the screen, at most 50
// characters entered on a line, and the state one of the seven screens.
inline void checkSimulator(const sim::TerminalSimulator& s) {
    auto check = [&s](bool ok, const char* what) {
        if (ok) return;
        describe(s);
        fail(what);
    };
    using sim::SimState;
    const SimState st = s.state();
    check(st == SimState::MainMenu || st == SimState::MenuShown || st == SimState::FormEntry ||
              st == SimState::UtilityMenu || st == SimState::SystemSettingsScreen ||
              st == SimState::ConnectingScreen || st == SimState::InputError,
          "the state is one of the seven");
    for (int r = 0; r < sim::kLcdRows; ++r) {
        check(std::memchr(s.lcd().rows[r], '\0', sim::kLcdColumns + 1) != nullptr,
              "an LCD row has its NUL within 21 bytes");
        check(s.displayRow(r + 1).size() <= sim::kLcdColumns, "a row shows at most 20 characters");
    }
    check(s.cursorRow() >= 0 && s.cursorRow() < sim::kLcdRows, "the cursor row is on the screen");
    check(s.cursorColumn() >= 0 && s.cursorColumn() < sim::kLcdColumns,
          "the cursor column is on the screen");
    check(s.highlightRow() >= 0 && s.highlightRow() <= sim::kLcdRows,
          "the highlight is on the screen");
    for (int line = 0; line < kLineCount; ++line) {
        const char* data = s.lineEntry(line).lineData;
        check(std::memchr(data, '\0', 51) != nullptr && std::strlen(data) <= 50,
              "lineData holds at most 50 characters");
    }
}

// A listener that takes the warning box as closed at once.
struct QuietListener : sim::SimListener {
    int newCommands = 0;
    void requestNewCommand() override { ++newCommands; }
};

// Progress that shows nothing.
struct NoProgress : ui::Progress {
    void open(std::string_view, std::string_view) override {}
    void setPosition(int percent) override { KESTA_FUZZ_CHECK(percent >= 0 && percent <= 100); }
    void close() override {}
    void showCount(int records) override { KESTA_FUZZ_CHECK(records > 0); }
    void hideCount() override {}
};

// One step of a key script: keys 1-20, the restart code, or time passing.
inline void step(sim::TerminalSimulator& s, link::VirtualClock& clock, std::uint8_t b) {
    const int k = b % 24;
    if (k < sim::kKeyCount) {
        s.handleKey(static_cast<sim::KeyCode>(k + 1));
    } else if (k == 20) {
        s.handleKey(sim::kRestartCode);
    } else {
        // One tick, or enough of them for a waiting multi-tap letter to be entered.
        const int ticks = k == 21 ? 1 : 8;
        for (int i = 0; i < ticks; ++i) {
            clock.advance(100);
            s.tick();
        }
    }
    checkSimulator(s);
}

// The simulator on a design as the face starts it: a quiet listener, the design's utility
// rows, the main menu shown, and its invariants checked.
struct SimulatorRun {
    link::VirtualClock clock;
    QuietListener listener;
    sim::TerminalSimulator sim;

    explicit SimulatorRun(ApplicationTemplate& t) : sim(t, clock) {
        sim.setListener(&listener);
        sim.setUtilityRows(utilityRowsFor(t));
        sim.showMainMenu(true);
        checkSimulator(sim);
    }
};

}  // namespace kesta::fuzz
