// kesta-cli image: compiles a template file into the program image the terminal receives.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "link/ProgramImage.h"

namespace kesta::cli {
namespace {

int runImage(const std::vector<std::string>& args);

const Command kImage{"image", "image FILE.ATX -o OUT",
                     "write the 10,500-byte program image of a template to OUT", runImage};
const Registration kRegistration{kImage};

bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the image so that an existing OUT is replaced only by a complete one: a temporary
// file in the same folder, flushed to disk, then renamed over OUT. On failure OUT is as it
// was and no temporary file is left behind.
bool writeImageFile(const link::ProgramImage& image, const std::string& path, std::string& reason) {
    std::string tempPath = path + ".XXXXXX";
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = writeFully(fd, image.data(), image.size()) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (ok) {  // mkstemp makes the file private; the image is an ordinary file
        const mode_t mask = ::umask(0);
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
        reason = std::strerror(savedErrno);
        return false;
    }
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {  // make the rename itself durable
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// True when both paths name one existing file, so that writing OUT would destroy the design.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int runImage(const std::vector<std::string>& args) {
    std::string input, output;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && !haveOutput && i + 1 < args.size()) {
            output = args[++i];
            haveOutput = true;
        } else if (input.empty() && !args[i].empty() && args[i] != "-o") {
            input = args[i];
        } else {
            return usageError(kImage);
        }
    }
    if (input.empty() || !haveOutput || output.empty()) return usageError(kImage);
    if (sameFile(input, output)) {
        std::fprintf(stderr, "kesta-cli: %s is the template itself; choose another output file\n",
                     output.c_str());
        return kExitFailure;
    }

    ApplicationTemplate t;
    if (!loadTemplate(input, t)) return kExitFailure;
    // Cleans the forms of this loaded copy only, as a download does; the file stays as it is.
    const link::ProgramImage image = link::BuildProgramImage(t);

    std::string reason;
    if (!writeImageFile(image, output, reason)) {
        std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n", output.c_str(), reason.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace kesta::cli
