/*
 * Links the commands to the records store: it resolves which store is meant, feeds it from the
 * archive and words the outcome for stderr. After a receive, feedAfterReceive() finds the store,
 * describes the source, runs the feed and prints its report. Failures are printed and not
 * returned, so the caller's exit status stays its own.
 */
#include "cli/StoreFeed.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <CLI/CLI.hpp>

#include "store/RecordQuery.h"

namespace kesta::cli {

void addStoreOption(CLI::App& app, std::string& store) {
    app.add_option("--store", store,
                   "the records store: a postgresql:// URI, an SQLite file, or none (default: "
                   "$KESTA_STORE, else $XDG_DATA_HOME/kesta/records.sqlite)")
        ->type_name("URI");
}

std::optional<store::StoreLocation> storeFor(const std::string& option) {
    auto where = store::chooseStore(option);
    if (!where) {
        std::fprintf(stderr, "kesta-cli: %s\n", where.reason().c_str());
        return {};
    }
    return *where;
}

std::vector<std::string> feedReportLines(const store::FeedReport& report) {
    std::vector<std::string> lines;
    // Both lines can appear, when some receives went in and others still wait. One receive of 12
    // records begins the line with "1 receive (12 records)".
    if (report.added > 0)
        lines.push_back(std::to_string(report.added) +
                        (report.added == 1 ? " receive (" : " receives (") +
                        std::to_string(report.records) + " records) went into " + report.shown);
    if (!report.ok())
        lines.push_back(report.waitingMessage() +
                        "; they are safe in the archive and go in at the next receive or with "
                        "kesta-cli store sync");
    return lines;
}

void printFeedReport(const store::FeedReport& report) {
    for (const std::string& line : feedReportLines(report))
        std::fprintf(stderr, "kesta-cli: %s\n", line.c_str());
}

std::string startedText(const link::ReceiveResult& result) {
    if (!result.began) return {};
    const link::LocalTime& t = *result.began;
    return store::isoTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

void feedAfterReceive(const std::string& storeOption, const std::string& archive,
                      const std::string& archived, const std::string& device,
                      const std::string& started) {
    const auto where = storeFor(storeOption);
    // Returns without a word because storeFor() has already printed the reason.
    if (!where) return;
    store::FeedSource source;
    source.folder = archive;
    // The feed gets the bare file name, as the folder is passed separately; an empty path gives an
    // empty name.
    source.justArchived = std::filesystem::path(archived).filename().string();
    source.device = device;
    source.started = started;
    printFeedReport(store::feedArchive(*where, source));
}

}  // namespace kesta::cli
