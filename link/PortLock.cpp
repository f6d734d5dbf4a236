#include "link/PortLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "link/SerialPort.h"

namespace kesta::link {
namespace {

constexpr std::string_view kDev = "/dev/";

std::string resolved(const std::string& device) {
    char* real = ::realpath(device.c_str(), nullptr);
    if (!real) return device;
    std::string path = real;
    std::free(real);
    return path;
}

// The PID a lock file holds: ASCII (HDB, with or without padding) or, from old tools, a
// binary int of four bytes. 0 when the file is missing or holds none.
pid_t readPid(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n == 4 && (text[0] < ' ' || text[3] < ' ')) {
        int binary = 0;
        std::memcpy(&binary, text, 4);
        return binary > 0 ? static_cast<pid_t>(binary) : 0;
    }
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

bool alive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether `pid` has `device` (resolved) open; true where its files cannot be looked at.
bool hasOpen(pid_t pid, const std::string& device) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir) return true;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        char to[4096];
        const std::string link = fds + "/" + e->d_name;
        const ssize_t n = ::readlink(link.c_str(), to, sizeof to - 1);
        if (n > 0 && std::string(to, static_cast<std::size_t>(n)) == device) found = true;
        if (found) break;
    }
    ::closedir(dir);
    return found;
}

// A lock of a live process that has the device open, or that was made in the last seconds
// (a tool writes its lock before it opens the device). A live process that holds no such
// file for longer got the PID of a holder that is gone.
bool holds(pid_t pid, const std::string& lockPath, const std::string& device) {
    if (pid == 0 || pid == ::getpid() || !alive(pid)) return false;
    struct stat st {};
    if (::stat(lockPath.c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime < 10) return true;
    return hasOpen(pid, device);
}

std::string processName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace

std::string PortLock::folder() {
    const char* dir = std::getenv("KESTA_LOCK_DIR");
    return dir && *dir ? dir : "/run/lock";
}

std::string PortLock::fileNameFor(const std::string& device) {
    std::string path = resolved(device);
    if (!path.starts_with(kDev) || path.size() == kDev.size()) return {};
    std::string name = path.substr(kDev.size());
    for (char& c : name)
        if (c == '/') c = '_';
    return "LCK.." + name;
}

std::optional<LockHolder> PortLock::holderOf(const std::string& device) {
    const std::string name = fileNameFor(device);
    if (name.empty()) return std::nullopt;
    const pid_t pid = readPid(folder() + "/" + name);
    if (!holds(pid, folder() + "/" + name, resolved(device))) return std::nullopt;
    return LockHolder{pid, processName(pid)};
}

std::string PortLock::inUseBy(const LockHolder& holder) {
    std::string reason = "in use by process " + std::to_string(holder.pid);
    if (!holder.name.empty()) reason += " (" + holder.name + ")";
    return reason;
}

Status PortLock::acquire(const std::string& device) {
    release();
    const std::string name = fileNameFor(device);
    if (name.empty()) return {};
    const std::string dir = folder();
    const std::string path = dir + "/" + name;
    // Written whole under a name of our own, then linked in place: another tool never reads
    // a lock file half written, and of two that race only one link succeeds.
    const std::string temp = dir + "/LTMP." + std::to_string(::getpid());
    char pid[16];
    std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
    for (int tries = 0; tries < 3; ++tries) {
        const pid_t holder = readPid(path);
        if (holds(holder, path, resolved(device)))
            return Status::failure(OpenFailure::InUse, inUseBy({holder, processName(holder)}));
        // A lock whose process is gone (or that holds no PID, or our own from before).
        if (holder != 0 || ::access(path.c_str(), F_OK) == 0) ::unlink(path.c_str());
        ::unlink(temp.c_str());
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return {};  // a folder we cannot write: no lock file, no error
        const bool written = ::write(fd, pid, 11) == 11;
        ::fchmod(fd, 0644);  // readable by every tool, whatever the umask
        ::close(fd);
        const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
        const int error = errno;
        ::unlink(temp.c_str());
        if (!written) return {};
        if (linked) {
            path_ = path;
            return {};
        }
        if (error != EEXIST) return {};
        // Another tool took it between our look and our link: look again.
    }
    return {};
}

void PortLock::release() {
    if (path_.empty()) return;
    if (readPid(path_) == ::getpid()) ::unlink(path_.c_str());
    path_.clear();
}

}  // namespace kesta::link
