/*
 * Starts a program with posix_spawn and follows it with waits bounded by a steady-clock deadline.
 * The constructor sets pid_ and, when stdout is not sent to a file, outPipe_, which readLine()
 * drains through outBuffer_. wait() reaps the child once and stores status_ and usage_; running(),
 * signal() and the destructor go by status_. The free functions read and write whole files and
 * poll for a condition.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kesta::test {

namespace {

int msLeft(std::chrono::steady_clock::time_point deadline) {
    // Never negative, because poll() takes a negative timeout as waiting without end.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const ChildSetup& setup) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_addopen(&actions, 0, setup.stdinPath.c_str(), O_RDONLY, 0);
    if (setup.stdoutPath.empty()) {
        // O_CLOEXEC keeps both pipe ends out of the child; the copy that dup2 makes as descriptor
        // 1 does not carry the flag and stays open.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) {
            error_ = std::strerror(errno);
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, setup.stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const std::string errPath = setup.stderrPath.empty() ? "/dev/null" : setup.stderrPath;
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        // The "=" makes the whole name match, so setting KESTA would not drop KESTA_STORE.
        // Inherited entries are removed because a name listed twice would leave the child's choice
        // open.
        for (const auto& [k, v] : setup.env) replaced |= s.rfind(k + "=", 0) == 0;
        if (!replaced) envStrings.push_back(s);
    }
    for (const auto& [k, v] : setup.env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers lead into envStrings, which must be complete by now: adding a string later
    // could move them all.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = setup.argv;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or readLine() would never see the end of the
    // output.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (rc != 0) {
        error_ = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        pid_ = -1;
        if (pipeFds[0] >= 0) close(pipeFds[0]);
        return;
    }
    outPipe_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    // running() stays true until wait() has a status, so a child that already ended by itself is
    // still reaped here and leaves no zombie.
    if (running()) {
        ::kill(pid_, SIGKILL);
        wait(10000);
    }
    if (outPipe_ >= 0) close(outPipe_);
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The buffer is searched before the pipe, since one read can bring several lines: after
        // "a\nb\n" the second call returns "b" without polling.
        auto nl = outBuffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = outBuffer_.substr(0, nl);
            outBuffer_.erase(0, nl + 1);
            return line;
        }
        if (outPipe_ < 0) return std::nullopt;
        pollfd p{outPipe_, POLLIN, 0};
        int r = poll(&p, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;
        char buf[256];
        ssize_t n = read(outPipe_, buf, sizeof buf);
        // At the end of the output, text without a closing LF stays in the buffer and is not
        // returned.
        if (n <= 0) return std::nullopt;
        outBuffer_.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<int> ChildProcess::wait(int timeoutMs) {
    // A child can be reaped only once, so later calls answer from the stored status.
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A pidfd turns "has it ended" into a bounded poll; without one, short sleeps.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    for (;;) {
        int status = 0;
        // Asked before the deadline is checked, so even a timeout of 0 collects a child that has
        // ended.
        pid_t r = wait4(pid_, &status, WNOHANG, &usage_);
        if (r == pid_) {
            // A child killed by SIGKILL, signal 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (r < 0 && errno != EINTR) break;
        int left = msLeft(deadline);
        if (left == 0) break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            // The result is not needed: after an end, a timeout or an interruption the loop asks
            // wait4() again.
            poll(&p, 1, left);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return status_;
}

void ChildProcess::signal(int sig) {
    // Once the child is reaped, its number may belong to another process, so nothing is sent.
    if (running()) ::kill(pid_, sig);
}

double ChildProcess::cpuSeconds() const {
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return sec(usage_.ru_utime) + sec(usage_.ru_stime);
}

std::optional<std::string> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool waitFor(const std::function<bool()>& done, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        // Tested before the clock, so the condition is looked at least once and again after the
        // last sleep.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waitForText(const std::string& path, const std::string& part, int limitMs) {
    // A file that does not exist yet counts as empty, so the wait may begin before the child
    // creates it.
    return waitFor([&] { return readFileBytes(path).value_or("").find(part) != std::string::npos; },
                   limitMs);
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kesta::test
