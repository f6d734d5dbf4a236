#pragma once
// The command line of t20-peer: one role per run, the line to use and the faults to play.

#include <cstdint>
#include <optional>
#include <string>

namespace kesta::peer {

enum class Role { ReceiveProgram, ReceiveLookup, Upload, Serve };

struct PeerOptions {
    Role role = Role::ReceiveProgram;
    std::string outPath;      // receive-program, receive-lookup
    std::string recordsPath;  // upload, serve (optional there)
    // upload, serve: make this many records instead of reading --records, each the format
    // with "{n}" replaced by its number counted from 1.
    std::optional<std::uint32_t> recordCount;
    std::string recordFormat = "REC{n}";
    // upload, serve: the first record sent after "READ" (counted from 0), as a terminal goes on
    // after a broken upload; the records before it count as sent in an earlier run.
    std::uint32_t startAt = 0;
    std::string outDir = ".";  // serve: where the program and lookup files go
    std::string linkPath;      // also reach the line through this symbolic link
    std::string tracePath;     // write a byte trace here
    // Serving transfer after transfer: a command word after the end of a transfer is the
    // next one's and is left on the line for it.
    bool serving = false;
    std::string devicePath;        // empty: open a new pseudo-terminal
    std::uint32_t speed = 115200;  // line speed set on --device
    std::uint64_t seed = 1;
    // Counted from 0 as program packets are numbered; lines and records likewise.
    std::optional<std::uint32_t> fullAt;
    std::optional<std::uint32_t> silentAfter;
    double dropRate = 0;        // share of bytes lost, both directions
    double corruptRate = 0;     // share of bytes altered, both directions
    double loseAckRate = 0;     // share of "ACK" answers lost
    std::uint32_t paceBps = 0;  // 0: bytes go as fast as the line takes them
    // Once, before packet, line or record K, the terminal stops for pauseMs and then goes on.
    std::optional<std::uint32_t> pauseAt;
    std::uint32_t pauseMs = 3000;
    std::uint32_t timeoutMs = 30000;
};

// What the command line asks for: options to run with, or an exit status when the run ends
// with the parsing (0 after --help or --version, 1 when they could not be written, 2 after a
// bad command line, whose reason and the usage went to stderr).
struct PeerCommandLine {
    std::optional<PeerOptions> options;
    int exitStatus = 0;
};

PeerCommandLine parsePeerCommandLine(int argc, const char* const* argv);

}  // namespace kesta::peer
