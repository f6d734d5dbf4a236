#pragma once
// Many terminals at once: one transfer per port, each on its own thread with its own port,
// port state record, clock, prompter and progress, so that one slow or silent terminal
// holds up no other. A port that failed is tried again on its own thread while the others
// go on; the caller gets one outcome per port for its table.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/ByteTrace.h"
#include "link/PortMessages.h"
#include "link/SerialLink.h"
#include "ui/Progress.h"
#include "ui/Prompter.h"

namespace kesta::link {

// The prompter of one port of a fleet: nobody sits at a port, so every message is kept for
// the table and every question is answered "No" without being kept (the retry question
// included: retries are the fleet's).
class PortPrompter : public ui::Prompter {
public:
    // Called with each message as it comes, e.g. to show it on the port's progress line.
    std::function<void(const std::string& text)> onMessage;

    void message(std::string_view text, std::string_view caption, ui::Icon icon) override;
    ui::Answer ask(std::string_view text, std::string_view caption, ui::Icon icon,
                   bool withCancel) override;
    std::optional<std::string> chooseOpenFile(const ui::FileRequest&) override { return {}; }
    std::optional<std::string> chooseSaveFile(const ui::FileRequest&) override { return {}; }

    const std::vector<std::string>& messages() const { return messages_; }
    void clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

// One attempt of one port's transfer; true when it succeeded. `attempt` counts from 1.
using PortWork = std::function<bool(std::size_t index, LinkContext& ctx, int attempt)>;

struct FleetOptions {
    int retries = 0;  // further attempts for a port whose attempt failed
    // Shared by every port; each line names its port. None: no trace.
    ByteTrace* trace = nullptr;
    // The progress of port `index`; it lives as long as the run.
    std::function<ui::Progress&(std::size_t index)> progressFor;
    // The port and the clock of port `index`; by default a termios port and the system clock.
    std::function<std::unique_ptr<SerialPort>(std::size_t index)> makePort;
    std::function<Clock&(std::size_t index)> clockFor;
    // True (after a signal, say) to start no further attempt.
    std::function<bool()> stopRequested;
    // Called on port `index`'s thread with each message of its transfer, port line included.
    std::function<void(std::size_t index, const std::string& text)> onMessage;
};

struct PortOutcome {
    std::string port;    // as named: "COM2" or the device
    std::string device;  // the device opened
    bool ok = false;
    std::string result;    // the last message of the last attempt, whole, on one line
    std::uint64_t ms = 0;  // from the first attempt's start to the last one's end
    int attempts = 0;
    std::vector<std::string> messages;  // of the last attempt, in order
};

// Runs `work` on every port at the same time and waits for all of them.
std::vector<PortOutcome> runOnEveryPort(const std::vector<TransferTarget>& targets,
                                        const PortWork& work, const FleetOptions& options);

// The closing table: a heading, then one row per port with its port, device, result, time in
// seconds and attempts, in the order of the ports.
std::string fleetTable(const std::vector<PortOutcome>& outcomes);

}  // namespace kesta::link
