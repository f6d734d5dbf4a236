// The window's transfers side by side with kesta-cli's, over pseudo-terminals with t20-peer
// pacing the line at 115200 bit/s: a receive of 5,000 records and a program download, each
// run from the window (the same MainWindow, LinkTransfers and progress windows the program
// shows, on the offscreen platform unless QT_QPA_PLATFORM says otherwise) and from kesta-cli.
// For each it prints the wall time against the wire time of the bytes that crossed the line,
// and the CPU time. Then the idle window: its CPU share and wake-ups over a quiet minute.
//
//   window_bench [RUNS] [--idle SECONDS]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "link/PosixSerialPort.h"
#include "shell/LinkTransfers.h"
#include "shell/MainWindow.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "tests/support/ChildProcess.h"
#include "template/TextSlot.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/qt/FileOpener.h"
#include "ui/qt/QtProgress.h"

namespace {

namespace fs = std::filesystem;
using kesta::test::ChildProcess;
using kesta::test::ChildSetup;

// Used for the peer's pace, for the speed given to kesta-cli and for the wire time, so the three
// must change together. The window gets its speed from the COM settings of its design instead,
// which fromWindow sets.
constexpr unsigned kBps = 115200;
constexpr int kRecords = 5000;
// The two ratio aims are held against the window's medians only. The ratios of kesta-cli are
// printed for comparison and do not affect the exit status.
constexpr double kReceiveRatioAim = 1.05;
// Most CPU time the window may use in a receive, as a multiple of what kesta-cli uses: with 100 ms
// for kesta-cli, 150 ms still passes.
constexpr double kCpuAgainstCliAim = 1.5;
constexpr double kDownloadRatioAim = 1.04;
// A share of one core: 0.0015 allows 90 ms of CPU time in an idle minute.
constexpr double kIdleShareAim = 0.0015;

struct Run {
    double wallSeconds = 0;
    double wireSeconds = 0;
    double cpuSeconds = 0;
    bool ok = false;
    // Meaningful only once wireSeconds is filled in, which Bench::once does for a run it marks ok.
    double ratio() const { return wallSeconds / wireSeconds; }
};

// User and system time of this process so far, all threads together. Children are not counted, so
// the peer's work stays out of the window's figures. The value only grows; callers take the
// difference of two readings.
double ownCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

// The wire time of the bytes the peer counted, 8N1: ten bits a byte.
bool wireSeconds(const std::string& peerErr, double& seconds) {
    // Needs the peer to have ended, as the counts are taken from what it wrote to stderr. On
    // failure `seconds` keeps its value.
    const std::string summary = kesta::test::readFileBytes(peerErr).value_or("");
    std::smatch m;
    if (!std::regex_search(summary, m, std::regex(R"((\d+) bytes in, (\d+) out)"))) {
        std::fprintf(stderr, "no byte counts in the peer's summary: %s\n", summary.c_str());
        return false;
    }
    // With 140000 bytes in and 4000 out, 144000 bytes make 1440000 bits, or 12.5 s at 115200
    // bit/s.
    seconds = (std::stod(m[1]) + std::stod(m[2])) * 10 / kBps;
    return true;
}

// Claims success without opening anything, so that no other program starts during a measured
// transfer or takes CPU time beside it.
class NoViewer : public kesta::ui::FileOpener {
public:
    bool openFile(const std::string&) override { return true; }
};

// The window as the program builds it, its COM1 pointed at the peer.
struct Window {
    // The order of the members matters: they are built from top to bottom, and `transfers` and
    // `window` are given the ones above them. Destruction goes the other way, so the window goes
    // first.
    kesta::TemplateStore store;
    kesta::test::ScriptedPrompter prompter;
    kesta::ui::QtProgress progress;
    NoViewer opener;
    kesta::link::PosixSerialPort port;
    kesta::shell::LinkTransfers transfers{store,    port,     kesta::link::systemClock(),
                                          prompter, progress, opener};
    kesta::shell::MainWindow window{store, prompter, transfers, kesta::link::systemClock()};
};

// Holds the design and the records that the transfers share. prepare() must have succeeded before
// a transfer starts. Transfers run one at a time, since each writes its peer's output to the same
// peer.err.
class Bench {
public:
    explicit Bench(fs::path dir) : dir_(std::move(dir)) {}

    bool prepare() {
        kesta::newTemplate(design_);
        // A design the terminal can run (form 1 takes an item): neither side asks or reports
        // anything before the download.
        design_.forms[0].dataType[0] = kesta::kTypeText;
        kesta::setSlotText(design_.forms[0].prompt[0], "Item:");
        designPath_ = (dir_ / "design.ATX").string();
        if (!kesta::writeTemplateFile(design_, designPath_)) return false;
        recordsPath_ = (dir_ / "records.txt").string();
        std::ofstream records(recordsPath_, std::ios::binary);
        // The lines run from "ITEM100000,0012345678905,42" to "ITEM104999,0012345678905,42".
        // Starting at 100000 keeps them all at 27 characters, so each record costs the same time
        // on the line.
        for (int i = 0; i < kRecords; ++i) records << "ITEM" << 100000 + i << ",0012345678905,42\n";
        return bool(records);
    }

    // One transfer: the peer in `role`, then `client` given the peer's device.
    Run once(const std::vector<std::string>& role,
             const std::function<bool(const std::string&, Run&)>& client) {
        Run run;
        const std::string peerErr = (dir_ / "peer.err").string();
        std::vector<std::string> argv{KESTA_T20_PEER};
        argv.insert(argv.end(), role.begin(), role.end());
        argv.insert(argv.end(), {"--pace", std::to_string(kBps), "--timeout-ms", "20000"});
        ChildProcess peer(ChildSetup{argv, {}, "/dev/null", "", peerErr});
        const auto device = peer.readLine(10000);
        if (!device) {
            std::fprintf(stderr, "t20-peer gave no device: %s\n", peer.error().c_str());
            return run;
        }
        // The client runs to its end here and fills in the wall and CPU time. Its result is kept
        // apart from the peer's, so that the peer is waited for even after the client failed.
        const bool clientOk = client(*device, run);
        const bool peerOk = peer.wait(30000) == 0;
        // The byte counts are read last, after the peer's end, and only when both sides succeeded.
        // A failed run therefore keeps a wire time of 0 and must not be asked for its ratio.
        run.ok = clientOk && peerOk && wireSeconds(peerErr, run.wireSeconds);
        if (!run.ok)
            std::fprintf(stderr, "transfer failed: %s",
                         kesta::test::readFileBytes(peerErr).value_or("").c_str());
        return run;
    }

    bool fromWindow(kesta::shell::CommandId command, const std::string& device, Run& run) {
        // A new window for each transfer, so nothing carries over from the one before. Building
        // and showing it happens before the clock starts and is not part of the figures.
        Window w;
        w.store.data = design_;
        w.store.data.comSettings = {0, 0};
        ::setenv("KESTA_COM1", device.c_str(), 1);
        w.prompter.files = {(dir_ / "window.TXT").string()};
        w.window.show();
        // Handles the events that showing the window has queued, so that its first painting is not
        // charged to the transfer.
        QApplication::processEvents();
        const double cpu0 = ownCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // The measurement relies on this call returning only when the transfer is over: the times
        // and the last message are read straight after it.
        w.window.runCommand(command);
        run.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.cpuSeconds = ownCpuSeconds() - cpu0;
        const auto texts = w.prompter.texts();
        // Success is judged by the wording of the last message: an exact text for the download,
        // and for the receive a text that begins with "Done : ". Rewording either in the program
        // makes this bench report a failure. The test for an empty list comes first because back()
        // needs an element.
        const bool ok = !texts.empty() && (texts.back() == "Downloaded completely!" ||
                                           texts.back().rfind("Done : ", 0) == 0);
        if (!ok)
            std::fprintf(stderr, "window: %s\n",
                         texts.empty() ? "no message" : texts.back().c_str());
        return ok;
    }

    bool fromCli(const std::vector<std::string>& args, const std::string& device, Run& run) {
        std::vector<std::string> argv{KESTA_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"--port", device, "--speed", std::to_string(kBps)});
        // Both figures cover the whole life of the process, start-up included, whereas fromWindow
        // leaves out the building of its window. Keep this in mind when comparing the two.
        const auto start = std::chrono::steady_clock::now();
        // stdin from /dev/null: "View the received data?" is answered No.
        ChildProcess cli(ChildSetup{
            argv, {}, "/dev/null", (dir_ / "cli.out").string(), (dir_ / "cli.err").string()});
        const auto status = cli.wait(120000);
        run.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.cpuSeconds = cli.cpuSeconds();
        if (status != 0)
            std::fprintf(
                stderr, "kesta-cli: %s",
                kesta::test::readFileBytes((dir_ / "cli.err").string()).value_or("").c_str());
        return status == 0;
    }

    const std::string& designPath() const { return designPath_; }
    const std::string& recordsPath() const { return recordsPath_; }
    fs::path dir() const { return dir_; }

private:
    fs::path dir_;
    kesta::ApplicationTemplate design_{};
    std::string designPath_;
    std::string recordsPath_;
};

// Collects one figure per run for one kind of transfer by one client. Only runs marked ok may be
// added, as add() divides by the wire time.
struct Figures {
    std::vector<double> ratio, cpu;
    void add(const Run& r) {
        ratio.push_back(r.ratio());
        cpu.push_back(r.cpuSeconds);
    }
    // Takes a copy, so sorting leaves the collected order alone. Five runs give the third value,
    // four the upper of the middle two. The list must not be empty.
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    // `format` must hold exactly three floating-point conversions, filled with the minimum, the
    // median and the maximum. Each is multiplied by `scale` first: with 1000, a CPU time of 0.25 s
    // is printed as 250 ms.
    static std::string spread(std::vector<double> v, double scale, const char* format) {
        std::sort(v.begin(), v.end());
        char line[96];
        std::snprintf(line, sizeof line, format, v.front() * scale, v[v.size() / 2] * scale,
                      v.back() * scale);
        return line;
    }
};

void printRow(const char* what, const char* who, const Figures& f) {
    std::printf("%-9s %-10s ratio %s   cpu ms %s\n", what, who,
                Figures::spread(f.ratio, 1, "%.3f / %.3f / %.3f").c_str(),
                Figures::spread(f.cpu, 1000, "%.0f / %.0f / %.0f").c_str());
}

// The window left alone for `seconds`: its CPU share and its wake-ups a second.
bool idleWindow(Bench& bench, int seconds) {
    Window w;
    w.window.show();
    QApplication::processEvents();
    // Adds up the lines of /proc/self/status that contain "ctxt_switches:", which Linux has for
    // voluntary and for involuntary switches: 120 and 5 give 125. They count the main thread, the
    // one that runs the event loop.
    auto switches = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        long total = 0;
        while (std::getline(status, line))
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
        return total;
    };
    // Both starting values are taken after the first painting, so that only the quiet time is
    // measured.
    const double cpu0 = ownCpuSeconds();
    const long switches0 = switches();
    // The wait has to be an event loop: the window's own timers go on firing in it, and their cost
    // is what is measured. A plain sleep would hold them back and make the window look idle.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    // Divides by the time that really passed, not by the time asked for. With 0.06 s of CPU time
    // over 60 s the share is 0.001, within the aim. The wake-ups are printed but have no aim.
    const double elapsed = wall.elapsed() / 1000.0;
    const double share = (ownCpuSeconds() - cpu0) / elapsed;
    const double wakeups = double(switches() - switches0) / elapsed;
    const bool met = share <= kIdleShareAim;
    std::printf(
        "idle window over %.0f s: cpu %.3f %% of a core (aim <= %.2f %%), %.1f wake-ups/s: %s\n",
        elapsed, share * 100, kIdleShareAim * 100, wakeups, met ? "met" : "NOT met");
    (void)bench;
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before the QApplication is built, because Qt picks its platform then. A value
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path dir =
        fs::temp_directory_path() / ("kesta-window-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Settings and the receive archive stay in the bench's folder.
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    int runs = 5;
    int idleSeconds = 60;
    // "3 --idle 0" means three rounds and no idle part. A word that is not a number counts as 0
    // and is raised to 1, since the medians need at least one round.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleSeconds = std::atoi(argv[++i]);
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    QApplication app(argc, argv);
    Bench bench(dir);
    if (!bench.prepare()) {
        std::fprintf(stderr, "cannot write the design or the records in %s\n", dir.c_str());
        return 1;
    }

    using kesta::shell::CommandId;
    Figures windowReceive, cliReceive, windowDownload, cliDownload;
    const std::vector<std::string> upload{"upload", "--records", bench.recordsPath()};
    const std::vector<std::string> program{"receive-program", "--out",
                                           (dir / "image.bin").string()};
    for (int i = 0; i < runs; ++i) {
        // Side by side: each run does the window and kesta-cli back to back.
        Run r = bench.once(upload, [&](const std::string& d, Run& run) {
            return bench.fromWindow(CommandId::ReceiveData, d, run);
        });
        Run c = bench.once(upload, [&](const std::string& d, Run& run) {
            return bench.fromCli({"receive", (dir / "cli.TXT").string()}, d, run);
        });
        Run wd = bench.once(program, [&](const std::string& d, Run& run) {
            return bench.fromWindow(CommandId::DownloadProgram, d, run);
        });
        Run cd = bench.once(program, [&](const std::string& d, Run& run) {
            return bench.fromCli({"download", bench.designPath()}, d, run);
        });
        // Checked after all four transfers of the round. A single failure ends the bench without a
        // table, so the medians never mix complete and broken rounds.
        if (!r.ok || !c.ok || !wd.ok || !cd.ok) {
            fs::remove_all(dir);
            return 1;
        }
        windowReceive.add(r);
        cliReceive.add(c);
        windowDownload.add(wd);
        cliDownload.add(cd);
    }
    std::printf("%d runs at %u bit/s; min / median / max; ratio = wall time / wire time\n", runs,
                kBps);
    printRow("receive", "window", windowReceive);
    printRow("receive", "kesta-cli", cliReceive);
    printRow("download", "window", windowDownload);
    printRow("download", "kesta-cli", cliDownload);

    const double receiveRatio = Figures::median(windowReceive.ratio);
    // The two medians are divided, not the runs pair by pair: 180 ms for the window against 120 ms
    // for kesta-cli gives 1.5, which just meets the aim.
    const double cpuAgainstCli =
        Figures::median(windowReceive.cpu) / Figures::median(cliReceive.cpu);
    const double downloadRatio = Figures::median(windowDownload.ratio);
    bool met = receiveRatio <= kReceiveRatioAim && cpuAgainstCli <= kCpuAgainstCliAim &&
               downloadRatio <= kDownloadRatioAim;
    std::printf(
        "window receive ratio %.3f (aim <= %.2f), cpu %.2f x kesta-cli's (aim <= %.1f); "
        "window download ratio %.3f (aim <= %.2f): %s\n",
        receiveRatio, kReceiveRatioAim, cpuAgainstCli, kCpuAgainstCliAim, downloadRatio,
        kDownloadRatioAim, met ? "met" : "NOT met");
    // The idle part runs even when a transfer aim was missed, so its figures are still printed;
    // the miss stays in `met` and leads to exit status 1.
    if (idleSeconds > 0) met &= idleWindow(bench, idleSeconds);
    fs::remove_all(dir);
    return met ? 0 : 1;
}
