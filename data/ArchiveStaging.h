#pragma once
// The staging files of `kesta-cli collect` in its archive folder: one receive per device
// writes "receiving_<device>.TXT.part" (through its .partial file and journal, see
// link/DataReceive.h), which then moves into the archive under its time and port. A run that
// was killed leaves some of these files; the next run recovers all of them, whatever port
// they came from. Names and steps are in data/FORMATS.md.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "template/Result.h"

namespace kesta::data {

// The staging file name of `device`, made from its whole path, so that two devices never
// share one and the same device always gets the same: the path after "/dev/" (a path
// elsewhere keeps its leading "/"), "/" written "+", letters, digits and "-._:" as they are,
// any other byte as "%XX". "/dev/ttyUSB0" gives "receiving_ttyUSB0.TXT.part", "/dev/pts/3"
// "receiving_pts+3.TXT.part". A path too long for a file name is cut and keeps "~" and
// eight hex digits of the whole path.
std::string stagingFileName(std::string_view device);
// The device a staging file name stands for; empty for a name that is none (or was cut).
std::string stagingDevice(std::string_view fileName);

// A collect's hold on one device's staging name in its archive folder, for as long as it serves
// that port: a lock (flock) on the hidden file ".<staging name>.lock" beside it, removed when
// the hold ends (a killed run leaves it, unlocked, for the next to take). Another
// collect's recovery leaves a staging file alone while its port is held, since the run that
// holds it archives the file itself (between a receive's end and that move it is a finished
// staging file like one a killed run left).
class StagingClaim {
public:
    StagingClaim() = default;
    StagingClaim(StagingClaim&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    StagingClaim& operator=(StagingClaim&& other) noexcept;
    StagingClaim(const StagingClaim&) = delete;
    StagingClaim& operator=(const StagingClaim&) = delete;
    ~StagingClaim();

    // The hold on the staging name `stagingName` (stagingFileName()) in `folder`; a failure
    // when another process holds it ("another kesta-cli collect takes this port's records
    // into FOLDER", `heldElsewhere` set) or the lock cannot be made.
    static Result<StagingClaim> take(const std::string& folder, const std::string& stagingName,
                                     bool* heldElsewhere = nullptr);

private:
    StagingClaim(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void release();
    int fd_ = -1;
    std::string path_;
};

// One staging file moved into the archive, or set aside.
struct StagedMove {
    std::string device;             // from the staging name; empty when unknown
    std::uint32_t records = 0;      // acknowledged records moved into `archived`
    std::string archived;           // the archive copy (".TXT"), empty when none
    std::uint32_t unconfirmed = 0;  // records set aside in `unconfirmedFile`
    std::string unconfirmedFile;    // "<archive name>.unconfirmed", empty when none
    std::string problem;  // why a file stays where it is ("FILE: reason"), empty when none
};

// What a staging file of `device` is called in the archive: "COM1" where the run knows the
// device by that name, else the device.
using PortNameFor = std::function<std::string(const std::string& device)>;

// Moves the staging file `staged` (every record in it acknowledged) into the archive, named
// by `ended` and `port`, and a set-aside tail `unconfirmed` (when there) beside it as
// "<archive name>.unconfirmed". Each move is one rename that never replaces a file, made
// durable, so a kill never leaves the records under two names.
StagedMove archiveStaged(const std::string& folder, const std::string& staged,
                         const std::string& unconfirmed, const std::tm& ended,
                         std::string_view port);

// At the start of a collect: every staging file left in `folder` by a run that did not end,
// of any device. A .partial file is first recovered by its journal (its unanswered tail set
// aside); a receive still running (its journal locked) and a port another run holds
// (StagingClaim) are left alone; `held` are the staging names this run holds itself. One
// entry per staging name that had something.
std::vector<StagedMove> recoverStaging(const std::string& folder, const PortNameFor& portNameFor,
                                       const std::vector<std::string>& held = {});

}  // namespace kesta::data
