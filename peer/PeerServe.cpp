// Serving transfer after transfer: the first messages tell which kind comes. "READ" starts an
// upload and "PDB1" a lookup download; "DAVENT" starts either a program or a lookup download,
// so it is answered here and the message after it decides: a framed lookup line (its sum
// matches, nothing follows its CR) or "OVER" makes it a lookup file, 103 bytes a program.

#include <cstdio>
#include <string>

#include "peer/PeerExchange.h"
#include "peer/PeerRoles.h"
#include "link/TimeScale.h"

namespace kesta::peer {
namespace {

enum class Kind { Program, Lookup, Upload, None };

constexpr std::size_t kPacketSize = 103;
// A lookup line's CR ends the message: a program packet whose byte happened to be CR goes
// on at once, within a few byte times even through a USB adapter.
constexpr int kAfterCrMs = 20;
constexpr int kWaitSliceMs = 1000;

std::uint8_t noCR(unsigned b) {
    return b == 0x0D ? 0x0E : static_cast<std::uint8_t>(b);
}

bool framedLine(const std::string& withCr) {
    if (withCr.size() < 3) return false;
    const std::size_t dataEnd = withCr.size() - 3;
    unsigned sum = 0;
    for (std::size_t i = 0; i < dataEnd; ++i) sum += static_cast<std::uint8_t>(withCr[i]);
    sum &= 0xFFFF;
    return static_cast<std::uint8_t>(withCr[dataEnd]) == noCR(sum >> 8) &&
           static_cast<std::uint8_t>(withCr[dataEnd + 1]) == noCR(sum & 0xFF);
}

// After "DAVENT" was answered: reads the next message and gives it back to the line.
Kind kindAfterCommand(PeerLine& line, const PeerOptions& o, PeerCounts& c) {
    std::string msg;
    SteadyTime since{};
    for (;;) {
        LineRead r = line.readByte(msg.empty() ? static_cast<int>(o.timeoutMs) : kGapMs);
        if (r.kind == LineRead::Error || r.kind == LineRead::HangUp) return Kind::None;
        if (r.kind == LineRead::Silence) {
            if (msg.empty()) return Kind::None;  // the other end gave up
            ++c.bad;
            reply(line, o, "NAK", msg.size(), since, c);
            msg.clear();
            continue;
        }
        if (msg.empty()) since = link::TimeScale::now();
        msg.push_back(static_cast<char>(r.byte));
        if (msg == "DAVENT\r") {  // the command again: our answer was lost
            reply(line, o, "ACK", msg.size(), since, c);
            msg.clear();
            continue;
        }
        if (msg.size() >= kPacketSize) {
            line.unread(msg);
            return Kind::Program;
        }
        if (r.byte == kCR && (msg == "OVER\r" || framedLine(msg))) {
            LineRead next = line.readByte(kAfterCrMs);
            if (next.kind == LineRead::Byte) {
                msg.push_back(static_cast<char>(next.byte));
                continue;
            }
            line.unread(msg);
            return Kind::Lookup;
        }
    }
}

// Waits for the next transfer. False once the line failed or the peer was stopped.
bool nextTransfer(PeerLine& line, const PeerOptions& o, Kind& kind, std::string& error) {
    PeerCounts c;
    std::string msg;
    SteadyTime since{};
    for (;;) {
        LineEnd end = readLine(line, kWaitSliceMs, 1024, msg, since);
        if (end == LineEnd::Error) {
            error = line.error();
            return false;
        }
        if (end == LineEnd::Silence) continue;
        if (end == LineEnd::HangUp) {  // a program opened the port and closed it again
            if (!line.awaitNextUser()) {
                error = line.error();
                return false;
            }
            continue;
        }
        if (end == LineEnd::Line && (msg.ends_with("READ\r") || msg.ends_with("PDB1\r"))) {
            line.unread(msg);
            kind = msg.ends_with("READ\r") ? Kind::Upload : Kind::Lookup;
            return true;
        }
        if (end == LineEnd::Line && msg.ends_with("DAVENT\r")) {
            reply(line, o, "ACK", msg.size(), since, c);
            kind = kindAfterCommand(line, o, c);
            if (kind != Kind::None) return true;
            continue;
        }
        reply(line, o, "NAK", msg.size(), since, c);
    }
}

}  // namespace

int serveTransfers(PeerLine& line, const PeerOptions& options,
                   const std::vector<std::string>& records) {
    PeerOptions o = options;
    o.serving = true;
    int served = 0;
    for (;;) {
        Kind kind = Kind::None;
        std::string error;
        if (!nextTransfer(line, options, kind, error)) {
            std::fprintf(stderr, "t20-peer: served %d transfers; %s\n", served, error.c_str());
            return error == "stopped" ? 0 : 1;
        }
        RoleResult result;
        switch (kind) {
            case Kind::Program:
                o.outPath = options.outDir + "/program.img";
                result = receiveProgram(line, o, true);
                break;
            case Kind::Lookup:
                o.outPath = options.outDir + "/lookup.txt";
                result = receiveLookup(line, o, true);
                break;
            case Kind::Upload:
            case Kind::None: result = uploadRecords(line, o, records); break;
        }
        ++served;
        std::fprintf(stderr, "t20-peer: [%d] %s\n", served, result.summary.c_str());
        std::fflush(stderr);
        if (line.error() == "stopped") {
            std::fprintf(stderr, "t20-peer: served %d transfers; stopped\n", served);
            return 0;
        }
        if (!line.awaitNextUser()) {
            std::fprintf(stderr, "t20-peer: %s\n", line.error().c_str());
            return 1;
        }
    }
}

}  // namespace kesta::peer
