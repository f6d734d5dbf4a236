#pragma once
// Feeds the store on a thread of its own, so that a slow or unreachable store never holds up
// a receive: the receive archives its records, asks for a feed and goes on. Requests made
// while a feed runs are served by one more feed after it. The destructor finishes the feeds
// asked for, then ends the thread.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/ArchiveFeeder.h"

namespace kesta::store {

class BackgroundFeeder {
public:
    // `reported` runs on the feeder's thread after each feed.
    explicit BackgroundFeeder(std::function<void(const FeedReport&)> reported);
    ~BackgroundFeeder();
    BackgroundFeeder(const BackgroundFeeder&) = delete;
    BackgroundFeeder& operator=(const BackgroundFeeder&) = delete;

    // While `busy` says true (a receive is taking records), a feed waits before it starts,
    // so that it never shares the disk with a receive's durable writes; at the end it runs.
    void setHold(std::function<bool()> busy);

    // Feeds `where` from `source`'s archive folder.
    void request(const StoreLocation& where, FeedSource source);
    // Waits until every feed asked for so far has run.
    void wait();

private:
    void loop();

    std::function<void(const FeedReport&)> reported_;
    std::function<bool()> hold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<StoreLocation, FeedSource>> queue_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace kesta::store
