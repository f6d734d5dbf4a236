#pragma once
// Feeds the records store from the receive archive, exactly once: each archive file is
// identified by the PC's host name, its name and its content hash, and goes in whole in one
// transaction with the store's note of it (RecordStore::addReceive). A feeder killed at any
// moment leaves the file either in whole or not at all, and the next feed takes it; a file fed
// twice is found in the store and adds nothing.
//
// A small list ($XDG_DATA_HOME/kesta/feed, one per archive folder, store and host) remembers the
// files the store has confirmed, so that a start does not read every old file again, and so that
// the number of receives waiting for a store that cannot be reached is known. The store stays the
// judge: a file missing from the list is checked against it, and a listed one whose name it
// lacks (a store made anew) goes in again.

#include <cstdint>
#include <functional>
#include <string>

#include "data/DataFile.h"
#include "store/StoreLocation.h"
#include "template/Result.h"

namespace kesta::store {

struct FeedSource {
    std::string folder;  // the archive folder
    std::string host;    // empty: this PC's host name
    // The receive just archived (its file name in `folder`) and what is known of it; the
    // other files are told apart by their names only and split at the comma.
    std::string justArchived;
    std::string device;
    std::string designFile;
    std::string started;
    data::FieldDelimiters delimiters{',', 0};
};

struct FeedReport {
    std::string shown;  // the store, without password
    int added = 0;      // receives that went in now
    std::int64_t records = 0;
    int waiting = 0;      // receives still not in the store
    std::string problem;  // why they wait ("postgresql://stock@db/kesta: connection refused")

    bool ok() const { return waiting == 0; }
    // "3 receives wait for postgresql://stock@db/kesta: connection refused"; empty when ok.
    std::string waitingMessage() const;
};

// Feeds every archive file not yet in the store, oldest first. Feeds in one process take turns.
FeedReport feedArchive(const StoreLocation& where, const FeedSource& source);

// What is known of a receive beyond its archive file's name.
struct ReceiveFacts {
    std::string device;
    std::string started;
};

// Runs `archive`, which moves a receive's records into the archive folder `folder` and gives
// the name they got there (empty when none), and keeps `facts` for that file, so that
// whichever feed of this process takes it stores them with it: a feed running beside the move
// (another port's, or the catch-up at the start) lists the folder before the move or after
// the note, never between. Gives what `archive` gave.
std::string archiveNoting(const std::string& folder, const std::function<std::string()>& archive,
                          const ReceiveFacts& facts);

// The archive files the list does not hold, without asking the store.
int unconfirmedFiles(const StoreLocation& where, const std::string& folder,
                     const std::string& host = {});

// The archive files that are not in `store` (each one not on the list is checked).
class RecordStore;
Result<int> filesNotInStore(RecordStore& store, const std::string& folder,
                            const std::string& host = {});

std::string hostName();

}  // namespace kesta::store
