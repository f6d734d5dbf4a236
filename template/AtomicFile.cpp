#include "template/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace kesta {
namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a link in `folder` may not be followed, as the kernel's protected_symlinks rule has
// it: in a sticky folder that others can write, a link that is neither ours nor the folder
// owner's could point a write at any file of ours.
bool untrustedLink(const std::string& folder, const struct stat& link) {
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return false;
    const uid_t me = ::geteuid();
    return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) && link.st_uid != me &&
           link.st_uid != dir.st_uid;
}

// A symbolic link is followed to the file it names, which is the one replaced; a link that
// names a file not there yet is followed too, so the file is made where the link points.
Result<std::string> resolveLinks(std::string path) {
    // What the name stands for, as the kernel sees it: /dev/stdout and /proc/self/fd/N name
    // a pipe or a terminal through links whose text is no path.
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode))
        return Status::failure("not a regular file");
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        if (untrustedLink(folderOf(path), st)) return Status::fromErrno(EACCES);
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return Status::fromErrno(errno);
        to.resize(static_cast<std::size_t>(n));
        if (to.empty()) return Status::fromErrno(ENOENT);
        path = to.front() == '/' ? to : folderOf(path) + "/" + to;
    }
    return Status::fromErrno(ELOOP);
}

Status checkResolved(const std::string& path, bool& replacing, unsigned& mode, uid_t& owner,
                     gid_t& group) {
    struct stat st {};
    replacing = ::stat(path.c_str(), &st) == 0;
    const std::string folder = folderOf(path);
    if (replacing) {
        if (S_ISDIR(st.st_mode)) return Status::fromErrno(EISDIR);
        // A FIFO, a device or /dev/stdout would be replaced by a plain file (or, for a FIFO
        // being written, hang): an output must be a regular file or a new name.
        if (!S_ISREG(st.st_mode)) return Status::failure("not a regular file");
        // The rename could replace a file its owner made read-only; refuse as writing into
        // it would.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return Status::fromErrno(errno);
        // The rename needs the folder, and in a sticky folder it may only replace a file
        // of ours (or any, in a folder of ours).
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return Status::fromErrno(errno);
        struct stat dir {};
        if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && ::geteuid() != 0 &&
            st.st_uid != ::geteuid() && dir.st_uid != ::geteuid())
            return Status::fromErrno(EPERM);
        mode = st.st_mode & 07777;
        owner = st.st_uid;
        group = st.st_gid;
    } else {
        if (errno != ENOENT) return Status::fromErrno(errno);
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return Status::fromErrno(errno);
        // A new file gets the permissions of an ordinary document.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
        owner = static_cast<uid_t>(-1);
        group = static_cast<gid_t>(-1);
    }
    return {};
}

}  // namespace

void syncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

void syncFolderOf(const std::string& path) {
    syncFolder(folderOf(path));
}

Status moveNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return Status::fromErrno(errno);
        // A filesystem without the flag: a second name, then the first one goes. A cut
        // between the two leaves one file under both names, which the caller's next move
        // finds gone (ENOENT) rather than doubled.
        if (::link(from.c_str(), to.c_str()) != 0) return Status::fromErrno(errno);
        if (::unlink(from.c_str()) != 0) return Status::fromErrno(errno);
    }
    syncFolderOf(to);
    if (folderOf(from) != folderOf(to)) syncFolderOf(from);
    return {};
}

Status Status::fromErrno(int error) {
    return failure(std::strerror(error));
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

Result<std::string> resolveWriteTarget(const std::string& path) {
    return resolveLinks(path);
}

Status checkWritableTarget(const std::string& path) {
    Result<std::string> resolved = resolveLinks(path);
    if (!resolved) return resolved.status();
    bool replacing = false;
    unsigned mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    return checkResolved(*resolved, replacing, mode, owner, group);
}

AtomicWriter::~AtomicWriter() {
    if (!visible_)
        discard();
    else if (fd_ >= 0)
        ::close(fd_);
}

Status AtomicWriter::open(const std::string& target, const std::string& visibleTemp) {
    discard();
    size_ = 0;
    Result<std::string> resolved = resolveLinks(target);
    if (!resolved) return resolved.status();
    target_ = std::move(*resolved);
    uid_t owner = static_cast<uid_t>(-1);
    gid_t group = static_cast<gid_t>(-1);
    if (Status s = checkResolved(target_, replacing_, mode_, owner, group); !s) return s;
    if (!replacing_ && newFileMode_ != 0) mode_ = newFileMode_;
    visible_ = !visibleTemp.empty();
    if (visible_) {
        temp_ = visibleTemp;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } else {
        const std::string folder = folderOf(target_);
        temp_ = (folder == "/" ? "" : folder) + "/.kesta-XXXXXX";
        fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        return Status::fromErrno(error);
    }
    // A visible file that stands for records must still be there after a power cut.
    if (visible_) syncFolderOf(temp_);
    // A replaced file keeps its owner and group where we may give them (root may; a user
    // may keep a group of theirs); no failure, since the file is then simply ours.
    if (replacing_ && ::fchown(fd_, owner, group) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd_, static_cast<uid_t>(-1), group);
    }
    // Both ways create the file for the owner only; it gets its final permissions now (after
    // the owner, which would clear a set-id bit), so a visible temporary file left behind
    // reads like the file it stands for.
    if (::fchmod(fd_, mode_) != 0) {
        const int error = errno;
        discard();
        return Status::fromErrno(error);
    }
    return {};
}

Status AtomicWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return Status::failure("not open");
    if (writeFully(fd_, bytes.data(), bytes.size())) {
        size_ += bytes.size();
        return {};
    }
    const int error = errno;
    // Whole or not at all: cut back what part of this write reached the file.
    if (::ftruncate(fd_, static_cast<off_t>(size_)) == 0)
        ::lseek(fd_, static_cast<off_t>(size_), SEEK_SET);
    return Status::fromErrno(error);
}

Status AtomicWriter::sync() {
    if (fd_ < 0) return Status::failure("not open");
    if (::fdatasync(fd_) != 0) return Status::fromErrno(errno);
    return {};
}

Status AtomicWriter::cutBack(std::size_t size) {
    if (fd_ < 0) return Status::failure("not open");
    if (size > size_) return Status::failure("cut back beyond the end");
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Status::fromErrno(errno);
    ::lseek(fd_, static_cast<off_t>(size), SEEK_SET);
    size_ = size;
    return sync();
}

Status AtomicWriter::commit() {
    if (fd_ < 0) return Status::failure("not open");
    int error = 0;
    if (::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) {
        if (!visible_) discard();
        return Status::fromErrno(error);
    }
    temp_.clear();
    visible_ = false;
    syncFolder(folderOf(target_));
    return {};
}

void AtomicWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty() && ::unlink(temp_.c_str()) == 0 && visible_) syncFolderOf(temp_);
    temp_.clear();
}

Status replaceFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicWriter writer;
    if (Status s = writer.open(path); !s) return s;
    if (Status s = writer.write({static_cast<const std::uint8_t*>(data), size}); !s) return s;
    return writer.commit();
}

}  // namespace kesta
