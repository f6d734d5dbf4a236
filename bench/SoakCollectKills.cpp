#include "bench/SoakCollectKills.h"

#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace kesta::soak {
namespace {

using test::ChildProcess;
using test::ChildSetup;
using test::readFileBytes;

// More records than a port can take in the whole lane: no upload ends by itself.
constexpr int kRecordsPerPort = 200000;

struct Port {
    std::string link;
    std::string prefix;  // its records are PREFIX1, PREFIX2, ...
    long next = 0;       // the records before it were seen taken
    std::unique_ptr<ChildProcess> peer;
    std::string err;
};

void startPeer(Port& p) {
    p.peer = std::make_unique<ChildProcess>(
        ChildSetup{{KESTA_T20_PEER, "upload", "--count", std::to_string(kRecordsPerPort),
                    "--record-format", p.prefix + "{n}", "--start-at", std::to_string(p.next),
                    "--link", p.link, "--pace", "38400"},
                   {},
                   "/dev/null",
                   "",
                   p.err});
    p.peer->readLine(10000);  // the device: the link is there
}

// Waits for the peer that lost its other end, and adds the records it saw taken.
bool finishPeer(Port& p, std::string& note) {
    if (!p.peer->wait(1500)) {
        // It never heard the collect that was killed (it holds the line open until then).
        p.peer->signal(SIGTERM);
        if (!p.peer->wait(10000)) {
            p.peer->signal(SIGKILL);
            p.peer->wait(10000);
        }
    }
    const std::string err = readFileBytes(p.err).value_or("");
    std::smatch m;
    static const std::regex taken(R"(, (\d+) of (\d+) records taken)");
    if (!std::regex_search(err, m, taken)) {
        note += p.link + ": no summary from the peer: " + err + "\n";
        return false;
    }
    p.next += std::stol(m[1]);
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

}  // namespace

KillTally runCollectKills(const Settings& s, const fs::path& dir) {
    KillTally t;
    t.ports = s.collectPorts;
    fs::create_directories(dir);
    const auto started = Clock::now();
    const std::string archive = (dir / "archive").string();
    const std::string locks = (dir / "locks").string();
    fs::create_directories(locks);
    std::vector<Port> ports(static_cast<std::size_t>(s.collectPorts));
    std::vector<std::string> args = {KESTA_CLI, "collect"};
    for (std::size_t i = 0; i < ports.size(); ++i) {
        ports[i].link = (dir / ("cradle-" + std::to_string(i))).string();
        ports[i].prefix = "P" + std::to_string(i) + "-";
        ports[i].err = (dir / ("peer-" + std::to_string(i) + ".err")).string();
        startPeer(ports[i]);
        args.insert(args.end(), {"--port", ports[i].link});
    }
    args.insert(args.end(), {"--archive", archive, "--watch"});
    const ChildSetup collect{args,
                             {{"KESTA_LOCK_DIR", locks}},
                             "/dev/null",
                             (dir / "collect.out").string(),
                             (dir / "collect.err").string()};
    std::mt19937_64 rng(s.seed ^ 0x24);
    // From the start of a run to well into its receives, which begin after its recovery.
    std::uniform_int_distribution<int> delayMs(5, 1500);
    for (; t.kills < s.collectKills; ++t.kills) {
        ChildProcess run(collect);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        run.signal(SIGKILL);
        run.wait(10000);
        for (Port& p : ports) {
            finishPeer(p, t.note);
            startPeer(p);
        }
        if ((t.kills + 1) % 50 == 0)
            std::fprintf(stderr, "soak: collect killed %d of %d times\n", t.kills + 1,
                         s.collectKills);
    }
    // The last run ends as a user ends it, with Ctrl+C: it keeps what is in flight.
    {
        ChildProcess last(collect);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        last.signal(SIGINT);
        const auto status = last.wait(60000);
        if (status != 0) {
            ++t.badExits;
            t.note += "the last collect exited " + std::to_string(status.value_or(-1)) + ": " +
                      readFileBytes(dir / "collect.err").value_or("") + "\n";
        }
        for (Port& p : ports) finishPeer(p, t.note);
    }

    std::map<std::string, int> inData, aside;
    for (const auto& e : fs::directory_iterator(archive)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("receiving_")) {
            ++t.leftovers;
            t.note += "left in the archive: " + name + "\n";
        }
        const bool data = name.ends_with(".TXT");
        if (!data && !name.ends_with(".unconfirmed")) continue;
        for (const auto& line : lines(readFileBytes(e.path()).value_or("")))
            ++(data ? inData : aside)[line];
    }
    for (const Port& p : ports) {
        t.records += p.next;
        for (long n = 1; n <= p.next; ++n) {
            const std::string record = p.prefix + std::to_string(n);
            if (!inData.count(record) && !aside.count(record)) {
                ++t.lost;
                if (t.lost <= 5) t.note += "lost: " + record + "\n";
            }
        }
    }
    for (const auto& [record, n] : inData) {
        t.doubled += n - 1;
        if (n > 1 && t.doubled <= 5) t.note += "doubled: " + record + "\n";
        // A record in the data that its terminal did not see taken would come again.
        const auto dash = record.find('-');
        const long number = std::stol(record.substr(dash + 1));
        const std::size_t port = std::stoul(record.substr(1, dash - 1));
        if (port < ports.size() && number > ports[port].next) ++t.ahead;
    }
    for (const auto& [record, n] : aside) {
        t.aside += n;
        if (inData.count(record)) t.resent += n;
    }
    t.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return t;
}

}  // namespace kesta::soak
