// The records store: feeding 100,000 archived records (100 receives of 1,000) into an SQLite
// file and into a PostgreSQL server of this machine, in records per second; then a receive of
// 5,000 records from t20-peer at 115200 bit/s with the store on against the store off, in
// turns, as the ratio of kesta-cli's wall times.
//
// The PostgreSQL server is one of its own (scripts/test-postgres.sh, fsync on), started and
// stopped here; without one installed that row is skipped, saying so.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/ArchiveFeeder.h"
#include "store/RecordStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;

namespace {

constexpr double kRatioAim = 1.02;

std::string record(int receive, int i) {
    char text[64];
    std::snprintf(text, sizeof text, "40063813%05d,%d,A-%02d", (receive * 1000 + i) % 100000,
                  i % 97 + 1, i % 40);
    return text;
}

// 100 archive files of 1,000 records each.
void makeArchive(const std::string& folder) {
    fs::create_directories(folder);
    for (int r = 0; r < 100; ++r) {
        std::string bytes;
        for (int i = 0; i < 1000; ++i) bytes += record(r, i) + "\r\n";
        char name[64];
        std::snprintf(name, sizeof name, "2026-12-%02d_%02d%02d00_COM%d.TXT", 1 + r / 10,
                      8 + r % 10, r % 60, 1 + r % 4);
        kesta::test::writeFileBytes(folder + "/" + name, bytes);
    }
}

bool feedBench(const std::string& label, const std::string& uri, const std::string& archive) {
    const auto where = kesta::store::StoreLocation::parse(uri);
    kesta::store::FeedSource source;
    source.folder = archive;
    const auto start = std::chrono::steady_clock::now();
    const kesta::store::FeedReport report = kesta::store::feedArchive(*where, source);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!report.ok() || report.records != 100000) {
        std::printf("%-12s failed: %s\n", label.c_str(), report.waitingMessage().c_str());
        return false;
    }
    std::printf("%-12s %8lld records in %6.3f s: %9.0f records/s\n", label.c_str(),
                static_cast<long long>(report.records), seconds, report.records / seconds);
    return true;
}

// One `kesta-cli receive` of `records` from a paced t20-peer with `--store store`; its wall
// time, or a negative number when it failed.
double receiveOnce(const kesta::test::TempDir& dir, const std::string& folder,
                   const std::string& records, const std::string& expected,
                   const std::string& store) {
    const std::string out = folder + "/OUT.TXT";
    fs::remove(out);
    ChildProcess peer(
        ChildSetup{{KESTA_T20_PEER, "upload", "--records", records, "--pace", "115200"},
                   {},
                   "/dev/null",
                   "",
                   dir.file("peer.err")});
    const auto device = peer.readLine(10000);
    if (!device) return -1;
    const auto start = std::chrono::steady_clock::now();
    // Each way its own archive, so that the store takes only the receives made with it on.
    ChildProcess cli(ChildSetup{
        {KESTA_CLI, "receive", out, "--port", *device, "--archive",
         folder + (store == "none" ? "/received-off" : "/received-on"), "--store", store},
        {{"XDG_DATA_HOME", dir.file("data")}},
        "/dev/null",
        dir.file("cli.out"),
        dir.file("cli.err")});
    const auto status = cli.wait(300000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peer.wait(15000);
    if (status != 0 || kesta::test::readFileBytes(out).value_or("") != expected) {
        std::fprintf(stderr, "receive failed: %s\n",
                     kesta::test::readFileBytes(dir.file("cli.err")).value_or("").c_str());
        return -1;
    }
    return wall;
}

bool receiveBench(int runs) {
    kesta::test::TempDir dir;
    // The data file and the archive in memory where there is some, so that the disk's
    // flushes of every record do not drown what the store adds; the store itself is on disk.
    std::string folder = dir.path();
    std::unique_ptr<kesta::test::TempDir> shm;
    if (::access("/dev/shm", W_OK) == 0) {
        ::setenv("TMPDIR", "/dev/shm", 1);
        shm = std::make_unique<kesta::test::TempDir>();
        ::unsetenv("TMPDIR");
        folder = shm->path();
    }
    std::string text, expected;
    for (int i = 0; i < 5000; ++i) {
        text += record(0, i) + "\n";
        expected += record(0, i) + "\r\n";
    }
    const std::string records = dir.file("records.txt");
    kesta::test::writeFileBytes(records, text);
    const std::string store = dir.file("records.sqlite");
    std::printf(
        "\nreceive of 5,000 records at 115200 bit/s into %s, store off against on "
        "(SQLite %s)\n",
        folder.c_str(), store.c_str());
    std::printf("%4s %10s %10s %7s\n", "run", "off s", "on s", "ratio");
    std::vector<double> ratios;
    for (int i = 1; i <= runs; ++i) {
        const double off = receiveOnce(dir, folder, records, expected, "none");
        const double on = receiveOnce(dir, folder, records, expected, store);
        if (off < 0 || on < 0) return false;
        ratios.push_back(on / off);
        std::printf("%4d %10.3f %10.3f %7.3f\n", i, off, on, ratios.back());
    }
    auto s = kesta::store::openStore(*kesta::store::StoreLocation::parse(store));
    const long long stored = s ? (*s)->counts()->records : -1;
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    const bool met = median <= kRatioAim && stored == 5000LL * runs;
    std::printf("ratio min %.3f, median %.3f, max %.3f (aim <= %.2f); %lld records stored: %s\n",
                ratios.front(), median, ratios.back(), kRatioAim, stored, met ? "met" : "NOT met");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    bool ok = true;
    if (only != "receive") {
        kesta::test::TempDir dir;
        ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        makeArchive(dir.file("received"));
        std::printf("feeding 100 archived receives of 1,000 records\n");
        ok &= feedBench("SQLite", dir.file("records.sqlite"), dir.file("received"));
        const std::string state = dir.file("postgres.state");
        kesta::test::runProgram({KESTA_TEST_POSTGRES, "start", state, "--durable"},
                                std::chrono::seconds(120));
        const std::string uri = kesta::test::readFileBytes(state).value_or("");
        if (uri.starts_with("postgresql://")) {
            ok &= feedBench("PostgreSQL", uri.substr(0, uri.find('\n')), dir.file("received"));
        } else {
            std::printf(
                "PostgreSQL   skipped: no server could be started (is postgresql "
                "installed?)\n");
        }
        kesta::test::runProgram({KESTA_TEST_POSTGRES, "stop", state}, std::chrono::seconds(60));
    }
    if (only != "feed") ok &= receiveBench(runs);
    return ok ? 0 : 1;
}
