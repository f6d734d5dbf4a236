#pragma once
// The UUCP lock file of a serial device, as minicom, picocom and the other serial tools keep
// it: "LCK..NAME" in /run/lock (KESTA_LOCK_DIR names another folder), NAME being the
// device's path after "/dev/" with every "/" made "_" ("LCK..ttyUSB0", "LCK..pts_3"), holding
// the PID of the process that has the device open as ten ASCII characters, right-aligned,
// and a newline (the HDB convention). A lock of a live process refuses the device; one whose
// process is gone is removed, and so is one whose PID a process got again after the holder
// ended (it has not the device open, and the lock is older than ten seconds); a folder that cannot
// be written is passed over without a word (the flock and TIOCEXCL still hold the port). Written by
// hand: the one library for this (lockdev) is no longer kept in Debian.

#include <sys/types.h>

#include <optional>
#include <string>

#include "template/Result.h"

namespace kesta::link {

// Who holds a lock file: the process and its name ("minicom"); the name is empty where it
// cannot be read.
struct LockHolder {
    pid_t pid = 0;
    std::string name;
};

class PortLock {
public:
    PortLock() = default;
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    ~PortLock() { release(); }

    // Takes the lock file of `device` (a link is followed to the device it names). Fails,
    // with OpenFailure::InUse and the reason "in use by process 1234 (minicom)", when a live
    // process other than this one holds it.
    Status acquire(const std::string& device);
    // Removes the lock file, when it still names this process.
    void release();

    // The folder of the lock files: $KESTA_LOCK_DIR, else /run/lock.
    static std::string folder();
    // "LCK..ttyUSB0" for /dev/ttyUSB0 (links followed); empty for a path outside /dev.
    static std::string fileNameFor(const std::string& device);
    // The live process other than this one that holds the lock file of `device`, if any.
    static std::optional<LockHolder> holderOf(const std::string& device);
    // The reason of an open that such a process refuses: "in use by process 1234 (minicom)".
    static std::string inUseBy(const LockHolder& holder);

private:
    std::string path_;
};

}  // namespace kesta::link
