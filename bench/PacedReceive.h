#pragma once
// What the transfer benchmarks share: a receive by kesta-cli from t20-peer over a
// pseudo-terminal, the peer moving every byte at the line speed, and the file system a folder
// is on.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kesta::bench {

// "ext4", "tmpfs", "btrfs", "xfs", "other", or "?" when it cannot be told.
std::string filesystemOf(const std::filesystem::path& folder);

struct PacedReceive {
    bool ok = false;  // both ends ended well, the data file held what was sent, the peer counted
    double wallSeconds = 0;
    double wireSeconds = 0;  // the bytes both ways the peer counted, 10 bits each (8N1)
    double cpuSeconds = 0;   // kesta-cli's
    long wakeUps = 0;        // kesta-cli's voluntary context switches
    std::string peerSummary;
};

// `cli` receives into `out` (removed before and after) at `bps` what t20-peer uploads from the
// file `records`; `expected` is what `out` must then hold. `extra` goes after kesta-cli's own
// arguments. The programs' output goes into `dir`; a failure is printed on stderr.
PacedReceive pacedReceive(const std::filesystem::path& dir, const std::string& cli,
                          const std::string& records, const std::string& expected,
                          const std::string& out, unsigned bps,
                          const std::vector<std::string>& extra = {});

}  // namespace kesta::bench
