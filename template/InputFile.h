#pragma once
// Opening a file the program reads (a design, a lookup file, settings). The open never waits:
// a FIFO without a writer or a device would otherwise hang it. Anything but a regular file
// (or a link to one) is refused, so that a pipe, which cannot be read twice, is never taken
// for an empty file.

#include <string>

#include "template/Result.h"

namespace kesta {

// The reason given for a path that names a FIFO, a device or a socket.
inline constexpr const char* kNotARegularFile = "not a regular file";

class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens `path` for reading; the reason is the system's words ("No such file or
    // directory", "Is a directory") or kNotARegularFile. The caller names the file.
    Status open(const std::string& path);
    int fd() const { return fd_; }
    void close();

private:
    int fd_ = -1;
};

// The whole content of a regular file.
Result<std::string> readInputFile(const std::string& path);

// Reads up to n bytes, retrying short reads; the count read, or -1 when the first read fails
// (a read error later is taken as the end of a short file).
long readFully(int fd, void* buffer, std::size_t n);

}  // namespace kesta
