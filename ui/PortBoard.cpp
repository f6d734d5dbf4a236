/*
 * Gathers the reports of several transfers into one shared block of lines. Each port's Progress
 * object, like setStep() and setText(), changes its Line through set(), which holds the mutex over
 * both the change and the output, so threads cannot mix their lines. update() then redraws the
 * whole block or, in a log, writes the one port's line if it has news. A change that comes too
 * soon after a redraw stays undrawn until a later report, so the final state needs flush().
 */
#include "ui/PortBoard.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>

namespace kesta::ui {
namespace {

constexpr std::uint64_t kRedrawMs = 100;

std::uint64_t nowMs() {
    using namespace std::chrono;
    // The steady clock keeps the redraw interval right when the system time is changed.
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

class PortBoard::PortProgress : public Progress {
public:
    PortProgress(PortBoard& board, std::size_t index) : board_(board), index_(index) {}
    void open(std::string_view, std::string_view text) override {
        board_.set(index_, [&](Line& l) {
            l.text = text;
            l.percent = 0;
        });
    }
    void setPosition(int percent) override {
        board_.set(index_, [&](Line& l) { l.percent = percent; });
    }
    void close() override {
        board_.set(index_, [&](Line& l) { l.percent = -1; });
    }
    void showCount(int records) override {
        count_ = records;
        // In a log a line per hundred records is enough; the last count follows at the end.
        if (!board_.interactive_ && records % 100 != 0) return;
        // Remembers which count was passed on, so that hideCount() can tell whether the last one
        // is still owed: in a log 250 is, 200 is not.
        shownCount_ = records;
        showCountNow();
    }
    bool cancelRequested() override { return board_.cancel_ && board_.cancel_(); }
    void hideCount() override {
        if (count_ > 0 && count_ != shownCount_) showCountNow();
        count_ = shownCount_ = -1;
    }

private:
    void showCountNow() {
        board_.set(index_, [&](Line& l) {
            l.text = "Data received : " + std::to_string(count_);
            l.percent = -1;
        });
    }

    PortBoard& board_;
    std::size_t index_;
    int count_ = -1;
    int shownCount_ = -1;
};

PortBoard::PortBoard(std::vector<std::string> labels, std::FILE* out, bool interactive)
    : out_(out), interactive_(interactive) {
    for (auto& label : labels) {
        labelWidth_ = std::max(labelWidth_, label.size());
        lines_.emplace_back().label = std::move(label);
    }
    // The Progress objects keep a reference to the board and an index into lines_, so the number
    // and order of the lines stay fixed from here on.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        progress_.push_back(std::make_unique<PortProgress>(*this, i));
}

// Defined here because destroying the unique_ptrs needs the complete PortProgress, which the
// header only declares.
PortBoard::~PortBoard() = default;

Progress& PortBoard::progress(std::size_t index) {
    return *progress_.at(index);
}

void PortBoard::setStep(std::size_t index, const std::string& step) {
    set(index, [&](Line& l) {
        l.step = step;
        l.text.clear();
        // A share below 0 means none: render() leaves the percentage out.
        l.percent = -1;
    });
}

void PortBoard::setText(std::size_t index, const std::string& text) {
    set(index, [&](Line& l) {
        l.text = messageOnOneLine(text);
        l.percent = -1;
    });
}

std::string messageOnOneLine(std::string_view message) {
    std::string line;
    while (!message.empty() && message.back() == '\n') message.remove_suffix(1);
    for (char c : message) {
        if (c == '\n')
            line += " | ";
        else
            line += c;
    }
    return line;
}

std::string PortBoard::render(const Line& line) const {
    // Labels are padded to the longest one, so the steps start in the same column.
    std::string s = line.label + std::string(labelWidth_ - line.label.size(), ' ');
    if (!line.step.empty()) s += "  " + line.step;
    if (!line.text.empty()) s += "  " + line.text;
    if (line.percent >= 0) s += " " + std::to_string(line.percent) + "%";
    return s;
}

// Called with mutex_ held, from update() and flush().
void PortBoard::drawAll() {
    // Back to the first line of the block, then every line rewritten and cleared to its end.
    if (drawn_ && drawnRows_ > 0) std::fprintf(out_, "\x1b[%zuA", drawnRows_);
    // A line longer than the terminal is wide takes more rows.
    winsize size{};
    // 0 stands for an unknown width, as when the output is no terminal; each line then counts as
    // one row.
    const std::size_t columns =
        ::ioctl(::fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 0;
    drawnRows_ = 0;
    for (const Line& line : lines_) {
        const std::string text = render(line);
        std::fprintf(out_, "\r%s\x1b[K\n", text.c_str());
        // Rounds up: 100 characters on 80 columns take (100 + 79) / 80 = 2 rows. The sum is how
        // far the cursor must go up next time.
        drawnRows_ += columns == 0 || text.empty() ? 1 : (text.size() + columns - 1) / columns;
    }
    std::fflush(out_);
    drawn_ = true;
    lastDrawMs_ = nowMs();
}

void PortBoard::update(std::size_t index, bool force) {
    if (interactive_) {
        if (force || !drawn_ || nowMs() - lastDrawMs_ >= kRedrawMs) drawAll();
        return;
    }
    Line& line = lines_[index];
    // The case below 0 is kept apart because -1 / 10 is 0 in C++, which would pass for the first
    // tenth.
    const int tenth = line.percent < 0 ? -1 : line.percent / 10;
    const std::string text = render(line);
    // The line is compared without its percentage, so a move from 41% to 42% does not look like a
    // new text.
    Line probe = line;
    probe.percent = -1;
    const std::string withoutShare = render(probe);
    // A new step or text is always written; a share only at a new tenth.
    if (line.shown != withoutShare || (tenth >= 0 && tenth != line.shownTenth)) {
        std::fprintf(out_, "%s\n", text.c_str());
        std::fflush(out_);
        line.shown = withoutShare;
        line.shownTenth = tenth;
    }
}

void PortBoard::flush() {
    std::lock_guard lock(mutex_);
    // Redraws regardless of the interval. A log needs nothing here, since update() wrote its lines
    // as they changed.
    if (interactive_) drawAll();
}

}  // namespace kesta::ui
