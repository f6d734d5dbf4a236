#pragma once
// Running a piece of a test where the test process itself cannot be: on a small filesystem
// that fills up (a tmpfs of a few KiB in a private mount namespace, made as root or inside a
// user namespace), or as another user. The piece runs in a forked child and returns a text
// that the test then checks; a place that cannot be made is reported, for the test to skip.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace kesta::test {

struct IsolatedResult {
    std::optional<std::string> skipped;  // why the place could not be made
    std::string output;                  // what the piece returned
};

namespace detail {

inline bool writeText(const char* path, const std::string& text) {
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Forks; the child runs `setup` (an empty text on success, else why not) and then `piece`.
inline IsolatedResult inChild(const std::function<std::string()>& setup,
                              const std::function<std::string()>& piece) {
    int fds[2];
    if (::pipe(fds) != 0) return {std::string("pipe: ") + std::strerror(errno), {}};
    const pid_t pid = ::fork();
    if (pid < 0) return {std::string("fork: ") + std::strerror(errno), {}};
    if (pid == 0) {
        ::close(fds[0]);
        std::string why = setup();
        std::string text = why.empty() ? "R" + piece() : "S" + why;
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (text.empty()) return {std::string("the child ended without a word"), {}};
    if (text[0] == 'S') return {text.substr(1), {}};
    return {std::nullopt, text.substr(1)};
}

}  // namespace detail

// Mounts a tmpfs of `kib` KiB on the existing folder `mountPoint`, seen only by the child, and
// runs `piece` there.
inline IsolatedResult onSmallFilesystem(const std::string& mountPoint, unsigned kib,
                                        const std::function<std::string()>& piece) {
    auto setup = [&]() -> std::string {
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0)
                return std::string("no mount namespace: ") + std::strerror(errno);
        } else {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("no user namespace: ") + std::strerror(errno);
            // The same user inside, so that files are made as ours.
            if (!detail::writeText("/proc/self/setgroups", "deny") ||
                !detail::writeText("/proc/self/uid_map",
                                   std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
                !detail::writeText("/proc/self/gid_map",
                                   std::to_string(gid) + " " + std::to_string(gid) + " 1"))
                return std::string("no user mapping: ") + std::strerror(errno);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mounts not private: ") + std::strerror(errno);
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
            0)
            return std::string("no tmpfs: ") + std::strerror(errno);
        return {};
    };
    return detail::inChild(setup, piece);
}

// Runs `piece` as the user `nobody` (uid and gid 65534, no other groups); only root can.
inline IsolatedResult asAnotherUser(const std::function<std::string()>& piece) {
    auto setup = []() -> std::string {
        if (::geteuid() != 0) return "only root can run a piece as another user";
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            return std::string("cannot become nobody: ") + std::strerror(errno);
        return {};
    };
    return detail::inChild(setup, piece);
}

}  // namespace kesta::test
