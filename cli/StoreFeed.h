#pragma once
// The records store as kesta-cli's commands use it: --store URI, KESTA_STORE, and the feed
// after a receive that archived, with its report on stderr.

#include <optional>
#include <string>
#include <vector>

#include "link/DataReceive.h"
#include "store/ArchiveFeeder.h"
#include "store/StoreLocation.h"

namespace CLI {
class App;
}

namespace kesta::cli {

// Declares --store URI on `app`.
void addStoreOption(CLI::App& app, std::string& store);

// The store of --store, KESTA_STORE or the default; prints why and gives nothing when the
// text names none.
std::optional<store::StoreLocation> storeFor(const std::string& option);

// What a feed did: the receives that went in, and how many wait and why; none when nothing
// went in and nothing waits.
std::vector<std::string> feedReportLines(const store::FeedReport& report);
// Prints them.
void printFeedReport(const store::FeedReport& report);

// When the receive's first record came, as the store keeps it; empty when none came.
std::string startedText(const link::ReceiveResult& result);

// Feeds the store from `archive` after a receive kept `archived` there (its path; empty when
// the receive archived nothing: the feed then only catches up). Never fails the receive: its
// records are safe in the archive, and the next feed takes them.
void feedAfterReceive(const std::string& storeOption, const std::string& archive,
                      const std::string& archived, const std::string& device,
                      const std::string& started);

}  // namespace kesta::cli
