#pragma once
// A program started from an argument vector (never through a shell) with every wait bounded,
// for the tests and the benchmark that run kesta-cli and t20-peer against each other.

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kesta::test {

struct ChildSetup {
    std::vector<std::string> argv;                           // argv[0] is the program's path
    std::vector<std::pair<std::string, std::string>> env{};  // added to this process's own
    std::string stdinPath = "/dev/null";
    std::string stdoutPath{};  // empty: a pipe read with readLine()
    std::string stderrPath{};  // empty: /dev/null
};

class ChildProcess {
public:
    // Starts the program; on failure running() is false and error() says why.
    explicit ChildProcess(const ChildSetup& setup);
    ~ChildProcess();  // kills a child still running and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0 && !status_; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }

    // One line of the child's stdout (without its LF), or nothing after `timeoutMs`.
    std::optional<std::string> readLine(int timeoutMs);

    // The exit status once the child ended within `timeoutMs` (128 + N after signal N).
    std::optional<int> wait(int timeoutMs);
    void signal(int sig);
    // CPU time of the child (user + system), valid once wait() returned a status.
    double cpuSeconds() const;
    // Its context switches, voluntary (it slept: a wake-up each) and not, likewise.
    long wakeUps() const { return usage_.ru_nvcsw; }
    long preemptions() const { return usage_.ru_nivcsw; }

private:
    pid_t pid_ = -1;
    int outPipe_ = -1;
    std::string outBuffer_;
    std::optional<int> status_;
    rusage usage_{};
    std::string error_;
};

// Runs the clock of kesta-cli and t20-peer ten times as fast (KESTA_TIME_SCALE, the test aid
// of link/TimeScale.h), for a test that would otherwise wait out the protocol's 3-second and
// half-second time-outs or a terminal's pause. Give it to both ends of a line. A few tests
// of each kind of wait run without it, so that the real waits stay covered.
inline const std::pair<std::string, std::string> kFastClock{"KESTA_TIME_SCALE", "10"};
// A hundred times as fast, for a test that waits for time-outs to run out (a terminal that
// never answers, or falls silent): an answer that comes late against so short a wait only
// ends the run the same way, so nothing the test checks depends on the machine's load.
inline const std::pair<std::string, std::string> kFasterClock{"KESTA_TIME_SCALE", "100"};

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);
// Looks at `done` every few milliseconds until it holds or `limitMs` have passed: a test
// waits for what it waits for, not for a fixed time. Whether it held in the end.
bool waitFor(const std::function<bool()>& done, int limitMs);
// Waits (bounded) until the file at `path` holds `part`.
bool waitForText(const std::string& path, const std::string& part, int limitMs);
void writeFileBytes(const std::string& path, const std::string& bytes);

}  // namespace kesta::test
