#include "template/TemplateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "template/PageTable.h"
#include "template/TemplateRules.h"

namespace kesta {
namespace {

std::string systemReason() {
    return std::strerror(errno);
}

// Reads up to n bytes, retrying short reads; returns the count read, or -1 when the
// first read fails (a read error later is taken as the end of a short file).
ssize_t readFully(int fd, void* buffer, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && done == 0) return -1;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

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

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void upgradeOldTemplate(ApplicationTemplate& t) {
    t.extra = kExtraDefaults;
    writeDefaultRows(t, PageId::RecordPrompt);
}

ReadResult readTemplateFile(const std::string& path, ApplicationTemplate& t, std::string* reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = systemReason();
        return ReadResult::CannotOpen;
    }
    char signature[kSignatureSize];
    ssize_t got = readFully(fd, signature, sizeof signature);
    if (got < 0) {  // a folder, or a device that cannot be read
        if (reason) *reason = systemReason();
        ::close(fd);
        return ReadResult::CannotOpen;
    }
    if (got != static_cast<ssize_t>(kSignatureSize) ||
        (std::memcmp(signature, kSignatureWritten, kSignatureSize) != 0 &&
         std::memcmp(signature, kSignatureOld, kSignatureSize) != 0)) {
        ::close(fd);
        return ReadResult::FormatMismatch;
    }
    // Read into a copy of the template so that what lies beyond a short file's end keeps
    // the contents it had in memory; the reserved tail is never read.
    ApplicationTemplate copy = t;
    readFully(fd, &copy, sizeof copy);
    ::close(fd);
    t = copy;
    if (t.extra.marker != kExtraMarker) upgradeOldTemplate(t);
    return ReadResult::Ok;
}

bool writeTemplateFile(const ApplicationTemplate& t, const std::string& requested,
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
    if (replacing && ::access(path.c_str(), W_OK) != 0) {
        if (reason) *reason = systemReason();
        return false;
    }
    const std::string folder = folderOf(path);
    // A short fixed name, so that a file name as long as the system allows still leaves
    // room for the temporary one.
    std::string tempPath = (folder == "/" ? "" : folder) + "/.kesta-save-XXXXXX";
    int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = systemReason();
        return false;
    }
    static constexpr std::uint8_t kTail[kReservedTailSize] = {};
    bool ok = writeFully(fd, kSignatureWritten, kSignatureSize) && writeFully(fd, &t, sizeof t) &&
              writeFully(fd, kTail, sizeof kTail) && ::fsync(fd) == 0;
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
        errno = savedErrno;
        if (reason) *reason = systemReason();
        return false;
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
