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
#include "ui/Progress.h"

namespace kesta::fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

#define KESTA_FUZZ_CHECK(cond) \
    do {                       \
        if (!(cond)) ::kesta::fuzz::fail(#cond); \
    } while (0)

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
    using sim::SimState;
    const SimState st = s.state();
    KESTA_FUZZ_CHECK(st == SimState::MainMenu || st == SimState::MenuShown ||
                     st == SimState::FormEntry || st == SimState::UtilityMenu ||
                     st == SimState::SystemSettingsScreen || st == SimState::ConnectingScreen ||
                     st == SimState::InputError);
    for (int r = 0; r < sim::kLcdRows; ++r) {
        const char* row = s.lcd().rows[r];
        KESTA_FUZZ_CHECK(std::memchr(row, '\0', sim::kLcdColumns + 1) != nullptr);
        KESTA_FUZZ_CHECK(s.displayRow(r + 1).size() <= sim::kLcdColumns);
    }
    KESTA_FUZZ_CHECK(s.cursorRow() >= 0 && s.cursorRow() < sim::kLcdRows);
    KESTA_FUZZ_CHECK(s.cursorColumn() >= 0 && s.cursorColumn() < sim::kLcdColumns);
    KESTA_FUZZ_CHECK(s.highlightRow() >= 0 && s.highlightRow() <= sim::kLcdRows);
    for (int line = 0; line < kLineCount; ++line) {
        const char* data = s.lineEntry(line).lineData;
        KESTA_FUZZ_CHECK(std::memchr(data, '\0', 51) != nullptr);
        KESTA_FUZZ_CHECK(std::strlen(data) <= 50);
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
    void setPosition(int percent) override {
        KESTA_FUZZ_CHECK(percent >= 0 && percent <= 100);
    }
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

}  // namespace kesta::fuzz
