#pragma once
// The console progress of many ports at once: one line per port ("COM1 (/dev/ttyS0)  program
// Downloading... 45%"). On a terminal the block of lines is rewritten in place (at most every
// 100 ms); in a log a port's line is written when its step or text changes and at each tenth
// of the way. The ports' transfers run on their own threads and report here.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Progress.h"

namespace kesta::ui {

// A message on one line, for a board's line or a table's cell: its lines joined by " | ", so
// the reason line is shown with the first ("Can't write the received data! | F: No space
// left on device | ...").
std::string messageOnOneLine(std::string_view message);

class PortBoard {
public:
    // `labels`: one per port, in the order the lines are shown.
    PortBoard(std::vector<std::string> labels, std::FILE* out, bool interactive);
    ~PortBoard();

    // The Progress of port `index`, valid as long as the board.
    Progress& progress(std::size_t index);
    // What the port is at: "program", "lookup LOOKUP.TXT", "waiting".
    void setStep(std::size_t index, const std::string& step);
    // A message of the port's transfer (shown whole, on one line).
    void setText(std::size_t index, const std::string& text);
    // Writes the lines as they stand now (the final state).
    void flush();
    // Asked by every port's transfer whether to stop (Ctrl+C); none: never.
    void setCancelRequested(std::function<bool()> cancel) { cancel_ = std::move(cancel); }

private:
    class PortProgress;
    struct Line {
        std::string label;
        std::string step;
        std::string text;
        int percent = -1;
        int shownTenth = -1;
        std::string shown;  // the line as last written in a log
    };
    template <class Change>
    void set(std::size_t index, Change change) {
        std::lock_guard lock(mutex_);
        change(lines_.at(index));
        update(index, false);
    }
    void update(std::size_t index, bool force);
    std::string render(const Line& line) const;
    void drawAll();

    std::FILE* out_;
    bool interactive_;
    std::mutex mutex_;
    std::vector<Line> lines_;
    std::vector<std::unique_ptr<PortProgress>> progress_;
    std::size_t labelWidth_ = 0;
    std::function<bool()> cancel_;
    bool drawn_ = false;
    std::size_t drawnRows_ = 0;  // rows the block took when last drawn (long lines wrap)
    std::uint64_t lastDrawMs_ = 0;
};

}  // namespace kesta::ui
