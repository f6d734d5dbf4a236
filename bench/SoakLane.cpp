#include "bench/SoakLane.h"

#include <signal.h>

#include <optional>
#include <regex>

#include "link/ProgramImage.h"
#include "template/TemplateFile.h"
#include "tests/support/ChildProcess.h"

namespace kesta::soak {

using kesta::test::ChildProcess;
using kesta::test::ChildSetup;
using kesta::test::readFileBytes;
using kesta::test::writeFileBytes;

std::vector<std::string> Lane::peerArgs(const Job& job, std::mt19937_64& rng) {
    std::vector<std::string> a{KESTA_T20_PEER};
    switch (job.kind) {
        case Kind::Program: a.insert(a.end(), {"receive-program", "--out", path("got")}); break;
        case Kind::Lookup: a.insert(a.end(), {"receive-lookup", "--out", path("got")}); break;
        case Kind::Receive: a.insert(a.end(), {"upload", "--records", path("records")}); break;
    }
    const int units = job.kind == Kind::Program ? 105 : job.size;
    a.insert(a.end(),
             {"--seed", std::to_string(job.seed), "--drop", std::to_string(settings_.rate / 2),
              "--corrupt", std::to_string(settings_.rate / 2), "--lose-ack",
              std::to_string(settings_.loseAck), "--timeout-ms", "20000"});
    if (job.scenario == Scenario::Full)
        a.insert(a.end(), {"--full-at", std::to_string(rng() % static_cast<unsigned>(units))});
    if (job.scenario == Scenario::Pause) {
        // The terminal stops once, before any packet, line or record (or the end), from a
        // moment to longer than the other end's waits.
        a.insert(a.end(), {"--pause-at", std::to_string(rng() % static_cast<unsigned>(units + 1)),
                           "--pause-ms", std::to_string(300 + rng() % 4701)});
    }
    if (job.scenario == Scenario::Silent)
        a.insert(a.end(), {"--silent-after", std::to_string(rng() % static_cast<unsigned>(units))});
    return a;
}

bool Lane::transfer(const Job& job, std::mt19937_64& rng, std::vector<std::string> peerArgv,
                    std::vector<std::string> cliArgs, Result& r) {
    ChildProcess peer(ChildSetup{peerArgv, {}, "/dev/null", "", path("peer.err")});
    auto device = peer.readLine(10000);
    if (!device) {
        r.ours = true;
        r.note = "t20-peer gave no device: " + peer.error();
        return false;
    }
    device_ = *device;
    cliArgs.insert(cliArgs.begin(), KESTA_CLI);
    cliArgs.insert(cliArgs.end(), {"--port", device_, "--speed", "115200"});
    const auto start = Clock::now();
    ChildProcess cli(ChildSetup{cliArgs, {}, "/dev/null", path("cli.out"), path("cli.err")});
    if (!cli.running()) {
        r.ours = true;
        r.note = cli.error();
        return false;
    }
    std::optional<Clock::time_point> faultAt;
    if (job.scenario == Scenario::Stall || job.scenario == Scenario::Vanish ||
        job.scenario == Scenario::Interrupt) {
        // Once kesta-cli holds the port, somewhere inside the transfer.
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        while (!holdsDevice(cli.pid(), device_) && cli.running() && Clock::now() < giveUp) {
            if (cli.wait(5)) break;
        }
        const unsigned window = job.kind == Kind::Program ? 5000 : 1000;
        const int delayMs = 20 + static_cast<int>(rng() % window);
        if (!cli.wait(delayMs)) {
            faultAt = Clock::now();
            if (job.scenario == Scenario::Interrupt) {
                // Ctrl+C, a kill, or kill -9: kesta-cli itself is stopped.
                static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGKILL};
                r.signal = kSignals[rng() % 3];
                cli.signal(r.signal);
            } else {
                peer.signal(job.scenario == Scenario::Stall ? SIGSTOP : SIGKILL);
            }
        }
    }
    auto status = cli.wait(900000);
    const auto end = Clock::now();
    if (!status) {
        cli.signal(SIGKILL);
        cli.wait(10000);
    }
    if (job.scenario == Scenario::Stall) peer.signal(SIGKILL);
    if (!peer.wait(25000)) {
        peer.signal(SIGKILL);
        peer.wait(10000);
    }
    cliStatus_ = status.value_or(-1);
    cliErr_ = readFileBytes(path("cli.err")).value_or("");
    peerErr_ = readFileBytes(path("peer.err")).value_or("");
    r.seconds = std::chrono::duration<double>(end - start).count();
    // A transfer that ended before its freeze or kill came met only the line's faults.
    faultPlayed_ = faultAt.has_value();
    signal_ = r.signal;
    if (cliStatus_ != 0) {
        const auto from = faultAt.value_or(start);
        r.failureSeconds = std::chrono::duration<double>(end - from).count();
    }
    if (!status) {
        r.ours = true;
        r.note = "kesta-cli did not end within 15 minutes";
        return false;
    }
    return true;
}

bool Lane::rightMessage(const Job& job) const {
    if (job.scenario == Scenario::Vanish && faultPlayed_)
        return contains(cliErr_, "went away (adapter unplugged?)");
    if (job.scenario == Scenario::Interrupt && faultPlayed_) {
        // As a shell reports it; a receive that was asked to stop says so and how far it got.
        return cliStatus_ == 128 + signal_ &&
               (signal_ == SIGKILL || contains(cliErr_, "receive stopped"));
    }
    if (job.kind == Kind::Receive) {
        // A receive ends with "Time out!" when the terminal falls silent; records taken are
        // kept. "Failed to establish connection!" when the request itself was garbled away.
        return contains(cliErr_, "Time out!") || contains(cliErr_, "Failed to establish");
    }
    if (job.scenario == Scenario::Full && contains(cliErr_, "Memory full for Terminal!"))
        return true;
    // Out of retries on a faulty or silent line.
    return contains(cliErr_, "Error on downloading!") ||
           contains(cliErr_, "Terminal is not ready!");
}

// Packets that differ: blind when each keeps its sum, else ours.
void Lane::judgeProgram(const std::string& expected, Result& r) {
    const auto got = readFileBytes(path("got"));
    if (got && *got == expected) {
        r.identical = true;
        return;
    }
    if (!got || got->size() != expected.size()) {
        r.ours = true;
        r.note = "reported done, the terminal has no whole image";
        return;
    }
    for (std::size_t p = 0; p < expected.size(); p += 100) {
        const std::string_view a(expected.data() + p, 100), b(got->data() + p, 100);
        if (a != b && sum16(a) != sum16(b) && !lineDamage(a, b)) {
            r.ours = true;
            r.note = "packet " + std::to_string(p / 100) + " differs with another sum";
            return;
        }
    }
    r.blind = true;
    r.note = "damaged packets passed the terminal's sum check";
}

void Lane::judgeLookup(const std::string& sent, Result& r) {
    const auto got = readFileBytes(path("got"));
    if (got && *got == sent) {
        r.identical = true;
        return;
    }
    const auto a = splitCrLf(sent);
    const auto b = splitCrLf(got.value_or(""));
    if (a.size() == b.size()) {
        bool sumsKept = true;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && sum16(a[i]) != sum16(b[i]) && !lineDamage(a[i], b[i]))
                sumsKept = false;
        if (sumsKept) {
            r.blind = true;
            r.note = "damaged lines kept their sums";
            return;
        }
    }
    // Lines carry no number: a "NAK" that the line turned into "ACK" loses a line, and the
    // peer knows when it did. Answers have no sum at all.
    if (contains(peerErr_, "a \"NAK\" arrived as \"ACK\"")) {
        r.blind = true;
        r.note = "a \"NAK\" arrived as \"ACK\"";
        return;
    }
    r.ours = true;
    r.note = "reported done, the terminal took other lines";
}

// The file against the terminal's records: every record once, in order, none missing from
// what the terminal saw acknowledged.
void Lane::judgeReceive(const std::vector<std::string>& records, Result& r) {
    std::string expected;
    for (const auto& rec : records) expected += rec + "\r\n";
    // After kill -9 the records are in the .partial file, which the next receive to that name
    // refuses to overwrite.
    const std::string got = readFileBytes(path("received.TXT"))
                                .value_or(readFileBytes(path("received.TXT.partial")).value_or(""));
    if (cliStatus_ == 0 && got == expected) {
        r.identical = true;
        return;
    }
    const auto lines = splitCrLf(got);
    std::size_t next = 0;  // the terminal's record the file should hold next
    bool corrupted = false, blindOnly = true;
    for (const auto& line : lines) {
        if (next < records.size() && line == records[next]) {
            ++next;
            continue;
        }
        if (next > 0 && line == records[next - 1]) {
            ++r.duplicated;
            continue;
        }
        // A record missing in between: the file goes on with a later one.
        std::size_t skip = 1;
        while (skip <= 10 && next + skip < records.size() && line != records[next + skip]) ++skip;
        if (skip <= 10 && next + skip < records.size()) {
            r.lost += static_cast<int>(skip);
            next += skip + 1;
            continue;
        }
        corrupted = true;
        if (next >= records.size() ||
            (sum16(line) != sum16(records[next]) && !lineDamage(line, records[next])))
            blindOnly = false;
        ++next;
    }
    // The terminal's own count of the records it saw acknowledged, which it may now delete
    // (a killed or frozen terminal leaves no count).
    std::size_t taken = 0;
    std::smatch m;
    if (std::regex_search(peerErr_, m, std::regex(R"((\d+) of \d+ records taken)")))
        taken = std::stoul(m[1]);
    if (cliStatus_ == 0) taken = records.size();
    if (taken > next) r.lost += static_cast<int>(taken - next);
    if (corrupted && blindOnly && r.lost == 0 && r.duplicated == 0) {
        r.blind = true;
        r.note = "damaged records passed the sum check";
    } else if (cliStatus_ == 0 || r.lost || r.duplicated || corrupted) {
        r.ours = true;
        r.note = "file and records differ (" + std::to_string(lines.size()) + " lines, " +
                 std::to_string(r.lost) + " lost, " + std::to_string(r.duplicated) + " twice" +
                 (corrupted ? ", damaged" : "") + ")";
    }
}

Result Lane::run(const Job& job) {
    Result r;
    r.kind = job.kind;
    r.scenario = job.scenario;
    std::mt19937_64 rng(job.seed);
    for (const char* name : {"got", "received.TXT", "received.TXT.partial", "cli.err", "peer.err"})
        fs::remove(dir_ / name);
    auto peerArgv = peerArgs(job, rng);
    // Retries ride out the random faults; a scenario's own fault gets none, so that its
    // time is the time to its first failure message.
    const std::string retries =
        job.scenario == Scenario::Faults || job.scenario == Scenario::Pause ? "8" : "0";
    std::string expected;
    std::vector<std::string> records;
    switch (job.kind) {
        case Kind::Program: {
            kesta::ApplicationTemplate t = randomDesign(rng);
            if (!kesta::writeTemplateFile(t, path("design.ATX"))) {
                r.ours = true;
                r.note = "cannot write the design";
                return r;
            }
            const kesta::link::ProgramImage image = kesta::link::buildProgramImage(t);
            expected.assign(image.begin(), image.end());
            if (!transfer(job, rng, peerArgv,
                          {"download", path("design.ATX"), "--retries", retries}, r))
                return r;
            break;
        }
        case Kind::Lookup: {
            for (int i = 0; i < job.size; ++i) expected += randomLine(rng, 0, 80) + "\r\n";
            writeFileBytes(path("lookup.TXT"), expected);
            if (!transfer(job, rng, peerArgv, {"lookup", path("lookup.TXT"), "--retries", retries},
                          r))
                return r;
            break;
        }
        case Kind::Receive: {
            std::string file;
            for (int i = 0; i < job.size; ++i) {
                records.push_back(randomLine(rng, 1, 60));
                file += records.back() + "\n";
            }
            writeFileBytes(path("records"), file);
            r.records = job.size;
            if (!transfer(job, rng, peerArgv, {"receive", path("received.TXT")}, r)) return r;
            break;
        }
    }
    if (job.kind == Kind::Receive) {
        judgeReceive(records, r);
        if (!r.identical && !r.blind && !r.ours) {
            r.message = rightMessage(job);
            if (!r.message) {
                r.ours = true;
                r.note = "failed without its message";
            }
        }
        return r;
    }
    if (cliStatus_ == 0) {
        if (job.kind == Kind::Program)
            judgeProgram(expected, r);
        else
            judgeLookup(expected, r);
    } else if (rightMessage(job)) {
        r.message = true;
    } else {
        r.ours = true;
        r.note = "failed without its message";
    }
    return r;
}

}  // namespace kesta::soak
