/*
 * Keeps a small file of progress marks, each a record count and a byte count, and uses it to
 * repair a partial file left by a receive that did not finish. ReceiveJournal creates and locks
 * that file, overwrites one of its slots for each mark and deletes it on removal, so a journal
 * still on disk is what sets recoverLeftRecords to work. Recovery takes the furthest mark, copies
 * the bytes beyond it to another file, cuts the partial file back to it and deletes the journal
 * last. The lock on the journal keeps recovery away from a receive that still holds it.
 */
#include "link/ReceiveJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>

#include "template/AtomicFile.h"

namespace kesta::link {
namespace {

// A header line and two slots of 32 bytes each: "RRRRRRRRRR BBBBBBBBBBBBB SSSSSS\n", the
// records and the bytes in decimal and a check of the 24 characters before it. A slot cut
// short by a power cut fails its check, and the other slot still holds the mark before.
constexpr char kHeader[] = "kesta receive journal 1        \n";
constexpr std::size_t kSlotSize = 32;
constexpr off_t kSlotOffset = sizeof kHeader - 1;
static_assert(sizeof kHeader - 1 == kSlotSize);

// FNV-1a over `n` bytes, cut to its low 24 bits so that it fits the six hex digits a slot has for
// it.
std::uint32_t check24(const char* text, std::size_t n) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash & 0xFFFFFF;
}

// `value` in `width` digits of `base`, zero-padded (its low digits when longer).
void putDigits(char* at, std::size_t width, std::uint64_t value, unsigned base) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Filled from the right, so 42 in ten decimal digits comes out as 0000000042.
    for (std::size_t i = width; i-- > 0; value /= base) at[i] = kDigits[value % base];
}

// As snprintf "%010u %013llu %06x\n" writes it (each of them fits its width), by hand: a mark
// is written after every record, and snprintf costs thousands of instructions a mark.
void formatSlot(const JournalMark& mark, char (&slot)[kSlotSize + 1]) {
    putDigits(slot, 10, mark.records, 10);
    slot[10] = ' ';
    putDigits(slot + 11, 13, mark.bytes, 10);
    slot[24] = ' ';
    putDigits(slot + 25, 6, check24(slot, 24), 16);
    slot[31] = '\n';
    slot[32] = '\0';
}

// Gives nothing for a slot that is torn or was never written. The separators are tested by
// position first, because sscanf skips leading blanks and would accept fields that had shifted.
std::optional<JournalMark> parseSlot(const char* slot) {
    if (slot[10] != ' ' || slot[24] != ' ' || slot[31] != '\n') return std::nullopt;
    unsigned long long records = 0, bytes = 0;
    unsigned check = 0;
    if (std::sscanf(slot, "%10llu %13llu %6x", &records, &bytes, &check) != 3) return std::nullopt;
    // Ten digits can hold up to 9999999999, more than the 32-bit count takes, so the range is
    // tested before the cast.
    if (check != check24(slot, 24) || records > UINT32_MAX) return std::nullopt;
    return JournalMark{static_cast<std::uint32_t>(records), bytes};
}

// pwrite may write less than it was asked to, so the loop goes on from `done` until all `n` bytes
// are out.
bool writeAt(int fd, const char* data, std::size_t n, off_t at) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, at + static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// The mark with the most records among the slots that pass their check; {0, 0} when none.
JournalMark readMark(int fd) {
    char all[kSlotSize * 3] = {};
    const ssize_t n = ::pread(fd, all, sizeof all, 0);
    JournalMark best;
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = kSlotSize * (1 + static_cast<std::size_t>(i));
        // The second slot needs all 96 bytes of the file. A short read skips the slots it did not
        // reach, and a failed one (-1) skips both.
        if (n < static_cast<ssize_t>(at + kSlotSize)) continue;
        // Both grow with every mark: the later one is the larger.
        if (auto mark = parseSlot(all + at);
            mark && (mark->records > best.records ||
                     (mark->records == best.records && mark->bytes > best.bytes)))
            best = *mark;
    }
    return best;
}

Status failure(const std::string& path, int error) {
    return Status::failure(path + ": " + std::strerror(error));
}

// Adds `tail` at the end of `path` unless it already ends with it, durably.
Status setAside(const std::string& path, const std::string& tail) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return failure(path, errno);
    struct stat st {};
    bool there = false;
    // An earlier recovery may have appended this tail and stopped before it cut the partial file.
    // Comparing the end of the file keeps a second run from adding the same records twice.
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= tail.size()) {
        std::string end(tail.size(), '\0');
        const off_t from = st.st_size - static_cast<off_t>(tail.size());
        there = ::pread(fd, end.data(), end.size(), from) == static_cast<ssize_t>(end.size()) &&
                end == tail;
    }
    const bool fresh = st.st_size == 0;
    int error = 0;
    if (!there && !writeFully(fd, tail.data(), tail.size())) error = errno;
    // Synced even when the tail was already there, since the run that wrote it may have ended
    // before its own sync.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    if (error != 0) return failure(path, error);
    // A new file's name is in its folder, so the folder is synced as well when the file was empty
    // at opening.
    if (fresh) syncFolderOf(path);
    return {};
}

}  // namespace

// Copies what `partial` holds beyond byte `from` to the end of `unconfirmed` and returns how many
// records that is. `partial` itself is only read; cutting it is left to the caller. With nothing
// beyond `from` the result is 0 and `unconfirmed` is not even created.
Result<std::uint32_t> setAsideTail(const std::string& partial, std::uint64_t from,
                                   const std::string& unconfirmed) {
    const int in = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failure(partial, errno);
    struct stat st {};
    std::string tail;
    int error = ::fstat(in, &st) == 0 ? 0 : errno;
    if (error == 0 && static_cast<std::uint64_t>(st.st_size) > from) {
        tail.resize(static_cast<std::size_t>(static_cast<std::uint64_t>(st.st_size) - from));
        if (::pread(in, tail.data(), tail.size(), static_cast<off_t>(from)) !=
            static_cast<ssize_t>(tail.size()))
            error = errno ? errno : EIO;
    }
    ::close(in);
    if (error != 0) return failure(partial, error);
    if (tail.empty()) return std::uint32_t{0};
    if (Status s = setAside(unconfirmed, tail); !s) return s;
    return countRecordLines(tail);
}

// Counts the CR LF line ends, plus one for a last line without its end: "a\r\nb" gives 2, "a\r\n"
// gives 1 and an empty string 0.
std::uint32_t countRecordLines(const std::string& bytes) {
    std::uint32_t lines = 0;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        ++lines;
    return lines + (at < bytes.size() ? 1 : 0);
}

// Closes without deleting, so a journal that remove() was not called for stays on disk for
// recovery to find.
ReceiveJournal::~ReceiveJournal() {
    if (fd_ >= 0) ::close(fd_);
}

Status ReceiveJournal::create(const std::string& path, JournalMark start) {
    // O_EXCL makes this fail when a journal is already there, so marks that still await recovery
    // are not overwritten.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Status::fromErrno(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Status::fromErrno(error);
    }
    char slot[kSlotSize + 1];
    formatSlot(start, slot);
    // Both slots start with the same mark, so the first record() can overwrite either one and a
    // valid mark remains in the other.
    std::string bytes = std::string(kHeader, kSlotSize) + std::string(slot, kSlotSize) +
                        std::string(slot, kSlotSize);
    if (!writeAt(fd, bytes.data(), bytes.size(), 0) || ::fdatasync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Status::fromErrno(error);
    }
    syncFolderOf(path);
    fd_ = fd;
    path_ = path;
    mark_ = start;
    return {};
}

Status ReceiveJournal::record(JournalMark mark, bool durable) {
    if (fd_ < 0) return Status::failure("not open");
    // A repeated mark is skipped unless it must be durable: the earlier write of it may not have
    // been synced yet.
    if (mark == mark_ && !durable) return {};
    char slot[kSlotSize + 1];
    formatSlot(mark, slot);
    // Odd and even record counts take different slots: 7 goes to offset 64 and 8 to offset 32, so
    // writing mark 8 leaves mark 7 whole.
    const off_t at = kSlotOffset + static_cast<off_t>(kSlotSize * (mark.records % 2));
    if (!writeAt(fd_, slot, kSlotSize, at)) return Status::fromErrno(errno);
    if (durable && ::fdatasync(fd_) != 0) return Status::fromErrno(errno);
    mark_ = mark;
    return {};
}

void ReceiveJournal::remove() {
    if (fd_ < 0) return;
    if (::unlink(path_.c_str()) == 0) syncFolderOf(path_);
    ::close(fd_);
    fd_ = -1;
}

Result<LeftRecords> recoverLeftRecords(const std::string& partial, const std::string& journal,
                                       const std::string& unconfirmed) {
    LeftRecords left;
    const int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return left;
        return failure(journal, errno);
    }
    left.journal = true;
    // Taken before anything is read or changed. If another holder has the lock, the result says
    // busy and all the files stay as they are.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) return failure(journal, error);
        left.busy = true;
        return left;
    }
    const JournalMark mark = readMark(fd);
    // Each successful end passes through here, while the error returns leave the journal in place
    // so that recovery can be run again from the same mark.
    auto done = [&]() -> Result<LeftRecords> {
        if (::unlink(journal.c_str()) == 0) syncFolderOf(journal);
        ::close(fd);
        return left;
    };
    const int in = ::open(partial.c_str(), O_RDWR | O_CLOEXEC);
    if (in < 0) {
        if (errno == ENOENT) {
            left.partialRemoved = true;
            return done();
        }
        const int error = errno;
        ::close(fd);
        return failure(partial, error);
    }
    struct stat st {};
    ::fstat(in, &st);
    // The partial file can be shorter than the mark says, and ftruncate would then lengthen it
    // with zeros. With a mark of 300 bytes and a file of 420, 300 are kept and 120 set aside; with
    // a file of 250, all 250 stay.
    const std::uint64_t keep =
        std::min<std::uint64_t>(mark.bytes, static_cast<std::uint64_t>(st.st_size));
    Result<std::uint32_t> aside = setAsideTail(partial, keep, unconfirmed);
    if (!aside) {
        ::close(in);
        ::close(fd);
        return aside.status();
    }
    int error = 0;
    if (*aside > 0) {
        left.unconfirmed = *aside;
        left.unconfirmedFile = unconfirmed;
        // Cut only after setAsideTail has synced its copy, so the unconfirmed records are in at
        // least one of the two files at every moment.
        if (::ftruncate(in, static_cast<off_t>(keep)) != 0 || ::fsync(in) != 0) error = errno;
    }
    ::close(in);
    if (error != 0) {
        ::close(fd);
        return failure(partial, error);
    }
    left.acknowledged = mark.records;
    // No record of that receive was answered: what is left is at most the copy of the old
    // data file an append carried, which is still in its place.
    if (mark.records == 0) {
        if (::unlink(partial.c_str()) != 0 && errno != ENOENT) {
            error = errno;
            ::close(fd);
            return failure(partial, error);
        }
        syncFolderOf(partial);
        left.partialRemoved = true;
    }
    return done();
}

}  // namespace kesta::link
