/*
 * Runs the requested feeds one after another on a worker thread. Callers append to the queue under
 * the mutex and signal the condition variable, which also tells waiters that a feed has ended.
 */
#include "store/BackgroundFeeder.h"

#include <chrono>

namespace kesta::store {

BackgroundFeeder::BackgroundFeeder(std::function<void(const FeedReport&)> reported)
    : reported_(std::move(reported)), thread_([this] { loop(); }) {}

BackgroundFeeder::~BackgroundFeeder() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundFeeder::request(const StoreLocation& where, FeedSource source) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(where, std::move(source));
    }
    changed_.notify_all();
}

void BackgroundFeeder::setHold(std::function<bool()> busy) {
    std::lock_guard lock(mutex_);
    hold_ = std::move(busy);
}

void BackgroundFeeder::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BackgroundFeeder::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (queue_.empty()) return;  // ending, nothing left
        // Polled every 100 ms, since the hold turning false signals nothing. It runs with the
        // mutex held, so it must not call back into this object.
        while (hold_ && hold_() && !ending_)
            changed_.wait_for(lock, std::chrono::milliseconds(100));
        const auto [where, source] = queue_.front();
        queue_.erase(queue_.begin());
        busy_ = true;
        // Unlocked so that requests can queue up during a slow feed; busy_ keeps wait() blocked
        // although the queue may already be empty.
        lock.unlock();
        const FeedReport report = feedArchive(where, source);
        if (reported_) reported_(report);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace kesta::store
