#pragma once
// One flush for the records of every port (collect's group commit). Each port still writes
// its records to its own .partial file, but does not flush it record by record: it hands a
// copy of each record to this journal, which appends what every port handed in since its
// last flush to one file with one write, makes it durable with one fdatasync, and then lets
// every port that waited send its "ACK". So a record is durable before its "ACK", in this
// journal if not yet in its own file, whatever stops the program. When a receive ends its
// file is made durable on its own and the journal notes that; with no receive running the
// journal starts empty again. After a crash replayGroupJournal() writes back what a receive
// that did not end holds here into its .partial file, before that receive's own recovery
// (its answered-records journal, recoverLeftRecords) looks at it. Layout: link/PROTOCOL.md.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "template/Result.h"

namespace kesta::link {

class GroupJournal {
public:
    GroupJournal() = default;
    GroupJournal(const GroupJournal&) = delete;
    GroupJournal& operator=(const GroupJournal&) = delete;
    // Stops the flusher and closes the file; removes it when every receive ended, and leaves
    // it for replay otherwise.
    ~GroupJournal();

    // Makes `path` a new, empty journal for its user only, locked (flock) while it is open,
    // and starts the flusher.
    Status open(const std::string& path);
    // The receive into `dataFile` (its records in partialPathFor(dataFile)) takes its first
    // record: said before that record, durable when this returns.
    Status begin(const std::string& dataFile);
    // The record `bytes` written at `offset` of the receive's .partial file; returns once it
    // (and everything handed in before it) is durable.
    Status record(const std::string& dataFile, std::uint64_t offset,
                  std::span<const std::uint8_t> bytes);
    // The receive into `dataFile` ended and its records are durable where they are (or gone):
    // its entries are not needed any more. Durable when this returns.
    Status end(const std::string& dataFile);

    // fdatasyncs made so far: one a round, however many ports handed in records.
    std::uint64_t flushes() const;

private:
    Status append(std::string entry, int receives);
    void flush();

    mutable std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::thread flusher_;
    int fd_ = -1;
    std::string path_;
    bool stopping_ = false;
    std::string pending_;         // entries handed in, not yet written
    std::uint64_t handedIn_ = 0;  // entries handed in so far
    std::uint64_t durable_ = 0;   // of them, durable
    Status failed_;               // a write or flush that failed fails every later one
    int running_ = 0;             // receives begun and not ended
    std::uint64_t flushes_ = 0;
};

// What replayGroupJournal() did: receives whose .partial file it wrote back.
struct GroupReplay {
    int receives = 0;
    std::uint64_t records = 0;
};

// Writes into the .partial file of every receive that began in the journal at `path`, did
// not end there and still has its answered-records journal beside its .partial (it did not
// end at all), the records the journal holds for it, and cuts that file back to their end
// (what lies beyond was never durable, so never answered); durable. A torn last entry is
// ignored. No journal: nothing to do. The journal itself is left for the next open().
Result<GroupReplay> replayGroupJournal(const std::string& path);

}  // namespace kesta::link
