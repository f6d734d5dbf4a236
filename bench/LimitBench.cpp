// The line's limit, side by side in one run: what making a record durable costs on this
// machine and the limit that sets; one receive (disk and memory) with its CPU share, its
// wake-ups a record and the time from a record's end to its answer; collect at 1, 8 and 32
// ports (disk and memory) with each port's ratio and CPU; the idle window's wake-ups and CPU;
// the test suite's wall time at -j2 and -j8. Each section names the machine's load as it
// began. The peers pace every byte at 115200 bit/s, as a real line moves it.
//
//   limit_bench [--idle SECONDS] [--records N] [--ports 1,8,32] [--no-suite] [--no-idle]
//               [--only durable,receive,collect,idle,suite] [--cli KESTA-CLI]

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/PacedReceive.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using kesta::bench::filesystemOf;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;
using kesta::test::readFileBytes;
using Clock = std::chrono::steady_clock;

constexpr unsigned kBps = 115200;
constexpr double kByteSeconds = 10.0 / kBps;  // 8N1
// The kesta-cli measured: this build's, or another one given with --cli (to compare two).
std::string cliPath = KESTA_CLI;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string load() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string spread(std::vector<double> v, double scale, const char* format) {
    if (v.empty()) return "-";
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, format, v.front() * scale, v[v.size() / 2] * scale,
                  v.back() * scale);
    return text;
}

// A program on PATH, for the few the bench starts that are not its own.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0)
            return dir + "/" + name;
    return {};
}

// A stock count as a terminal sends it: a 13-digit code, a quantity, a place.
std::string stockCount(int i) {
    char record[64];
    std::snprintf(record, sizeof record, "40063813%05d,%d,A-%02d", i % 100000, i % 97 + 1, i % 40);
    return record;
}

// --- durable cost ----------------------------------------------------------------------------

// `ports` ports, each a thread that takes a record every `recordWire` seconds (its wire time
// and its answer's, the phases spread as terminals are put in their cradles at different
// moments) and waits until it is durable before its next: each port appending to a file of its
// own and flushing it (fdatasync), as collect's ports do, or all of them handing their records
// to one writer for all ports, which appends what was handed in since its last flush with one
// write and one fdatasync, the port whose record comes while no flush runs doing it (no thread
// of its own, no hand-off but the wake-up after the flush). Gives the median and the 90th
// percentile of a record's wait, in seconds.
struct DurableWait {
    double median = 0, p90 = 0;
};

class OneWriter {
public:
    explicit OneWriter(int fd) : fd_(fd) {}
    void commit(const std::string& record) {
        std::uint64_t mine = 0;
        {
            std::lock_guard guard(lock_);
            pending_ += record;
            mine = ++handedIn_;
        }
        while (durable_.load() < mine) {
            bool idle = false;
            if (!flushing_.compare_exchange_strong(idle, true)) {
                flushing_.wait(true);
                continue;
            }
            std::string round;
            std::uint64_t upTo = 0;
            {
                std::lock_guard guard(lock_);
                round.swap(pending_);
                upTo = handedIn_;
            }
            if (!round.empty()) {
                (void)!::write(fd_, round.data(), round.size());
                ::fdatasync(fd_);
            }
            if (upTo > durable_.load()) durable_.store(upTo);
            flushing_.store(false);
            flushing_.notify_all();
        }
    }

private:
    int fd_;
    std::mutex lock_;
    std::string pending_;
    std::uint64_t handedIn_ = 0;
    std::atomic<std::uint64_t> durable_{0};
    std::atomic<bool> flushing_{false};
};

DurableWait durableWait(const fs::path& folder, int ports, bool oneWriter, double recordWire) {
    auto name = [&](int i) { return (folder / ("kesta-durable-" + std::to_string(i))).string(); };
    std::vector<int> fds;
    for (int i = 0; i < (oneWriter ? 1 : ports); ++i)
        fds.push_back(::open(name(i).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600));
    OneWriter writer(fds[0]);
    const std::string record = stockCount(1) + "\r\n";
    const auto wire =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(recordWire));
    const auto start = Clock::now() + std::chrono::milliseconds(20);
    const auto end = start + std::chrono::seconds(2);
    std::vector<std::vector<double>> waits(static_cast<std::size_t>(ports));
    std::vector<std::thread> threads;
    for (int i = 0; i < ports; ++i) {
        threads.emplace_back([&, i] {
            std::vector<double>& mine = waits[static_cast<std::size_t>(i)];
            // Phases spread over one record's time, the same every run.
            auto next = start + wire * i / ports;
            while (next < end) {
                std::this_thread::sleep_until(next);
                const auto handedIn = Clock::now();
                if (oneWriter) {
                    writer.commit(record);
                } else {
                    const int fd = fds[static_cast<std::size_t>(i)];
                    (void)!::write(fd, record.data(), record.size());
                    ::fdatasync(fd);
                }
                mine.push_back(seconds(handedIn));
                next = Clock::now() + wire;  // the next record comes after this one's answer
            }
        });
    }
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < fds.size(); ++i) {
        ::close(fds[i]);
        fs::remove(name(static_cast<int>(i)));
    }
    std::vector<double> all;
    for (const auto& w : waits) all.insert(all.end(), w.begin(), w.end());
    if (all.empty()) return {};
    std::sort(all.begin(), all.end());
    return {median(all), all[all.size() * 9 / 10]};
}

// --- one receive -----------------------------------------------------------------------------

struct ReceiveRun {
    bool ok = false;
    double ratio = 0, cpuShare = 0, wakeUpsPerRecord = 0, answerMs = 0;
};

ReceiveRun receiveOnce(const fs::path& dir, const std::string& records, const std::string& expected,
                       const fs::path& folder, int count) {
    ReceiveRun run;
    const kesta::bench::PacedReceive r = kesta::bench::pacedReceive(
        dir, cliPath, records, expected, (folder / "kesta-limit-OUT.TXT").string(), kBps,
        {"--archive", (folder / "kesta-limit-archive").string()});
    fs::remove_all(folder / "kesta-limit-archive");
    std::smatch answer;
    if (!r.ok) return run;
    if (!std::regex_search(r.peerSummary, answer, std::regex(R"(answer ([0-9.]+) ms after)"))) {
        std::fprintf(stderr, "no answer time in the peer's summary: %s\n", r.peerSummary.c_str());
        return run;
    }
    run.ratio = r.wallSeconds / r.wireSeconds;
    run.cpuShare = r.cpuSeconds / r.wallSeconds;
    run.wakeUpsPerRecord = double(r.wakeUps) / count;
    run.answerMs = std::stod(answer[1]);
    run.ok = true;
    return run;
}

// --- collect ---------------------------------------------------------------------------------

struct CollectRun {
    bool ok = false;
    std::vector<double> ratios;
    double cpuPerPort = 0, wakeUpsPerRecord = 0;
};

CollectRun collectOnce(const fs::path& dir, const std::string& records, const fs::path& folder,
                       int ports, int perPort) {
    CollectRun run;
    struct Peer {
        std::unique_ptr<ChildProcess> process;
        std::string device, err;
    };
    std::vector<Peer> peers(static_cast<std::size_t>(ports));
    std::vector<std::string> args = {cliPath, "collect", "--archive",
                                     (folder / "kesta-limit-collect").string()};
    for (int i = 0; i < ports; ++i) {
        Peer& p = peers[static_cast<std::size_t>(i)];
        p.err = (dir / ("peer" + std::to_string(i) + ".err")).string();
        p.process = std::make_unique<ChildProcess>(ChildSetup{
            {KESTA_T20_PEER, "upload", "--records", records, "--pace", std::to_string(kBps)},
            {},
            "/dev/null",
            "",
            p.err});
        const auto device = p.process->readLine(10000);
        if (!device) return run;
        p.device = *device;
        args.push_back("--port");
        args.push_back(p.device);
    }
    const auto start = Clock::now();
    ChildProcess cli(
        ChildSetup{args, {}, "/dev/null", (dir / "cli.out").string(), (dir / "cli.err").string()});
    const auto status = cli.wait(600000);
    const double wall = seconds(start);
    for (Peer& p : peers) p.process->wait(15000);
    fs::remove_all(folder / "kesta-limit-collect");
    const std::string out = readFileBytes((dir / "cli.out").string()).value_or("");
    std::vector<double> times;
    const std::regex row(R"((\d+\.\d{3}) s\s+\d+\n)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator();
         ++it)
        times.push_back(std::stod((*it)[1]));
    if (status != 0 || times.size() != peers.size()) {
        std::fprintf(stderr, "collect of %d ports failed:\n%s%s\n", ports, out.c_str(),
                     readFileBytes((dir / "cli.err").string()).value_or("").c_str());
        return run;
    }
    for (std::size_t i = 0; i < peers.size(); ++i) {
        std::smatch m;
        const std::string summary = readFileBytes(peers[i].err).value_or("");
        if (!std::regex_search(summary, m, std::regex(R"((\d+) bytes in, (\d+) out)"))) return run;
        run.ratios.push_back(times[i] / ((std::stod(m[1]) + std::stod(m[2])) * kByteSeconds));
    }
    run.cpuPerPort = cli.cpuSeconds() / wall / ports;
    run.wakeUpsPerRecord = double(cli.wakeUps()) / (double(ports) * perPort);
    run.ok = true;
    return run;
}

// --- the idle window -------------------------------------------------------------------------

// Context switches and CPU nanoseconds of every thread of `pid`.
std::pair<long, double> threadsOf(pid_t pid) {
    long switches = 0;
    double ns = 0;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::atol(line.substr(line.find(':') + 1).c_str());
        std::ifstream schedstat(task.path() / "schedstat");
        double run = 0;
        schedstat >> run;
        ns += run;
    }
    return {switches, ns};
}

struct IdleRun {
    bool ok = false;
    double wakeUpsPerSecond = 0, cpuShare = 0;
};

// The program's own window, as a user starts it, on an X server of its own, left alone.
IdleRun idleWindow(const fs::path& dir, int idleSeconds) {
    IdleRun run;
#ifdef KESTA_PROGRAM
    const std::string xvfb = onPath("Xvfb");
    if (xvfb.empty()) {
        std::fprintf(stderr, "no Xvfb: the idle window is not measured\n");
        return run;
    }
    ChildProcess server(ChildSetup{
        {xvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}});
    const auto display = server.readLine(20000);
    if (!display) return run;
    ChildProcess window(ChildSetup{{KESTA_PROGRAM},
                                   {{"DISPLAY", ":" + *display},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"XDG_CONFIG_HOME", (dir / "config").string()},
                                    {"XDG_DATA_HOME", (dir / "data").string()}},
                                   "/dev/null",
                                   (dir / "kesta.out").string(),
                                   (dir / "kesta.err").string()});
    std::this_thread::sleep_for(std::chrono::seconds(3));  // up and painted
    const auto [switches0, ns0] = threadsOf(window.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const auto [switches1, ns1] = threadsOf(window.pid());
    const double wall = seconds(start);
    run.ok = window.running() && switches1 > 0;
    run.wakeUpsPerSecond = double(switches1 - switches0) / wall;
    run.cpuShare = (ns1 - ns0) / 1e9 / wall;
    window.signal(SIGTERM);
    window.wait(10000);
    server.signal(SIGTERM);
    server.wait(10000);
#else
    (void)dir;
    (void)idleSeconds;
#endif
    return run;
}

// --- the test suite --------------------------------------------------------------------------

std::optional<double> suiteWall(const fs::path& dir, int jobs) {
    const std::string ctest = onPath("ctest");
    if (ctest.empty()) return std::nullopt;
    const auto start = Clock::now();
    ChildProcess suite(
        ChildSetup{{ctest, "--test-dir", KESTA_BUILD_DIR, "-j", std::to_string(jobs)},
                   {},
                   "/dev/null",
                   (dir / "ctest.out").string(),
                   (dir / "ctest.err").string()});
    const auto status = suite.wait(900000);
    const double wall = seconds(start);
    if (status != 0) {
        std::fprintf(stderr, "the suite failed at -j%d; see its output:\n%s\n", jobs,
                     readFileBytes((dir / "ctest.out").string()).value_or("").c_str());
        return std::nullopt;
    }
    return wall;
}

}  // namespace

int main(int argc, char** argv) {
    int idleSeconds = 60;
    int count = 5000;
    std::vector<int> portCounts = {1, 8, 32};
    bool suite = true;
    // The sections to run; all of them unless --only names some.
    std::vector<std::string> only;
    auto runs = [&only](const std::string& section) {
        return only.empty() || std::ranges::find(only, section) != only.end();
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--idle" && i + 1 < argc) {
            idleSeconds = std::atoi(argv[++i]);
        } else if (a == "--no-idle") {
            idleSeconds = 0;
        } else if (a == "--records" && i + 1 < argc) {
            count = std::max(10, std::atoi(argv[++i]));
        } else if (a == "--ports" && i + 1 < argc) {
            portCounts.clear();
            std::stringstream list(argv[++i]);
            std::string n;
            while (std::getline(list, n, ','))
                if (std::atoi(n.c_str()) > 0) portCounts.push_back(std::atoi(n.c_str()));
        } else if (a == "--no-suite") {
            suite = false;
        } else if (a == "--cli" && i + 1 < argc) {
            cliPath = argv[++i];
        } else if (a == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            std::string section;
            while (std::getline(list, section, ',')) only.push_back(section);
        } else {
            std::fprintf(stderr,
                         "usage: limit_bench [--idle SECONDS] [--no-idle] [--records N] "
                         "[--ports 1,8,32] [--no-suite]\n"
                         "                   [--only durable,receive,collect,idle,suite] "
                         "[--cli KESTA-CLI]\n");
            return 2;
        }
    }
    for (const std::string& section : only) {
        if (section != "durable" && section != "receive" && section != "collect" &&
            section != "idle" && section != "suite") {
            std::fprintf(stderr,
                         "limit_bench: no section \"%s\" (durable, receive, collect, "
                         "idle, suite)\n",
                         section.c_str());
            return 2;
        }
    }
    if (!runs("collect")) portCounts.clear();
    if (!runs("idle")) idleSeconds = 0;
    if (!runs("suite")) suite = false;
    const fs::path dir = fs::temp_directory_path() / ("kesta-limit-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The receives' archive copies and the records store go under the run's folder, never
    // into the user's own.
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    // The files of each part go into a folder of this run's own in the temporary folder (the
    // disk) and in /dev/shm (memory), so that two runs at once do not meet.
    std::vector<fs::path> folders = {dir};
    if (::access("/dev/shm", W_OK) == 0) {
        folders.push_back(fs::path("/dev/shm") / dir.filename());
        fs::create_directories(folders.back());
    }
    auto where = [](const fs::path& f) {
        return f.parent_path().string() + " (" + filesystemOf(f) + ")";
    };

    // The records of one receive, and the 500 of each port of a collect.
    std::string text, expected, perPortText;
    for (int i = 0; i < count; ++i) {
        text += stockCount(i) + "\n";
        expected += stockCount(i) + "\r\n";
    }
    constexpr int kPerPort = 500;
    for (int i = 0; i < kPerPort; ++i) perPortText += stockCount(i) + "\n";
    const std::string records = (dir / "records.txt").string();
    const std::string perPort = (dir / "per-port.txt").string();
    kesta::test::writeFileBytes(records, text);
    kesta::test::writeFileBytes(perPort, perPortText);
    // A record on the wire: sequence, data, two sum bytes, CR; its answer "ACK" CR.
    const double recordWire = double(stockCount(1).size() + 4 + 4) * kByteSeconds;

    std::printf("limit_bench at %u bit/s, %u cores; load at the start %s\n", kBps,
                std::thread::hardware_concurrency(), load().c_str());

    if (runs("durable")) {
        std::printf(
            "\n== durable cost of a record (write + fdatasync) before its ACK, ports taking a "
            "record every %.2f ms for 2 s; load %s\n"
            "   a record's wait in ms, median (90th percentile); the limit it sets: "
            "(wire + median wait) / wire\n",
            recordWire * 1000, load().c_str());
        std::printf("%-22s %-10s %18s %18s %18s\n", "folder", "writer", "1 port", "8 ports",
                    "32 ports");
        for (const fs::path& f : folders) {
            for (bool oneWriter : {false, true}) {
                std::string waits, limits;
                for (int ports : {1, 8, 32}) {
                    const DurableWait w = durableWait(f, ports, oneWriter, recordWire);
                    char cell[64];
                    std::snprintf(cell, sizeof cell, "%.3f (%.3f)", w.median * 1000, w.p90 * 1000);
                    waits += " " +
                             std::string(18 - std::min<std::size_t>(18, std::strlen(cell)), ' ') +
                             cell;
                    std::snprintf(cell, sizeof cell, "%.3f", 1 + w.median / recordWire);
                    limits += " " +
                              std::string(18 - std::min<std::size_t>(18, std::strlen(cell)), ' ') +
                              cell;
                }
                std::printf("%-22s %-10s%s\n", oneWriter ? "" : where(f).c_str(),
                            oneWriter ? "one for all" : "own files", waits.c_str());
                std::printf("%-22s %-10s%s\n", "", "  limit", limits.c_str());
            }
        }
    }

    bool ok = true;
    if (runs("receive")) {
        std::printf("\n== one receive of %d records; load %s\n", count, load().c_str());
        std::printf("%-22s %7s %9s %16s %18s\n", "data file on", "ratio", "cpu", "wake-ups/record",
                    "answer after (ms)");
        for (const fs::path& f : folders) {
            const ReceiveRun r = receiveOnce(dir, records, expected, f, count);
            ok &= r.ok;
            if (!r.ok) continue;
            std::printf("%-22s %7.3f %8.2f%% %16.2f %18.3f\n", where(f).c_str(), r.ratio,
                        r.cpuShare * 100, r.wakeUpsPerRecord, r.answerMs);
        }
    }

    if (!portCounts.empty()) {
        std::printf("\n== collect, %d records from each port; load %s\n", kPerPort, load().c_str());
        std::printf("%-22s %5s %26s %14s %16s\n", "archive on", "ports", "ratio min / median / max",
                    "cpu per port", "wake-ups/record");
        for (const fs::path& f : folders) {
            for (int ports : portCounts) {
                const CollectRun c = collectOnce(dir, perPort, f, ports, kPerPort);
                ok &= c.ok;
                if (!c.ok) continue;
                std::printf("%-22s %5d %26s %13.2f%% %16.2f\n", where(f).c_str(), ports,
                            spread(c.ratios, 1, "%.3f / %.3f / %.3f").c_str(), c.cpuPerPort * 100,
                            c.wakeUpsPerRecord);
            }
        }
    }

    if (idleSeconds > 0) {
        std::printf("\n== the idle window over %d s (kesta on Xvfb, every thread); load %s\n",
                    idleSeconds, load().c_str());
        const IdleRun idle = idleWindow(dir, idleSeconds);
        if (idle.ok)
            std::printf("wake-ups %.2f a second, cpu %.4f%% of a core\n", idle.wakeUpsPerSecond,
                        idle.cpuShare * 100);
        else
            std::printf("not measured\n");
    }

    if (suite) {
        for (int jobs : {2, 8}) {
            std::printf("\n== the test suite at -j%d; load %s\n", jobs, load().c_str());
            const auto wall = suiteWall(dir, jobs);
            ok &= wall.has_value();
            if (wall) std::printf("wall %.1f s\n", *wall);
        }
    }
    std::printf("\nload at the end %s\n", load().c_str());
    for (const fs::path& f : folders) fs::remove_all(f);
    return ok ? 0 : 1;
}
