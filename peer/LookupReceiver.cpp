// The terminal taking a lookup file: the command word ("DAVENT" from the generator, "PDB1"
// from the utility), one framed line per file line (data, the sum of the data high byte
// first, CR), then "OVER". A sum byte that would be CR is sent as 0x0E, so CR ends a line.

#include <cstdint>
#include <string>
#include <vector>

#include "peer/PeerExchange.h"
#include "peer/PeerRoles.h"

namespace kesta::peer {

namespace {

constexpr std::size_t kMaxLine = 1024;  // far beyond any framed line: only damage gets here

std::uint8_t noCR(unsigned b) {
    return b == 0x0D ? 0x0E : static_cast<std::uint8_t>(b);
}

// The data of a framed line (without its CR) when its sum matches.
bool unframe(const std::string& framed, std::string& data) {
    if (framed.size() < 2) return false;
    data = framed.substr(0, framed.size() - 2);
    unsigned sum = 0;
    for (char ch : data) sum += static_cast<std::uint8_t>(ch);
    sum &= 0xFFFF;
    return static_cast<std::uint8_t>(framed[framed.size() - 2]) == noCR(sum >> 8) &&
           static_cast<std::uint8_t>(framed[framed.size() - 1]) == noCR(sum & 0xFF);
}

}  // namespace

RoleResult receiveLookup(PeerLine& line, const PeerOptions& o, bool alreadyCommanded) {
    std::vector<std::string> lines;
    std::string msg;
    SteadyTime since{};
    PeerCounts c;
    bool commanded = alreadyCommanded;
    bool complete = false;
    bool silent = o.silentAfter && *o.silentAfter == 0;
    // Lines carry no number, so a repeat looks like a new line with the same bytes. The peer
    // knows when its own answer to the last line cannot have been taken as "ACK": only then
    // is the same line again a repeat, and two equal lines in a row of the file both arrive.
    bool lastAnswerLost = false;
    // A "NAK" damaged into "ACK" on the way makes the other end go on without the line.
    bool lineLost = false;
    auto answer = [&](std::string_view word) {
        std::string sent = reply(line, o, word, msg.size(), since, c);
        if (word != "ACK" && takenAsAck(sent)) lineLost = true;
        return sent;
    };
    auto result = [&](bool ok, const std::string& what) {
        return RoleResult{ok, "receive-lookup: " + what + ", " + std::to_string(lines.size()) +
                                  " lines" + describeTrouble(line, c)};
    };

    for (;;) {
        if (commanded && !complete) pauseBefore(o, static_cast<std::uint32_t>(lines.size()), c);
        int waitMs = complete ? kLingerMs : static_cast<int>(o.timeoutMs);
        LineEnd end = readLine(line, waitMs, kMaxLine, msg, since);
        if (end == LineEnd::Error) return result(false, line.error());
        if (end == LineEnd::HangUp) {
            if (complete) break;
            return result(false, silent ? "went silent as asked" : "the other end closed the port");
        }
        if (end == LineEnd::Silence) {
            if (complete) break;
            return result(false, "heard nothing for " + std::to_string(waitMs) + " ms");
        }
        if (silent) continue;
        std::string data;
        const std::string text = msg.substr(0, msg.size() - 1);  // without the CR
        if (complete && o.serving && end == LineEnd::Line &&
            (text == "DAVENT" || text == "PDB1" || text == "READ")) {
            line.unread(msg);  // the next transfer's
            break;
        }
        if (end == LineEnd::Damaged) {
            ++c.bad;
            answer("NAK");
        } else if (text == "DAVENT" || text == "PDB1" ||
                   (!commanded && (text.ends_with("DAVENT") || text.ends_with("PDB1")))) {
            // Every attempt starts with the command and sends the file from its first line.
            // Before the first command, noise on the line may come ahead of it.
            commanded = true;
            complete = false;
            lines.clear();
            lastAnswerLost = false;
            answer("ACK");
        } else if (!commanded) {
            ++c.bad;
            answer("NAK");
        } else if (text == "OVER") {  // never a valid framed line: its sum would not match
            if (!complete) {
                std::string file;
                for (const auto& l : lines) file += l + "\r\n";
                if (Status written = writeFile(o.outPath, file); !written)
                    return result(false, written.reason());
                complete = true;
            }
            answer("ACK");
        } else if (!unframe(text, data) || complete) {
            ++c.bad;
            answer("NAK");
        } else if (lastAnswerLost && !lines.empty() && data == lines.back()) {
            ++c.repeats;
            lastAnswerLost = !takenAsAck(answer("ACK"));
        } else if (o.fullAt && lines.size() == *o.fullAt) {
            ++c.full;
            answer("FULL");
        } else {
            lines.push_back(data);
            c.taken = static_cast<std::uint32_t>(lines.size());
            lastAnswerLost = !takenAsAck(answer("ACK"));
            if (o.silentAfter && lines.size() >= *o.silentAfter) silent = true;
        }
    }
    if (lineLost) return result(false, "a line was lost: a \"NAK\" arrived as \"ACK\"");
    return result(true, "lines written to " + o.outPath);
}

}  // namespace kesta::peer
