/*
 * Writes a transfer's state to stderr in one of two ways, chosen by interactive_. begin() only
 * remembers the port; the first idle(), open() or showCount() after it writes the waiting line and
 * forgets the port, so the line appears once per begin(). lineOpen_ records that the current line
 * still lacks its newline, which endLine() supplies before other output.
 */
#include "ui/ConsoleProgress.h"

#include <unistd.h>

#include <cstdio>

namespace kesta::ui {

ConsoleProgress::ConsoleProgress() : interactive_(::isatty(STDERR_FILENO) == 1) {}

void ConsoleProgress::endLine() {
    if (lineOpen_) std::fputc('\n', stderr);
    lineOpen_ = false;
}

void ConsoleProgress::begin(std::string_view, std::string_view port) {
    waitingFor_ = port;
}

void ConsoleProgress::showWaiting() {
    if (waitingFor_.empty()) return;
    endLine();
    std::fprintf(stderr, "%s: %.*s\n", waitingFor_.c_str(), static_cast<int>(kWaitingText.size()),
                 kWaitingText.data());
    std::fflush(stderr);
    waitingFor_.clear();
}

void ConsoleProgress::open(std::string_view, std::string_view text) {
    showWaiting();
    endLine();
    text_ = text;
    // With -1 setPosition(0) passes both of its repeat checks, so the 0% is written for each new
    // caption.
    lastShown_ = -1;
    setPosition(0);
}

void ConsoleProgress::setPosition(int percent) {
    if (interactive_) {
        if (percent == lastShown_) return;
        std::fprintf(stderr, "\r%s %3d%%", text_.c_str(), percent);
        lineOpen_ = true;
    } else {
        // In a log, a line per tenth of the way is enough.
        if (lastShown_ >= 0 && percent / 10 == lastShown_ / 10) return;
        std::fprintf(stderr, "%s %d%%\n", text_.c_str(), percent);
    }
    std::fflush(stderr);
    lastShown_ = percent;
}

void ConsoleProgress::close() {
    endLine();
}

void ConsoleProgress::showCount(int records) {
    showWaiting();
    count_ = records;
    if (interactive_) {
        std::fprintf(stderr, "\rData received : %d", records);
        lineOpen_ = true;
        std::fflush(stderr);
    } else if (records % 100 == 0) {
        std::fprintf(stderr, "Data received : %d\n", records);
    }
}

void ConsoleProgress::hideCount() {
    // showCount() has already logged multiples of 100: a final 250 adds a line here, a final 300
    // does not.
    if (!interactive_ && count_ > 0 && count_ % 100 != 0)
        std::fprintf(stderr, "Data received : %d\n", count_);
    endLine();
    count_ = -1;
}

}  // namespace kesta::ui
