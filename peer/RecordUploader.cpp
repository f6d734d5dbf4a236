// The terminal sending its records: "READ" + CR is answered "ACK" + CR, then each record goes
// as its sequence byte (0 to 9), its data, the sum of both low byte first (0x0E for a byte
// that would be CR) and CR, until the other end answers "ACK" + CR; "OVER" + CR ends it.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "peer/PeerExchange.h"
#include "peer/PeerRoles.h"

namespace kesta::peer {

namespace {

constexpr std::size_t kMaxData = 251;
constexpr std::size_t kMaxAnswer = 64;
// The other end answers a record at once, or with "NAK" after 500 ms without a whole line;
// only when its answers are lost does the peer hear nothing this long and send again.
constexpr int kAnswerWaitMs = 1500;
constexpr std::uint32_t kMaxSends = 20;

std::uint8_t noCR(unsigned b) {
    return b == 0x0D ? 0x0E : static_cast<std::uint8_t>(b);
}

std::string frame(std::uint32_t index, const std::string& data) {
    const auto seq = static_cast<std::uint8_t>(index % 10);
    unsigned sum = seq;
    for (char ch : data) sum += static_cast<std::uint8_t>(ch);
    std::string f(1, static_cast<char>(seq));
    f += data;
    f += static_cast<char>(noCR(sum & 0xFF));
    f += static_cast<char>(noCR((sum >> 8) & 0xFF));
    f += kCR;
    return f;
}

// "; answer 0.112 ms after a record (median)", or nothing before any answer.
std::string answerTime(std::vector<std::chrono::nanoseconds> times) {
    if (times.empty()) return {};
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    char text[80];
    std::snprintf(text, sizeof text, "; answer %.3f ms after a record (median)",
                  std::chrono::duration<double, std::milli>(times[times.size() / 2]).count());
    return text;
}

}  // namespace

Result<std::vector<std::string>> loadRecords(const std::string& path) {
    std::vector<std::string> records;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::failure("cannot read " + path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string rec = text.substr(start, end - start);
        if (!rec.empty() && rec.back() == '\r') rec.pop_back();
        const std::string where = path + " line " + std::to_string(records.size() + 1);
        if (rec.find('\r') != std::string::npos) return Status::failure(where + " holds a CR");
        if (rec.size() > kMaxData)
            return Status::failure(where + " is longer than " + std::to_string(kMaxData) +
                                   " bytes");
        records.push_back(rec);
        start = end + 1;
    }
    return records;
}

std::vector<std::string> makeRecords(std::uint32_t count, const std::string& format) {
    std::vector<std::string> records;
    records.reserve(count);
    for (std::uint32_t i = 1; i <= count; ++i) {
        std::string record = format;
        const std::string number = std::to_string(i);
        for (std::size_t at = 0; (at = record.find("{n}", at)) != std::string::npos;
             at += number.size())
            record.replace(at, 3, number);
        records.push_back(std::move(record));
    }
    return records;
}

RoleResult uploadRecords(PeerLine& line, const PeerOptions& o,
                         const std::vector<std::string>& records) {
    PeerCounts c;
    // This run's records: from --start-at on (the ones before went in an earlier run).
    const std::uint32_t first =
        static_cast<std::uint32_t>(std::min<std::size_t>(o.startAt, records.size()));
    const std::size_t inRun = records.size() - first;
    // From the end of each record sent to the first byte of its answer.
    std::vector<std::chrono::nanoseconds> answerTimes;
    auto result = [&](bool ok, const std::string& what) {
        return RoleResult{ok, "upload: " + what + ", " + std::to_string(c.taken) + " of " +
                                  std::to_string(inRun) + " records taken" +
                                  (first > 0 ? " from record " + std::to_string(first) : "") +
                                  describeTrouble(line, c) + answerTime(answerTimes)};
    };

    std::string msg;
    SteadyTime since{};
    bool sending = false;     // "READ" was answered
    bool awaitAgain = false;  // the last answer was lost: listen on without sending
    std::uint32_t next = 0;   // the record to send; records.size() stands for "OVER"
    std::uint32_t sends = 0;
    auto restart = [&] {
        reply(line, o, "ACK", msg.size(), since, c);
        sending = true;
        awaitAgain = false;
        next = first;
        sends = 0;
        c.taken = 0;
    };

    for (;;) {
        const bool over = next == records.size();
        const bool silent = o.silentAfter && next >= *o.silentAfter && sending;
        if (!sending || silent) {
            LineEnd e = readLine(line, static_cast<int>(o.timeoutMs), kMaxAnswer, msg, since);
            if (e == LineEnd::Error) return result(false, line.error());
            if (e == LineEnd::HangUp) {
                return result(false,
                              silent ? "went silent as asked" : "the other end closed the port");
            }
            if (silent && e != LineEnd::Silence) continue;
            if (silent) return result(false, "went silent as asked");
            if (e == LineEnd::Silence) {
                return result(false, "heard nothing for " + std::to_string(o.timeoutMs) + " ms");
            }
            // Noise on the line may come ahead of the request.
            if (e == LineEnd::Line && msg.ends_with("READ\r")) {
                restart();
            } else {
                ++c.bad;
                reply(line, o, "NAK", msg.size(), since, c);
            }
            continue;
        }
        if (!awaitAgain) {
            if (++sends > kMaxSends) {
                return result(
                    false, (over ? std::string("\"OVER\"") : "record " + std::to_string(next + 1)) +
                               " not taken after " + std::to_string(kMaxSends) + " sends");
            }
            if (sends > 1) ++c.repeats;
            pauseBefore(o, next, c);
            // Every upload numbers its records from 0 after "READ".
            line.send(over ? std::string("OVER\r") : frame(next - first, records[next]));
        }
        const bool sent = !awaitAgain;
        awaitAgain = false;
        LineEnd e = readLine(line, kAnswerWaitMs, kMaxAnswer, msg, since);
        if (sent && !over && e == LineEnd::Line) answerTimes.push_back(since - line.lastSendEnd());
        if (e == LineEnd::Error) return result(false, line.error());
        if (e == LineEnd::HangUp || e == LineEnd::Silence) {
            // After "OVER" the other end says nothing more and closes the port.
            if (over) break;
            if (e == LineEnd::HangUp) return result(false, "the other end closed the port");
            continue;
        }
        if (over && o.serving && e == LineEnd::Line &&
            (msg == "DAVENT\r" || msg == "PDB1\r" || msg == "READ\r")) {
            line.unread(msg);  // the next transfer's
            break;
        }
        line.waitWire(msg.size(), since);
        if (e == LineEnd::Line && msg == "READ\r") {
            restart();
        } else if (e == LineEnd::Line && msg == "ACK\r" && !over) {
            if (line.dice().roll(o.loseAckRate)) {
                ++c.answersLost;
                awaitAgain = true;  // as if unheard: the other end will ask again
            } else {
                ++next;
                c.taken = next - first;
                sends = 0;
            }
        } else if (e == LineEnd::Line && msg == "ACK\r") {
            awaitAgain = true;  // a late answer; "OVER" needs none
        }
        // Anything else, "NAK" above all, sends the same record again.
    }
    return result(true, "all records sent");
}

}  // namespace kesta::peer
