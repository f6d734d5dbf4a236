#pragma once
// Replacing a file so that it is never left half-written: the bytes go to a temporary file in
// the same folder, are flushed to disk and renamed over the target. The one writer of every
// file this program makes (designs, images, received data, settings).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "template/Result.h"

namespace kesta {

// Writes a file in steps and puts it in place at the end. The rules are the design save's:
// a symbolic link keeps pointing at the file it names, which is the one replaced (or made,
// when it is not there yet); a replaced file keeps its permissions, and its owner and group
// where the system lets us (a new one gets the permissions of an ordinary document); a
// read-only file, a file the folder does not let us replace and a target that exists but is
// not a regular file are refused before anything is written; on any failure, a full disk
// included, the old file is untouched. A reason is the system's words ("Permission
// denied", "No space left on device"); the caller names the file beside it.
class AtomicWriter {
public:
    AtomicWriter() = default;
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    // Removes a hidden temporary file that was neither committed nor kept.
    ~AtomicWriter();

    // Checks `target` and creates the temporary file. With `visibleTemp` empty it is a short
    // hidden name in the target's folder (so a target name as long as the system allows still
    // leaves room); otherwise exactly that path, which must not exist yet (the receive keeps
    // its records in progress under a name the user can find).
    Status open(const std::string& target, const std::string& visibleTemp = {});
    // The permissions a new target gets instead of those of an ordinary document (0600 for a
    // file only its user may read); a replaced file keeps its own. Set before open().
    void setNewFileMode(unsigned mode) { newFileMode_ = mode; }

    // Appends the bytes whole or not at all: after a failed write (a full disk) the file is cut
    // back to its length before the call.
    Status write(std::span<const std::uint8_t> bytes);
    // Makes what was written durable (fdatasync): it survives a power cut or kill -9.
    Status sync();
    // Cuts the file back to its first `size` bytes (size() at an earlier point) and makes
    // that durable.
    Status cutBack(std::size_t size);
    // Flushes, sets the permissions and renames the temporary file over the target, then makes
    // the rename durable. On failure a hidden temporary file is removed and a visible one kept.
    Status commit();
    // Closes and removes the temporary file.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& target() const { return target_; }  // links resolved
    const std::string& tempPath() const { return temp_; }
    std::size_t size() const { return size_; }

private:
    std::string target_;
    std::string temp_;
    bool visible_ = false;
    bool replacing_ = false;
    unsigned mode_ = 0;
    unsigned newFileMode_ = 0;  // 0: an ordinary document's
    int fd_ = -1;
    std::size_t size_ = 0;
};

// Writes `size` bytes to `path` in one step with the rules of AtomicWriter.
Status replaceFileAtomically(const std::string& path, const void* data, std::size_t size);

// The checks AtomicWriter::open makes before it creates anything, for a caller that must
// know before a transfer starts that its result can be written.
Status checkWritableTarget(const std::string& path);

// Makes the creation, rename or removal of an entry of `folder` durable (fsync of the
// folder), so that a power cut cannot bring back a file that was moved or removed. As much
// as the filesystem gives: one that cannot sync a folder has no more to give.
void syncFolder(const std::string& folder);
// syncFolder() of the folder that holds `path`.
void syncFolderOf(const std::string& path);

// Renames `from` to `to` (in the same filesystem) unless `to` exists, in one step: a move
// that is cut short leaves the file under one of the two names, never both. EEXIST when `to`
// is there. The folders are made durable after the move.
Status moveNoReplace(const std::string& from, const std::string& to);

// The file a write to `path` goes to: links followed, a link that names a file not there
// yet included (so a file beside it lands in the folder the final rename happens in). Fails
// as AtomicWriter::open does on a link it may not follow.
Result<std::string> resolveWriteTarget(const std::string& path);

// Writes exactly n bytes, retrying short writes; false with errno set on failure.
bool writeFully(int fd, const void* buffer, std::size_t n);

}  // namespace kesta
