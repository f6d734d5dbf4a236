#include "template/TemplateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "template/PageTable.h"
#include "template/TemplateRules.h"

namespace kesta {
namespace {

std::string systemReason() { return std::strerror(errno); }

// Reads up to n bytes, retrying short reads; returns the count read.
std::size_t readFully(int fd, void* buffer, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

bool writeFully(int fd, const void* buffer, std::size_t n) {
    auto* p = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

void upgradeOldTemplate(ApplicationTemplate& t) {
    t.extra = ExtraSettingsBlock{kExtraMarker, 1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, {0, 0}};
    const PageInfo& p = pageInfo(PageId::RecordPrompt);
    for (int r = 1; r <= p.rows; ++r) {
        std::string_view text = p.defaults[static_cast<std::size_t>(r - 1)];
        char* row = pageRow(t, PageId::RecordPrompt, r);
        std::memcpy(row, text.data(), text.size());
        row[text.size()] = '\0';
    }
}

ReadResult readTemplateFile(const std::string& path, ApplicationTemplate& t, std::string* reason) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = systemReason();
        return ReadResult::CannotOpen;
    }
    char signature[kSignatureSize];
    std::size_t got = readFully(fd, signature, sizeof signature);
    if (got != kSignatureSize || (std::memcmp(signature, kSignatureWritten, kSignatureSize) != 0 &&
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

bool writeTemplateFile(const ApplicationTemplate& t, const std::string& path, std::string* reason) {
    std::string folder = ".";
    if (auto slash = path.rfind('/'); slash != std::string::npos)
        folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string tempPath = path + ".XXXXXX";
    int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        if (reason) *reason = systemReason();
        return false;
    }
    static constexpr std::uint8_t kTail[kReservedTailSize] = {};
    bool ok = writeFully(fd, kSignatureWritten, kSignatureSize) && writeFully(fd, &t, sizeof t) &&
              writeFully(fd, kTail, sizeof kTail) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // mkstemp creates the file for the owner only; a template is an ordinary document.
    if (ok) {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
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
