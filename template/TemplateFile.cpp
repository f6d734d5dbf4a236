#include "template/TemplateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "template/AtomicFile.h"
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

}  // namespace

void upgradeOldTemplate(ApplicationTemplate& t) {
    t.extra = kExtraDefaults;
    writeDefaultRows(t, PageId::RecordPrompt);
}

Status readTemplateFile(const std::string& path, ApplicationTemplate& t) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Status::failure(ReadResult::CannotOpen, systemReason());
    char signature[kSignatureSize];
    ssize_t got = readFully(fd, signature, sizeof signature);
    if (got < 0) {  // a folder, or a device that cannot be read
        Status failed = Status::failure(ReadResult::CannotOpen, systemReason());
        ::close(fd);
        return failed;
    }
    if (got != static_cast<ssize_t>(kSignatureSize) ||
        (std::memcmp(signature, kSignatureWritten, kSignatureSize) != 0 &&
         std::memcmp(signature, kSignatureOld, kSignatureSize) != 0)) {
        ::close(fd);
        return Status::failure(ReadResult::FormatMismatch,
                               std::string("it does not begin with ") + kSignatureWritten +
                                   " or " + kSignatureOld);
    }
    // Read into a copy of the template so that what lies beyond a short file's end keeps
    // the contents it had in memory; the reserved tail is never read.
    ApplicationTemplate copy = t;
    readFully(fd, &copy, sizeof copy);
    ::close(fd);
    t = copy;
    if (t.extra.marker != kExtraMarker) upgradeOldTemplate(t);
    return {};
}

Status writeTemplateFile(const ApplicationTemplate& t, const std::string& path) {
    std::uint8_t bytes[kTemplateFileSize] = {};  // the reserved tail stays 0
    std::memcpy(bytes, kSignatureWritten, kSignatureSize);
    std::memcpy(bytes + kSignatureSize, &t, sizeof t);
    return replaceFileAtomically(path, bytes, sizeof bytes);
}

}  // namespace kesta
