/*
 * Turns single bytes into messages and answers them. readLine() collects up to CR and stamps the
 * first byte's arrival; the caller hands that stamp and the message length to reply(), which holds
 * the answer back until a paced line would have carried the message. What goes wrong on the way is
 * added to the caller's PeerCounts, which describeTrouble() puts into words together with the
 * line's own counts.
 */
#include "peer/PeerExchange.h"

#include <chrono>
#include <thread>

#include "template/AtomicFile.h"
#include "link/TimeScale.h"

namespace kesta::peer {

std::string reply(PeerLine& line, const PeerOptions& options, std::string_view word,
                  std::size_t count, SteadyTime since, PeerCounts& counts) {
    // The wait comes before the dice, so a lost "ACK" takes up the message's line time too.
    line.waitWire(count, since);
    if (word == "ACK" && line.dice().roll(options.loseAckRate)) {
        ++counts.answersLost;
        // Empty, so takenAsAck() is false and the caller can expect the same message again.
        return {};
    }
    std::string out(word);
    out += kCR;
    return line.send(out);
}

void pauseBefore(const PeerOptions& options, std::uint32_t index, PeerCounts& counts) {
    // Callers may ask again with the same index, as after a damaged line; the count keeps the stop
    // from being played twice.
    if (!options.pauseAt || *options.pauseAt != index || counts.pauses > 0) return;
    ++counts.pauses;
    std::this_thread::sleep_for(
        link::TimeScale::toReal(std::chrono::milliseconds(options.pauseMs)));
}

LineEnd readLine(PeerLine& line, int firstMs, std::size_t cap, std::string& msg,
                 SteadyTime& since) {
    msg.clear();
    bool overflow = false;
    for (;;) {
        LineRead r = line.readByte(msg.empty() && !overflow ? firstMs : kGapMs);
        switch (r.kind) {
            case LineRead::Error: return LineEnd::Error;
            case LineRead::HangUp: return LineEnd::HangUp;
            case LineRead::Silence:
                return msg.empty() && !overflow ? LineEnd::Silence : LineEnd::Damaged;
            case LineRead::Byte: break;
        }
        if (msg.empty() && !overflow) since = link::TimeScale::now();
        if (overflow) {
            if (r.byte == kCR) return LineEnd::Damaged;
            continue;
        }
        msg.push_back(static_cast<char>(r.byte));
        // Tested before the cap: with a cap of 1024, a message whose 1024th byte is its CR is
        // still a Line, while any other byte there makes it Damaged.
        if (r.byte == kCR) return LineEnd::Line;
        if (msg.size() >= cap) overflow = true;  // read on to its end, then answer once
    }
}

std::string describeTrouble(const PeerLine& line, const PeerCounts& c) {
    std::string s;
    auto add = [&s](std::uint32_t n, const char* one, const char* many) {
        if (n == 0) return;
        s += ", " + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(c.bad, "bad message", "bad messages");
    add(c.repeats, "repeat", "repeats");
    add(c.full, "\"FULL\" answer", "\"FULL\" answers");
    add(c.answersLost, "answer lost", "answers lost");
    add(c.pauses, "pause", "pauses");
    add(line.bytesCorrupted(), "byte corrupted", "bytes corrupted");
    add(line.bytesDropped(), "byte dropped", "bytes dropped");
    return s + "; " + std::to_string(line.bytesIn()) + " bytes in, " +
           std::to_string(line.bytesOut()) + " out";
}

Status writeFile(const std::string& path, std::string_view bytes) {
    if (Status s = replaceFileAtomically(path, bytes.data(), bytes.size()); !s)
        return Status::failure("cannot write " + path + ": " + s.reason());
    return {};
}

}  // namespace kesta::peer
