// The terminal taking a program: "DAVENT" + CR, then 105 packets of 100 image bytes, the sum
// of those bytes (high byte first) and the packet number. Packets carry no end byte, so a
// packet is its 103 bytes; a part packet followed by silence was damaged on the way.

#include <cstdint>
#include <string>

#include "link/ProgramImage.h"
#include "peer/PeerExchange.h"
#include "peer/PeerRoles.h"
#include "link/TimeScale.h"

namespace kesta::peer {

namespace {

constexpr std::string_view kCommand = "DAVENT\r";
constexpr std::size_t kData = 100;
constexpr std::size_t kPacketSize = kData + 3;
constexpr std::uint32_t kPackets = link::kProgramImageSize / kData;

bool sumMatches(const std::string& packet) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < kData; ++i) sum += static_cast<std::uint8_t>(packet[i]);
    return static_cast<std::uint8_t>(packet[kData]) == (sum >> 8) &&
           static_cast<std::uint8_t>(packet[kData + 1]) == (sum & 0xFF);
}

}  // namespace

RoleResult receiveProgram(PeerLine& line, const PeerOptions& o, bool alreadyCommanded) {
    std::string image(link::kProgramImageSize, '\0');
    std::string msg;
    SteadyTime since{};
    PeerCounts c;
    bool commanded = alreadyCommanded;
    bool complete = false;
    bool silent = o.silentAfter && *o.silentAfter == 0;
    auto answer = [&](std::string_view word) {
        reply(line, o, word, msg.size(), since, c);
        msg.clear();
    };
    auto result = [&](bool ok, const std::string& what) {
        return RoleResult{ok, "receive-program: " + what + ", " + std::to_string(c.taken) + " of " +
                                  std::to_string(kPackets) + " packets" + describeTrouble(line, c)};
    };

    for (;;) {
        if (commanded && !complete && msg.empty()) pauseBefore(o, c.taken, c);
        int waitMs = !msg.empty() ? kGapMs : complete ? kLingerMs : static_cast<int>(o.timeoutMs);
        LineRead r = line.readByte(waitMs);
        if (r.kind == LineRead::Error) return result(false, line.error());
        if (r.kind == LineRead::HangUp) {
            if (complete) break;
            return result(false, silent ? "went silent as asked" : "the other end closed the port");
        }
        if (r.kind == LineRead::Silence) {
            if (!msg.empty()) {
                ++c.bad;
                answer("NAK");
                continue;
            }
            if (complete) break;
            return result(false, "heard nothing for " + std::to_string(waitMs) + " ms");
        }
        if (silent) continue;
        if (msg.empty()) since = link::TimeScale::now();
        msg.push_back(static_cast<char>(r.byte));

        if (complete && o.serving && r.byte == kCR &&
            (msg == "DAVENT\r" || msg == "PDB1\r" || msg == "READ\r")) {
            line.unread(msg);  // the next transfer's
            break;
        }
        // The command starts every attempt, also a retried one, so it restarts the image. A
        // packet cannot begin with it: image byte 0 is the start item, 1 or 11. Before the
        // first command, noise on the line may come ahead of it.
        if (msg == kCommand || (!commanded && msg.ends_with(kCommand))) {
            commanded = true;
            complete = false;
            c.taken = 0;
            answer("ACK");
            continue;
        }
        if (!commanded) {
            if (r.byte == kCR || msg.size() >= kPacketSize) {
                ++c.bad;
                answer("NAK");
            }
            continue;
        }
        if (msg.size() < kPacketSize) continue;

        const std::uint32_t number = static_cast<std::uint8_t>(msg[kData + 2]);
        if (!sumMatches(msg)) {
            ++c.bad;
            answer("NAK");
        } else if (number + 1 == c.taken &&
                   msg.compare(0, kData, image, number * kData, kData) == 0) {
            ++c.repeats;  // its "ACK" was lost
            answer("ACK");
        } else if (number != c.taken || complete) {
            ++c.bad;
            answer("NAK");
        } else if (o.fullAt && number == *o.fullAt) {
            ++c.full;
            answer("FULL");
        } else {
            image.replace(number * kData, kData, msg, 0, kData);
            ++c.taken;
            if (c.taken == kPackets) {
                if (Status written = writeFile(o.outPath, image); !written)
                    return result(false, written.reason());
                complete = true;
            }
            answer("ACK");
            if (o.silentAfter && c.taken >= *o.silentAfter) silent = true;
        }
    }
    return result(true, "image written to " + o.outPath);
}

}  // namespace kesta::peer
