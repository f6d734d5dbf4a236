#pragma once
// A terminal uploading its records that keeps the rules strictly, on a scripted port and the
// virtual clock. "READ" + CR is answered "ACK" + CR and the first record follows; then it
// reads exactly one answer (up to its CR) for every send, and sends the next record after
// "ACK" + CR and the same one after anything else; after the last record, "OVER" + CR, sent
// again for an answer that is not "ACK". It
// never sends without having read an answer, however long that takes. Before a send it may
// stop for a while (a stopped terminal, a blocked IR link); what the PC sends meanwhile waits
// in its input. Faults: every byte of the record phase, either way, may be lost or garbled.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "tests/support/ScriptedPort.h"

namespace kesta::test {

struct StrictTerminalSetup {
    std::uint64_t seed = 1;
    double pauseRate = 0;  // share of sends preceded by a pause
    std::uint32_t minPauseMs = 300;
    std::uint32_t maxPauseMs = 5000;
    std::optional<std::size_t> pauseBefore;  // once, before the first send of this record
    std::uint32_t pauseBeforeMs = 0;
    double dropRate = 0;     // share of bytes lost, both ways
    double corruptRate = 0;  // share of bytes garbled (into any other value), both ways
    // 0: its bytes come 11 to the millisecond; else each one after its 10 bits at this rate,
    // to the microsecond.
    std::uint32_t bitRate = 0;
    // The terminal's time from reading an answer to its next send, by the number of that send
    // (0 for the first record); none: 1 ms for each.
    std::function<std::uint32_t(int send)> turnaroundUs;
};

class StrictTerminal {
public:
    StrictTerminal(ScriptedPort& port, link::VirtualClock& clock, std::vector<std::string> records,
                   StrictTerminalSetup setup)
        : port_(port),
          clock_(clock),
          records_(std::move(records)),
          setup_(setup),
          rng_(setup.seed) {
        port_.onWrite = [this](const Bytes& written) { heard(written); };
    }

    // Records the terminal was told are taken: the ones before the one it sends now.
    std::size_t acknowledged() const { return next_; }
    bool sentOver() const { return next_ == records_.size(); }
    int sends() const { return sends_; }
    int pauses() const { return pauses_; }
    // When the last byte of each send arrived, in virtual microseconds.
    const std::vector<std::uint64_t>& sendEndsUs() const { return sendEndsUs_; }

    // A record as the terminal frames it: sequence, data, sum low then high (0x0D sent as
    // 0x0E), CR.
    static std::string frame(std::size_t index, const std::string& data) {
        const auto sequence = static_cast<unsigned>(index % 10);
        unsigned sum = sequence;
        for (unsigned char c : data) sum += c;
        auto avoid = [](unsigned b) { return static_cast<char>(b == 0x0D ? 0x0E : b); };
        std::string f(1, static_cast<char>(sequence));
        f += data;
        f += avoid(sum & 0xFF);
        f += avoid((sum >> 8) & 0xFF);
        f += '\r';
        return f;
    }

private:
    static constexpr std::uint32_t kTurnaroundMs = 1;
    static constexpr unsigned kBytesPerMs = 11;  // 115200 bit/s

    bool roll(double rate) {
        return rate > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < rate;
    }
    std::uint8_t garble(std::uint8_t b) {
        return static_cast<std::uint8_t>(b ^ std::uniform_int_distribution<int>(1, 255)(rng_));
    }

    // The PC's bytes, through the faults once the records have begun.
    void heard(const Bytes& written) {
        for (std::uint8_t b : written) {
            if (started_ && roll(setup_.dropRate)) continue;
            if (started_ && roll(setup_.corruptRate)) b = garble(b);
            input_.push_back(b);
        }
        const std::uint64_t now = clock_.tickUs();
        for (;;) {
            auto cr = std::find(input_.begin(), input_.end(), std::uint8_t{0x0D});
            if (cr == input_.end()) return;
            const std::string answer(input_.begin(), cr + 1);
            input_.erase(input_.begin(), cr + 1);
            // An answer is read once the send before it has gone out.
            const std::uint64_t readAt = std::max(now, sendEndUs_);
            if (!started_) {
                if (answer.ends_with("READ\r")) {
                    started_ = true;
                    send("ACK\r", readAt, false);
                    sendRecord(std::max(readAt, sendEndUs_));  // after its "ACK"
                }
                continue;
            }
            // "OVER" needs no answer; one that is not "ACK" sends it again.
            if (next_ == records_.size() && answer == "ACK\r") continue;
            if (answer == "ACK\r" && next_ < records_.size()) ++next_;
            sendRecord(readAt);
        }
    }

    void sendRecord(std::uint64_t at) {
        std::uint32_t pause = 0;
        if (setup_.pauseBefore && *setup_.pauseBefore == next_ && !pausedBefore_) {
            pausedBefore_ = true;
            pause = setup_.pauseBeforeMs;
        } else if (roll(setup_.pauseRate)) {
            pause = std::uniform_int_distribution<std::uint32_t>(setup_.minPauseMs,
                                                                 setup_.maxPauseMs)(rng_);
        }
        if (pause > 0) ++pauses_;
        const std::uint64_t turnaround =
            setup_.turnaroundUs ? setup_.turnaroundUs(sends_) : kTurnaroundMs * 1000ull;
        ++sends_;
        const std::string bytes =
            next_ == records_.size() ? std::string("OVER\r") : frame(next_, records_[next_]);
        send(bytes, at + turnaround + pause * 1000ull, true);
    }

    // When byte `i` of a send begun at `at` arrives, in microseconds after `at`.
    std::uint64_t byteAtUs(std::size_t i) const {
        if (setup_.bitRate == 0) return i / kBytesPerMs * 1000;
        return (i + 1) * 10'000'000ull / setup_.bitRate;
    }

    void send(const std::string& bytes, std::uint64_t atUs, bool faulty) {
        const std::uint64_t now = clock_.tickUs();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            auto b = static_cast<std::uint8_t>(bytes[i]);
            if (faulty && roll(setup_.dropRate)) continue;
            if (faulty && roll(setup_.corruptRate)) b = garble(b);
            port_.arriveUs(Bytes{b}, atUs + byteAtUs(i) - now);
        }
        sendEndUs_ = atUs + (setup_.bitRate == 0 ? bytes.size() / kBytesPerMs * 1000
                                                 : byteAtUs(bytes.size() - 1));
        if (faulty) sendEndsUs_.push_back(atUs + byteAtUs(bytes.size() - 1));
    }

    ScriptedPort& port_;
    link::VirtualClock& clock_;
    std::vector<std::string> records_;
    StrictTerminalSetup setup_;
    std::mt19937_64 rng_;
    Bytes input_;
    bool started_ = false;
    bool pausedBefore_ = false;
    std::size_t next_ = 0;
    std::uint64_t sendEndUs_ = 0;
    std::vector<std::uint64_t> sendEndsUs_;
    int sends_ = 0;
    int pauses_ = 0;
};

}  // namespace kesta::test
