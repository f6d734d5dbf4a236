#pragma once
// Progress of a long transfer: the progress window of the downloads and the record
// counter of the receive. The Qt side shows windows; the console side writes to stderr.

#include <string_view>

#include "ui/Translatable.h"

namespace kesta::ui {

// What the progress window says while the transfer waits for the terminal's first answer.
inline constexpr std::string_view kWaitingText =
    KESTA_TRANSLATE_NOOP("Messages", "Waiting for the terminal...");

class Progress {
public:
    virtual ~Progress() = default;

    // A transfer begins: from now until end() the person can follow it. The window shows at
    // once with the port and device ("COM1 (/dev/ttyS0)"), kWaitingText and a Cancel button.
    virtual void begin(std::string_view caption, std::string_view port) {
        (void)caption;
        (void)port;
    }
    // The transfer is over: the window goes (before its closing message or question).
    virtual void end() {}
    // True once the person asked the transfer to stop (Cancel, or Ctrl+C on a console).
    virtual bool cancelRequested() { return false; }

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
