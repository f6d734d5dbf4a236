#pragma once
// Progress of the command-line programs on stderr: on a terminal one line rewritten in
// place, elsewhere (a log, a pipe) a line per tenth of the way and the final count.

#include <csignal>
#include <string>

#include "ui/Progress.h"

namespace kesta::ui {

class ConsoleProgress : public Progress {
public:
    ConsoleProgress();
    void setInteractive(bool interactive) { interactive_ = interactive; }
    // The flag a signal handler sets to cancel the transfer (Ctrl+C); none: never cancelled.
    void setCancelFlag(const volatile std::sig_atomic_t* flag) { cancelFlag_ = flag; }

    // The "Waiting for the terminal..." line is written once the transfer waits on the open
    // port (its first idle, progress or count), so a refusal before that has no such line.
    void begin(std::string_view caption, std::string_view port) override;
    void idle() override { showWaiting(); }
    bool cancelRequested() override { return cancelFlag_ && *cancelFlag_ != 0; }
    void open(std::string_view caption, std::string_view text) override;
    void setPosition(int percent) override;
    void close() override;
    void showCount(int records) override;
    void hideCount() override;
    // Ends a progress line being rewritten in place, so that a message starts on its own.
    void endLine();

private:
    void showWaiting();

    bool interactive_;
    std::string waitingFor_;  // the port of a "Waiting" line not written yet
    bool lineOpen_ = false;
    std::string text_;
    int lastShown_ = -1;
    int count_ = -1;
    const volatile std::sig_atomic_t* cancelFlag_ = nullptr;
};

}  // namespace kesta::ui
