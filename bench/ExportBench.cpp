// The exports and the lookup build on large inputs, each beside `cat` doing the same copy of
// its input: kesta-cli export of 1,000,000 records to CSV and to XLSX, and kesta-cli
// lookup-build of a CSV of 1,000,000 rows. Each program runs as a child; its wall time and
// its peak memory (the child's getrusage ru_maxrss) are printed. With "1gb" it also exports a
// data file of about 1 GB to CSV, whose peak memory must stay under 100 MB.
//
//     build/bench/export_bench            # 1,000,000 records and rows
//     build/bench/export_bench 200000     # fewer
//     build/bench/export_bench 1000000 1gb

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

struct ChildRun {
    int status = -1;
    double seconds = 0;
    double peakMiB = 0;
};

// Runs argv with stdout to `out` (stdin and stderr /dev/null), measured from outside.
ChildRun measure(std::vector<std::string> argv, const std::string& out) {
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

void writeLines(const std::string& path, std::size_t count, const char* header,
                int (*line)(char*, std::size_t, std::size_t)) {
    std::ofstream out(path, std::ios::binary);
    if (header) out << header;
    char buffer[128];
    for (std::size_t i = 0; i < count; ++i) out.write(buffer, line(buffer, sizeof buffer, i));
}

// Stock counts as a terminal sends them: a 13-digit code, a quantity, a place.
int recordLine(char* buffer, std::size_t size, std::size_t i) {
    return std::snprintf(buffer, size, "%013zu,%zu,shelf %zu\r\n", 4006381333931 + i * 7, i % 500,
                         i % 40);
}

// Items as a spreadsheet saves them: the code (the key), a name, a price.
int itemLine(char* buffer, std::size_t size, std::size_t i) {
    return std::snprintf(buffer, size, "%013zu,Item %zu,%zu.%02zu\r\n", 4006381333931 + i, i,
                         i % 100, i % 97);
}

double fileMiB(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<double>(in.tellg()) / (1024.0 * 1024.0);
}

void row(const char* work, const ChildRun& r, const ChildRun& cat) {
    std::printf("%-34s %8.2f s %8.1f MiB   %6.1fx cat's time   exit %d\n", work, r.seconds,
                r.peakMiB, cat.seconds > 0 ? r.seconds / cat.seconds : 0.0, r.status);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    const bool gigabyte = argc > 2 && std::string(argv[2]) == "1gb";
    kesta::test::TempDir dir;
    const std::string cli = KESTA_CLI;
    const std::string data = dir.file("DATA.TXT"), items = dir.file("ITEMS.csv");
    writeLines(data, count, nullptr, recordLine);
    writeLines(items, count, "Code,Name,Price\r\n", itemLine);
    std::printf("%zu records, data file %.1f MiB; %zu rows, CSV %.1f MiB\n\n", count, fileMiB(data),
                count, fileMiB(items));

    const ChildRun catData = measure({"/bin/cat", data}, dir.file("cat.csv"));
    row("cat DATA.TXT", catData, catData);
    const ChildRun csv =
        measure({cli, "export", data, "--columns", "Code,Qty,Place", "-o", dir.file("out.csv")},
                "/dev/null");
    row("export to CSV", csv, catData);
    const ChildRun xlsx =
        measure({cli, "export", data, "--columns", "Code,Qty,Place", "-o", dir.file("out.xlsx")},
                "/dev/null");
    row("export to XLSX", xlsx, catData);
    std::printf("  (CSV %.1f MiB, XLSX %.1f MiB)\n", fileMiB(dir.file("out.csv")),
                fileMiB(dir.file("out.xlsx")));

    const ChildRun catItems = measure({"/bin/cat", items}, dir.file("cat-items.csv"));
    row("cat ITEMS.csv", catItems, catItems);
    const ChildRun lookup = measure({cli, "lookup-build", KESTA_EXAMPLES "/ITEMS.ATX", "--file",
                                     "1", "--from", items, "--header", "-o", dir.file("ITEMS.TXT")},
                                    "/dev/null");
    row("lookup-build", lookup, catItems);
    bool ok = csv.status == 0 && xlsx.status == 0 && lookup.status == 0;

    if (gigabyte) {
        // About 1 GB of records: 24 to 26 bytes each.
        const std::size_t many = (1024ull * 1024 * 1024) / 25;
        const std::string big = dir.file("BIG.TXT");
        writeLines(big, many, nullptr, recordLine);
        std::printf("\n%zu records, data file %.1f MiB\n", many, fileMiB(big));
        const ChildRun catBig = measure({"/bin/cat", big}, dir.file("cat-big.csv"));
        row("cat BIG.TXT", catBig, catBig);
        std::remove(dir.file("cat-big.csv").c_str());
        const ChildRun bigCsv =
            measure({cli, "export", big, "-o", dir.file("big.csv")}, "/dev/null");
        row("export 1 GB to CSV", bigCsv, catBig);
        const bool under = bigCsv.status == 0 && bigCsv.peakMiB < 100;
        std::printf("  peak %.1f MiB: %s the aim of 100 MiB\n", bigCsv.peakMiB,
                    under ? "under" : "NOT under");
        ok = ok && under;
    }
    return ok ? 0 : 1;
}
