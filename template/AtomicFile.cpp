#include "template/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kesta {
namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool fail(std::string* reason, int error) {
    if (reason) *reason = std::strerror(error);
    return false;
}

}  // namespace

bool writeFully(int fd, const void* buffer, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) errno = EIO;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool replaceFileAtomically(const std::string& requested, const void* data, std::size_t size,
                           std::string* reason) {
    // Saving over a symbolic link replaces the file it points to and keeps the link.
    std::string path = requested;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    const bool replacing = ::stat(path.c_str(), &st) == 0;
    // The rename could replace a file its owner made read-only; refuse as writing into it
    // would.
    if (replacing && ::access(path.c_str(), W_OK) != 0) return fail(reason, errno);
    const std::string folder = folderOf(path);
    // A short fixed name, so that a file name as long as the system allows still leaves
    // room for the temporary one.
    std::string tempPath = (folder == "/" ? "" : folder) + "/.kesta-save-XXXXXX";
    int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) return fail(reason, errno);

    bool ok = writeFully(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // mkostemp creates the file for the owner only: a replaced file keeps its permissions,
    // a new one gets those of an ordinary document.
    if (ok) {
        mode_t mode = replacing ? (st.st_mode & 07777) : 0;
        if (!replacing) {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ok = ::fchmod(fd, mode) == 0;
        savedErrno = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return fail(reason, savedErrno);
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace kesta
