#pragma once
// A terminal taking a download that keeps the rules strictly, on a scripted port and the
// virtual clock: it reads what the PC sends up to each CR, one piece after the other, and
// answers every piece exactly once, "ACK" + CR for the command word, for a line whose sum
// checks and for "OVER", "NAK" + CR for anything else. A line it acknowledges is stored;
// the command word starts the file anew. Before it reads a piece it may stop for a while (a
// stopped terminal, a blocked IR link); what the PC sends meanwhile waits in its input, and
// the answers come late, in order, the ones to pieces that waited back to back with no gap.
// Sends may be lost on the way to it.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "tests/support/ScriptedPort.h"

namespace kesta::test {

class StrictLookupTerminal {
public:
    StrictLookupTerminal(ScriptedPort& port, link::VirtualClock& clock, std::string commandWord)
        : port_(port), clock_(clock), commandWord_(std::move(commandWord)) {
        port_.onWrite = [this](const Bytes& written) { heard(written); };
    }

    // Stops for `ms` before reading the piece that is the `index`-th write (0 = the first).
    void pauseBefore(std::size_t writeIndex, std::uint32_t ms) { pauses_[writeIndex] = ms; }
    // The write with this index never reaches the terminal.
    void lose(std::size_t writeIndex) { lost_.insert(writeIndex); }

    // The lines stored since the last command word, in order.
    const std::vector<std::string>& stored() const { return stored_; }
    bool over() const { return over_; }
    int answers() const { return answers_; }

private:
    static constexpr std::uint32_t kTurnaroundMs = 2;

    static bool sumChecks(const std::string& piece) {  // data, sum high, sum low, CR
        if (piece.size() < 3) return false;
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i + 3 < piece.size(); ++i)
            sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(piece[i]));
        auto avoid = [](unsigned b) { return static_cast<unsigned char>(b == 0x0D ? 0x0E : b); };
        return static_cast<unsigned char>(piece[piece.size() - 3]) == avoid(sum >> 8) &&
               static_cast<unsigned char>(piece[piece.size() - 2]) == avoid(sum & 0xFF);
    }

    void heard(const Bytes& written) {
        const std::size_t index = writes_++;
        if (lost_.count(index)) return;
        const std::uint64_t now = clock_.tickMs();
        input_.insert(input_.end(), written.begin(), written.end());
        for (;;) {
            auto cr = std::find(input_.begin(), input_.end(), std::uint8_t{0x0D});
            if (cr == input_.end()) return;
            const std::string piece(input_.begin(), cr + 1);
            input_.erase(input_.begin(), cr + 1);
            // Read a little after it arrives, or, when it waited in the input, straight after
            // the answer before: what piled up during a stop is answered back to back.
            std::uint64_t at = std::max(now + kTurnaroundMs, busyUntil_);
            if (auto p = pauses_.find(index); p != pauses_.end()) at += p->second;
            busyUntil_ = at;
            std::string answer = "NAK\r";
            if (piece == commandWord_ + "\r") {
                stored_.clear();
                over_ = false;
                answer = "ACK\r";
            } else if (piece == "OVER\r") {
                over_ = true;
                answer = "ACK\r";
            } else if (sumChecks(piece)) {
                stored_.push_back(piece.substr(0, piece.size() - 3));
                answer = "ACK\r";
            }
            ++answers_;
            port_.arrive(bytes(answer), static_cast<std::uint32_t>(at - now));
        }
    }

    ScriptedPort& port_;
    link::VirtualClock& clock_;
    std::string commandWord_;
    std::map<std::size_t, std::uint32_t> pauses_;
    std::set<std::size_t> lost_;
    Bytes input_;
    std::size_t writes_ = 0;
    std::uint64_t busyUntil_ = 0;
    std::vector<std::string> stored_;
    bool over_ = false;
    int answers_ = 0;
};

}  // namespace kesta::test
