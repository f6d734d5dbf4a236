#pragma once
// Progress of a long transfer: the progress window of the downloads and the record
// counter of the receive. The Qt side shows windows; the console side writes to stderr.

#include <string_view>

namespace kesta::ui {

class Progress {
public:
    virtual ~Progress() = default;
    // Opens the progress window with its caption and text, the bar at 0 of 0..100.
    virtual void open(std::string_view caption, std::string_view text) = 0;
    virtual void setPosition(int percent) = 0;
    virtual void close() = 0;

    // The counter box of the receive ("Data received : %d"), shown from the first record.
    virtual void showCount(int records) = 0;
    virtual void hideCount() = 0;

    // Called regularly while a transfer waits, so that a window can repaint.
    virtual void idle() {}
};

}  // namespace kesta::ui
