// kesta-cli store sync | info: feeds the records store from the archive on demand, and tells
// where the store is and what it holds.

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/StoreFeed.h"
#include "data/ReceiveArchive.h"
#include "store/RecordStore.h"

namespace kesta::cli {
namespace {

struct StoreOptions {
    std::string store;
    // The default is set before parsing, so it holds unless --archive replaces it.
    std::string archive = data::defaultArchiveFolder();
    // Both subcommands belong to the CLI app. The pointers are kept only so that the runner can
    // ask after parsing which one was given.
    CLI::App* sync = nullptr;
    CLI::App* info = nullptr;
};

// Names only the folder as the source: unlike the feed after a receive, there is no file just
// archived, device or start time to pass on.
int runSync(const StoreOptions& o) {
    const auto where = storeFor(o.store);
    if (!where) return kExitFailure;
    store::FeedSource source;
    source.folder = o.archive;
    const store::FeedReport report = store::feedArchive(*where, source);
    printFeedReport(report);
    // The report has no lines when nothing went in and nothing waits, so without this message a
    // store that is up to date would leave the user with no answer.
    if (report.ok() && report.added == 0)
        std::fprintf(stderr, "kesta-cli: every receive in %s is in %s\n", o.archive.c_str(),
                     where->shown.c_str());
    return report.ok() ? kExitOk : kExitFailure;
}

// The location is printed before the store is opened, so the user sees which store was meant even
// when opening fails.
int runInfo(const StoreOptions& o) {
    const auto where = storeFor(o.store);
    if (!where) return kExitFailure;
    std::printf("store: %s\n", where->shown.c_str());
    auto opened = store::openStore(*where);
    if (!opened) {
        // With no open store to ask, the number of waiting files comes from the location and the
        // archive alone.
        std::printf("waiting files: %d\n", store::unconfirmedFiles(*where, o.archive));
        std::fprintf(stderr, "kesta-cli: %s\n", opened.reason().c_str());
        return finishOutput(kExitFailure);
    }
    const auto counts = (*opened)->counts();
    const auto waiting = store::filesNotInStore(**opened, o.archive);
    // Both answers are needed before any figure is printed. If both failed, the reason of the
    // counts is the one shown.
    if (!counts || !waiting) {
        std::fprintf(stderr, "kesta-cli: %s\n",
                     (!counts ? counts.reason() : waiting.reason()).c_str());
        return finishOutput(kExitFailure);
    }
    std::printf("schema version: %d\nreceives: %lld\nrecords: %lld\nwaiting files: %d (in %s)\n",
                counts->schemaVersion, static_cast<long long>(counts->receives),
                static_cast<long long>(counts->records), *waiting, o.archive.c_str());
    return finishOutput(kExitOk);
}

Runner setup(CLI::App& app) {
    auto o = std::make_shared<StoreOptions>();
    // Exactly one subcommand has to be given, which is why the runner can take anything but sync
    // as info.
    app.require_subcommand(1);
    o->sync = app.add_subcommand("sync", "feed every archived receive not yet in the store");
    o->info = app.add_subcommand(
        "info", "where the store is, its schema version, receives, records and waiting files");
    // Both subcommands fill the same two fields, which cannot clash as only one of them is parsed.
    for (CLI::App* sub : {o->sync, o->info}) {
        addStoreOption(*sub, o->store);
        sub->add_option("--archive", o->archive,
                        "the archive folder (default: $XDG_DATA_HOME/kesta/received)")
            ->type_name("DIR");
    }
    return [o] { return o->sync->parsed() ? runSync(*o) : runInfo(*o); };
}

const Command kCommand{"store", "store sync|info [--store URI] [--archive DIR]",
                       "feed the records store from the archive, or tell what it holds", setup};
const Registration kRegistration{kCommand};

}  // namespace
}  // namespace kesta::cli
