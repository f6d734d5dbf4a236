#include "link/GroupJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include "link/DataReceive.h"
#include "template/AtomicFile.h"

namespace kesta::link {
namespace {

// An entry: its kind ('B' begin, 'R' record, 'E' end), the data file's name (2 bytes of
// length, then the name), the record's offset in the .partial file (8 bytes) and its length
// (4 bytes) and bytes (records only, none for the others), then an FNV-1a sum of all of it
// (8 bytes) that tells a torn last entry. Numbers little-endian.
void putNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string entry(char kind, const std::string& name, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes) {
    std::string e(1, kind);
    putNumber(e, name.size(), 2);
    e += name;
    putNumber(e, offset, 8);
    putNumber(e, bytes.size(), 4);
    e.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    putNumber(e, fnv1a(e), 8);
    return e;
}

struct Entry {
    char kind = 0;
    std::string name;
    std::uint64_t offset = 0;
    std::string bytes;
};

// The entries of a journal up to the first that is torn or damaged.
std::vector<Entry> readEntries(const std::string& all) {
    std::vector<Entry> entries;
    std::size_t at = 0;
    auto number = [&](std::size_t pos, int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t{static_cast<unsigned char>(all[pos + i])} << (8 * i);
        return v;
    };
    for (;;) {
        if (at + 3 > all.size()) break;
        Entry e;
        e.kind = all[at];
        const std::size_t nameLength = number(at + 1, 2);
        const std::size_t fixed = 1 + 2 + nameLength + 8 + 4;
        if (at + fixed > all.size()) break;
        const std::size_t length = number(at + 3 + nameLength + 8, 4);
        if (at + fixed + length + 8 > all.size()) break;
        if (fnv1a(std::string_view(all).substr(at, fixed + length)) !=
            number(at + fixed + length, 8))
            break;
        if (e.kind != 'B' && e.kind != 'R' && e.kind != 'E') break;
        e.name = all.substr(at + 3, nameLength);
        e.offset = number(at + 3 + nameLength, 8);
        e.bytes = all.substr(at + fixed, length);
        entries.push_back(std::move(e));
        at += fixed + length + 8;
    }
    return entries;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

Status writeAll(int fd, const std::string& bytes, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::fromErrno(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

GroupJournal::~GroupJournal() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    work_.notify_all();
    if (flusher_.joinable()) flusher_.join();
    if (fd_ < 0) return;
    if (running_ == 0 && ::unlink(path_.c_str()) == 0) syncFolderOf(path_);
    ::close(fd_);  // the lock goes with it, after the name
}

Status GroupJournal::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) return Status::fromErrno(errno);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd_, 0) != 0 || ::fdatasync(fd_) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return Status::fromErrno(error);
    }
    syncFolderOf(path);
    path_ = path;
    flusher_ = std::thread([this] { flush(); });
    return {};
}

Status GroupJournal::begin(const std::string& dataFile) {
    return append(entry('B', dataFile, 0, {}), +1);
}

Status GroupJournal::record(const std::string& dataFile, std::uint64_t offset,
                            std::span<const std::uint8_t> bytes) {
    return append(entry('R', dataFile, offset, bytes), 0);
}

Status GroupJournal::end(const std::string& dataFile) {
    return append(entry('E', dataFile, 0, {}), -1);
}

std::uint64_t GroupJournal::flushes() const {
    std::lock_guard guard(lock_);
    return flushes_;
}

Status GroupJournal::append(std::string e, int receives) {
    std::unique_lock guard(lock_);
    if (fd_ < 0) return Status::failure("the group journal is not open");
    if (!failed_) return failed_;
    pending_ += e;
    const std::uint64_t mine = ++handedIn_;
    running_ += receives;
    work_.notify_one();
    done_.wait(guard, [&] { return durable_ >= mine || !failed_; });
    return durable_ >= mine ? Status() : failed_;
}

// The flusher: whatever was handed in while the last round was written goes in the next one,
// with one write and one fdatasync.
void GroupJournal::flush() {
    std::unique_lock guard(lock_);
    for (;;) {
        work_.wait(guard, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, nothing left
        std::string round;
        round.swap(pending_);
        const std::uint64_t upTo = handedIn_;
        // No receive is running and the last one's end is in this round: nothing before it
        // is needed any more, so the journal starts again from empty.
        const bool restart = running_ == 0;
        guard.unlock();
        Status s;
        std::size_t done = 0;
        while (s && done < round.size()) {
            const ssize_t n = ::write(fd_, round.data() + done, round.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                s = Status::fromErrno(n < 0 ? errno : EIO);
            else
                done += static_cast<std::size_t>(n);
        }
        if (s && ::fdatasync(fd_) != 0) s = Status::fromErrno(errno);
        if (s && restart && ::ftruncate(fd_, 0) != 0) s = Status::fromErrno(errno);
        guard.lock();
        ++flushes_;
        if (s)
            durable_ = upTo;
        else
            failed_ = Status::failure("the group journal: " + s.reason());
        done_.notify_all();
    }
}

Result<GroupReplay> replayGroupJournal(const std::string& path) {
    GroupReplay replay;
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (errno == ENOENT) return replay;
        return Status::fromErrno(errno);
    }
    std::string all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            return Status::fromErrno(error);
        }
        if (n == 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
    // The records of each receive's last begin, unless its end follows.
    std::map<std::string, std::vector<Entry>> open;
    for (Entry& e : readEntries(all)) {
        if (e.kind == 'B') open[e.name].clear();
        if (e.kind == 'R' && open.count(e.name))
            open[e.name].push_back(std::move(e));
        else if (e.kind == 'E')
            open.erase(e.name);
    }
    for (const auto& [dataFile, records] : open) {
        // A receive whose own journal is gone ended (or was recovered) after all; one that
        // had not made a record durable has nothing here to write back.
        if (records.empty() || !exists(journalPathFor(dataFile))) continue;
        const std::string partial = partialPathFor(dataFile);
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Status::failure(partial + ": " + std::strerror(errno));
        std::uint64_t end = 0;
        Status s;
        for (const Entry& r : records) {
            if (s) s = writeAll(fd, r.bytes, r.offset);
            end = std::max<std::uint64_t>(end, r.offset + r.bytes.size());
        }
        if (s && ::ftruncate(fd, static_cast<off_t>(end)) != 0) s = Status::fromErrno(errno);
        if (s && ::fdatasync(fd) != 0) s = Status::fromErrno(errno);
        ::close(fd);
        if (!s) return Status::failure(partial + ": " + s.reason());
        syncFolderOf(partial);
        ++replay.receives;
        replay.records += records.size();
    }
    return replay;
}

}  // namespace kesta::link
