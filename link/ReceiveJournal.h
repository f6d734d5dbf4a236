#pragma once
// The journal of a receive in progress: beside its .partial file, how many of the records
// written there have been answered "ACK" with that "ACK" drained to the line, and where in the
// file they end. A record is made durable before its "ACK" goes out and counted here only
// after, so the records up to the mark are the ones the terminal counts as sent, and a written
// tail after them may be unanswered: the terminal may send it again. Recovery (the next
// receive, collect or window receive) keeps the records up to the mark and sets the tail aside
// in a `.unconfirmed` file, never in a data file. The layout is in link/PROTOCOL.md.

#include <cstdint>
#include <string>

#include "template/Result.h"

namespace kesta::link {

// How far a receive's records are answered: `records` records of this receive, ending at byte
// `bytes` of its .partial file (which may start with the lines an append carried over).
struct JournalMark {
    std::uint32_t records = 0;
    std::uint64_t bytes = 0;
    bool operator==(const JournalMark&) const = default;
};

class ReceiveJournal {
public:
    ReceiveJournal() = default;
    ReceiveJournal(const ReceiveJournal&) = delete;
    ReceiveJournal& operator=(const ReceiveJournal&) = delete;
    // Closes the journal and keeps the file: a receive that did not end leaves it for recovery.
    ~ReceiveJournal();

    // Makes the journal at `path` (which must not exist) for the owner only, holding `start`,
    // durable with its name. It stays locked (flock) while this object holds it, so that a
    // recovery never takes the files of a receive that is running.
    Status create(const std::string& path, JournalMark start = {});
    // Records `mark` in place (pwrite into the slot of its parity, the other slot keeping the
    // mark before). Not synced unless `durable`: a mark that a power cut loses only ever counts
    // fewer records, which sets a record aside as unconfirmed rather than doubling it.
    Status record(JournalMark mark, bool durable = false);
    // Removes the journal, once the records are where they belong.
    void remove();

    bool isOpen() const { return fd_ >= 0; }
    const JournalMark& mark() const { return mark_; }

private:
    int fd_ = -1;
    std::string path_;
    JournalMark mark_;
};

// What recovery did with a .partial file a receive left.
struct LeftRecords {
    bool journal = false;            // false: no journal beside it (nothing was split or moved)
    bool busy = false;               // a running receive holds it: left alone
    std::uint32_t acknowledged = 0;  // records of that receive left in the .partial file
    std::uint32_t unconfirmed = 0;   // records (or a cut record) set aside
    std::string unconfirmedFile;     // where they were set aside, when any
    bool partialRemoved = false;     // no acknowledged record: the .partial file is gone
};

// Recovers the .partial file `partial` by its journal `journal`: the tail after the mark goes
// to the end of `unconfirmed` (made for the owner only; a tail already at its end, from a
// recovery that was cut short, is not added twice), the .partial file is cut back to the
// mark, or removed when the mark counts no record, and the journal is removed; every step
// durable. A journal without its .partial file is removed. Without a journal nothing changes.
Result<LeftRecords> recoverLeftRecords(const std::string& partial, const std::string& journal,
                                       const std::string& unconfirmed);

// Adds the bytes of `partial` from byte `from` on to the end of `unconfirmed` (made for the
// owner only), unless it already ends with them (a recovery cut short by a kill); durable.
// Gives the records set aside: nothing when the file has nothing after `from`.
Result<std::uint32_t> setAsideTail(const std::string& partial, std::uint64_t from,
                                   const std::string& unconfirmed);

// Lines in `bytes`: one per CR LF, and one for bytes after the last.
std::uint32_t countRecordLines(const std::string& bytes);

}  // namespace kesta::link
