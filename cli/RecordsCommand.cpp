// kesta-cli records: the stored records of every receive, by time, port, host or receive,
// exported with where each came from (received at, host, port, receive, line) before its
// fields, through the same writers as `export`; without -o a summary of receives by day and
// port.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/StoreFeed.h"
#include "data/TableWriter.h"
#include "store/RecordStore.h"
#include "store/RecordTable.h"

namespace kesta::cli {
namespace {

struct RecordsOptions {
    std::string store;
    std::string since;
    std::string until;
    std::vector<std::string> ports;
    std::string host;
    // Optional, so that no --receive at all differs from any id a user can give, 0 included.
    std::optional<std::int64_t> receive;
    std::string output;
};

// Turns everything into text first, because a column's width is known only when its longest cell
// is. The heading and the total are rows like the others, so a sum longer than its heading widens
// the column too.
void printSummary(const std::vector<store::SummaryRow>& rows) {
    std::vector<std::vector<std::string>> cells{{"Day", "Host", "Port", "Receives", "Records"}};
    long long receives = 0, records = 0;
    for (const store::SummaryRow& r : rows) {
        cells.push_back(
            {r.day, r.host, r.port, std::to_string(r.receives), std::to_string(r.records)});
        receives += r.receives;
        records += r.records;
    }
    cells.push_back({"Total", "", "", std::to_string(receives), std::to_string(records)});
    // Five widths for the five cells each row is built with; a column added to the rows needs one
    // more here, or the loop below writes past the end.
    std::vector<std::size_t> width(5, 0);
    for (const auto& row : cells)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(width[c] - row[c].size(), ' ');
            // Columns 3 and 4, the counts, get their blanks in front: under the eight letters of
            // Receives, 12 is printed after six blanks. The other columns are filled up behind.
            line += c >= 3 ? pad + row[c] : row[c] + pad;  // counts to the right
            if (c + 1 < row.size()) line += "  ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

// Settles the time bounds and the output format before it looks for the store, so a mistyped
// option ends in a usage error without opening anything.
int runRecords(const RecordsOptions& o, const Command& self) {
    store::RecordQuery query;
    // One pass for each bound, with the flag choosing how the text is read: --until includes the
    // date or time it names, so it needs the upper end of that span and --since the lower. An
    // empty text leaves its bound unset.
    for (auto [text, bound, upper] :
         {std::tuple{&o.since, &query.since, false}, std::tuple{&o.until, &query.until, true}}) {
        if (text->empty()) continue;
        auto b = upper ? store::upperBound(*text) : store::lowerBound(*text);
        if (!b) {
            std::fprintf(stderr, "kesta-cli: --%s %s\n", upper ? "until" : "since",
                         b.reason().c_str());
            return usageError(self);
        }
        *bound = *b;
    }
    query.ports = o.ports;
    query.host = o.host;
    query.receiveId = o.receive;
    // A dash has no file ending to go by and is fixed to CSV; otherwise the name decides. No
    // output name at all is let through below without a format, since the summary needs none.
    const std::optional<data::TableFormat> format =
        o.output == "-" ? data::TableFormat::Csv : data::tableFormatOf(o.output);
    if (!o.output.empty() && !format) {
        std::fprintf(stderr,
                     "kesta-cli: %s: unknown format; name the output .csv, .xlsx, .json or "
                     ".jsonl\n",
                     o.output.c_str());
        return usageError(self);
    }

    const auto where = storeFor(o.store);
    if (!where) return kExitFailure;
    auto opened = store::openStore(*where);
    if (!opened) {
        std::fprintf(stderr, "kesta-cli: %s\n", opened.reason().c_str());
        return kExitFailure;
    }
    // The store belongs to opened; this reference is good only as long as that lives, which is
    // until the function returns.
    store::RecordStore& records = **opened;
    // The summary is asked with the same query as the export, so --since, --port and the other
    // filters narrow it too.
    if (o.output.empty()) {
        const auto rows = records.summary(query);
        if (!rows) {
            std::fprintf(stderr, "kesta-cli: %s\n", rows.reason().c_str());
            return kExitFailure;
        }
        printSummary(*rows);
        return finishOutput(kExitOk);
    }
    const auto rows = records.records(query);
    if (!rows) {
        std::fprintf(stderr, "kesta-cli: %s\n", rows.reason().c_str());
        return kExitFailure;
    }
    // The format can be dereferenced here: an empty output name has returned with the summary, and
    // an unknown ending was refused earlier.
    if (Status written = store::writeRecords(o.output, *format, *rows); !written) {
        std::fprintf(stderr, "kesta-cli: cannot write %s\n", written.reason().c_str());
        return kExitFailure;
    }
    // The count is told only for a named file. For stdout the exit status comes from
    // finishOutput() instead.
    if (o.output != "-")
        std::fprintf(stderr, "kesta-cli: %zu %s written to %s\n", rows->size(),
                     rows->size() == 1 ? "record" : "records", o.output.c_str());
    return o.output == "-" ? finishOutput(kExitOk) : kExitOk;
}

// Declared ahead because setup() hands the command to runRecords() for its usage errors, while the
// command's own definition needs setup(). Without extern a const object would have to be
// initialised right here.
extern const Command kRecords;

Runner setup(CLI::App& app) {
    auto o = std::make_shared<RecordsOptions>();
    addStoreOption(app, o->store);
    app.add_option("--since", o->since,
                   "from this local date or time on (2026-12-22, 2026-12-22T14:30)")
        ->type_name("WHEN");
    app.add_option("--until", o->until, "up to this local date or time, included")
        ->type_name("WHEN");
    app.add_option("--port", o->ports, "only receives of this port (COM1, ttyUSB0), repeatable")
        ->type_name("P");
    app.add_option("--host", o->host, "only receives of this PC")->type_name("H");
    app.add_option("--receive", o->receive, "only the receive of this id")->type_name("ID");
    // An empty name is refused because runRecords() takes an empty output to mean that -o was not
    // given, and would print the summary instead.
    app.add_option("-o", o->output,
                   "OUT.csv, .xlsx, .json or .jsonl; - for CSV on stdout (without -o: a summary)")
        ->type_name("OUT")
        ->check([](const std::string& v) { return v.empty() ? "empty output name" : ""; });
    return [o] { return runRecords(*o, kRecords); };
}

const Command kRecords{
    "records",
    "records [--store URI] [--since WHEN] [--until WHEN] [--port P]... [--host H] "
    "[--receive ID] [-o OUT.csv|.xlsx|.json|.jsonl|-]",
    "the stored records of every receive as a table, or a summary by day and port", setup};
const Registration kRegistration{kRecords};

}  // namespace
}  // namespace kesta::cli
