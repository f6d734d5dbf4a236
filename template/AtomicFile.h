#pragma once
// Replacing a file so that it is never left half-written: the bytes go to a temporary file in
// the same folder, are flushed to disk and renamed over the target.

#include <cstddef>
#include <string>

namespace kesta {

// Writes `size` bytes to `path`. An existing file keeps its permissions (a new one gets those
// of an ordinary document), a read-only file is refused, and a symbolic link keeps pointing
// at the file it names, which is the one replaced. On failure the old file is untouched, no
// temporary file is left and `reason` holds the system's reason.
bool replaceFileAtomically(const std::string& path, const void* data, std::size_t size,
                           std::string* reason = nullptr);

// Writes exactly n bytes, retrying short writes; false with errno set on failure.
bool writeFully(int fd, const void* buffer, std::size_t n);

}  // namespace kesta
