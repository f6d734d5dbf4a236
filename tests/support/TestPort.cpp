/*
 * Opens one end of a terminal line for a test, then sends and reads on it without ever blocking in
 * the kernel for good. The descriptor is non-blocking, so both directions wait in poll() with a
 * limit. The two public reads share one loop and differ only in what ends it. A failed open leaves
 * the descriptor negative.
 */
#include "tests/support/TestPort.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace kesta::test {

TestPort::TestPort(const std::string& path) {
    // Not handed to the programs the test starts: a copy of it held by another peer would
    // keep this line open after close().
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    // Without raw mode the terminal could turn a received CR into LF, or hold bytes back until a
    // line end, and readUntilCR() would miss its CR.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
}

TestPort::~TestPort() {
    close();
}

void TestPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TestPort::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // The five seconds start anew at each wait, so they limit one stall, not the whole
            // send.
            if (poll(&p, 1, 5000) <= 0) return;
        } else if (!(n < 0 && errno == EINTR)) {
            return;
        }
    }
}

std::string TestPort::readUntilCR(int timeoutMs) {
    return read(0, true, timeoutMs);
}

std::string TestPort::readCount(std::size_t count, int timeoutMs) {
    return read(count, false, timeoutMs);
}

std::string TestPort::read(std::size_t count, bool toCR, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    while (toCR ? (got.empty() || got.back() != '\r') : got.size() < count) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        // A timeout or an interrupted wait goes round again, and the deadline check above ends the
        // loop.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char c;  // one byte at a time, so nothing after the CR is taken
        ssize_t n = ::read(fd_, &c, 1);
        if (n == 1) {
            got.push_back(c);
        } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return got;
}

}  // namespace kesta::test
