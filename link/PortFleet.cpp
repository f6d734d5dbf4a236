/*
 * Runs a transfer on several ports side by side and sets the outcomes out as a text table.
 * runOnEveryPort gives each target a thread, which builds its own port, prompter and context,
 * repeats the work until it succeeds or the attempts run out, and fills the outcome at its
 * target's index. The threads are joined before the outcomes go back, so fleetTable works on
 * finished values.
 */
#include "link/PortFleet.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "link/PosixSerialPort.h"
#include "link/TracingPort.h"
#include "ui/PortBoard.h"

namespace kesta::link {
namespace {

// A progress for a port whose caller gave none.
class QuietProgress : public ui::Progress {
public:
    void open(std::string_view, std::string_view) override {}
    void setPosition(int) override {}
    void close() override {}
    void showCount(int) override {}
    void hideCount() override {}
};

}  // namespace

// The text is stored first, so the callback gets a reference to the stored copy, which holds until
// the list next changes.
void PortPrompter::message(std::string_view text, std::string_view, ui::Icon) {
    messages_.emplace_back(text);
    if (onMessage) onMessage(messages_.back());
}

ui::Answer PortPrompter::ask(std::string_view, std::string_view, ui::Icon, bool) {
    return ui::Answer::No;
}

std::vector<PortOutcome> runOnEveryPort(const std::vector<TransferTarget>& targets,
                                        const PortWork& work, const FleetOptions& options) {
    // Sized before a thread starts: the elements never move and each thread writes only its own,
    // so no lock is needed.
    std::vector<PortOutcome> outcomes(targets.size());
    std::vector<std::thread> threads;
    threads.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The index is copied because the loop goes on changing it; the rest is captured by
        // reference, which the join below keeps alive. The callbacks in options and work run on
        // these threads, so they may be called at the same time.
        threads.emplace_back([&, i] {
            const TransferTarget& target = targets[i];
            PortOutcome& outcome = outcomes[i];
            outcome.port = target.portName.empty() ? target.device : target.portName;
            outcome.device = target.device;
            std::unique_ptr<SerialPort> own =
                options.makePort ? options.makePort(i) : std::make_unique<PosixSerialPort>();
            // Declared after the port it wraps, so it is destroyed first.
            std::unique_ptr<TracingPort> traced;
            SerialPort* port = own.get();
            if (options.trace) {
                traced = std::make_unique<TracingPort>(*own, *options.trace, outcome.port);
                port = traced.get();
            }
            Clock& clock = options.clockFor ? options.clockFor(i) : systemClock();
            QuietProgress quiet;
            ui::Progress& progress = options.progressFor ? options.progressFor(i) : quiet;
            PortPrompter prompter;
            if (options.onMessage)
                prompter.onMessage = [&](const std::string& text) { options.onMessage(i, text); };
            // Its failure messages name the port, the device and what to check.
            PortMessagePrompter messages(prompter);
            messages.setTarget(target);
            PortState state;
            LinkContext ctx{*port, state, clock, messages, progress};
            const std::uint64_t start = clock.tickMs();
            // Two retries give attempts 1, 2 and 3; a negative number counts as none, so the first
            // attempt is still made.
            for (int attempt = 1; attempt <= 1 + std::max(0, options.retries); ++attempt) {
                if (attempt > 1 && options.stopRequested && options.stopRequested()) break;
                // Cleared only after the stop check, so a stopped port keeps the messages of its
                // last attempt.
                prompter.clear();
                outcome.attempts = attempt;
                outcome.ok = work(i, ctx, attempt);
                // Closed after success and failure alike, so a further attempt starts from a
                // closed port.
                if (port->isOpen()) port->close();
                if (outcome.ok) break;
            }
            outcome.ms = clock.tickMs() - start;
            outcome.messages = prompter.messages();
            if (!outcome.messages.empty())
                outcome.result = ui::messageOnOneLine(outcome.messages.back());
            if (outcome.result.empty()) outcome.result = outcome.ok ? "done" : "failed";
        });
    }
    for (auto& t : threads) t.join();
    return outcomes;
}

std::string fleetTable(const std::vector<PortOutcome>& outcomes) {
    // The starting widths are the lengths of the headings PORT, DEVICE and RESULT.
    std::size_t portWidth = 4, deviceWidth = 6, resultWidth = 6;
    for (const auto& o : outcomes) {
        portWidth = std::max(portWidth, o.port.size());
        deviceWidth = std::max(deviceWidth, o.device.size());
        resultWidth = std::max(resultWidth, o.result.size());
    }
    auto left = [](const std::string& s, std::size_t width) {
        // The min keeps the unsigned subtraction from wrapping when the text is wider than its
        // column.
        return s + std::string(width - std::min(width, s.size()), ' ');
    };
    auto right = [](const std::string& s, std::size_t width) {
        return std::string(width - std::min(width, s.size()), ' ') + s;
    };
    auto row = [&](const std::string& port, const std::string& device, const std::string& result,
                   const std::string& time, const std::string& attempts) {
        return left(port, portWidth) + "  " + left(device, deviceWidth) + "  " +
               left(result, resultWidth) + "  " + right(time, 9) + "  " + right(attempts, 8) + "\n";
    };
    std::string table = row("PORT", "DEVICE", "RESULT", "TIME", "ATTEMPTS");
    for (const auto& o : outcomes) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f s", static_cast<double>(o.ms) / 1000.0);
        table += row(o.port, o.device, o.result, seconds, std::to_string(o.attempts));
    }
    return table;
}

}  // namespace kesta::link
