/*
 * Opens regular files through POSIX descriptors and reads them to the end or up to a given count.
 * An InputFile owns at most one descriptor: opening again or destroying the object closes the one
 * it holds. readInputFile relies on that to release the file on its error returns too.
 */
#include "template/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kesta {

InputFile::~InputFile() {
    close();
}

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 here a second close, such as the destructor's after an explicit one, does nothing.
    fd_ = -1;
}

Status InputFile::open(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Status::fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first, because ::close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return Status::fromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? Status::fromErrno(EISDIR) : Status::failure(kNotARegularFile);
    }
    // Reads of a regular file never wait anyway; the flag only guarded the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Stored only after the checks, so a failed open leaves the object closed with fd() at -1.
    fd_ = fd;
    return {};
}

long readFully(int fd, void* buffer, std::size_t n) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && done == 0) return -1;
        if (r <= 0) break;
        done += static_cast<std::size_t>(r);
    }
    return static_cast<long>(done);
}

Result<std::string> readInputFile(const std::string& path) {
    InputFile file;
    if (Status s = file.open(path); !s) return s;
    std::string content;
    char block[16384];
    for (;;) {
        ssize_t r = ::read(file.fd(), block, sizeof block);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return Status::fromErrno(errno);
        if (r == 0) break;
        content.append(block, static_cast<std::size_t>(r));
    }
    return content;
}

}  // namespace kesta
