/*
 * Gives the peer its end of the line, either a serial device or the master side of a
 * pseudo-terminal whose slave path the other program opens. Input runs from poll and read into a
 * buffer and leaves it through readByte() one byte at a time; output goes through send(), and both
 * directions roll the same dice for dropped and altered bytes. The descriptor is non-blocking, so
 * waits happen in poll or in timed sleeps. On a pseudo-terminal the peer holds the slave open
 * itself until the first bytes arrive, and awaitNextUser() takes hold of it again for another
 * transfer.
 */
#include "peer/PeerLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#include "link/ByteTrace.h"
#include "link/TimeScale.h"

namespace kesta::peer {

namespace {

// Leaves `code` untouched when the speed is not in the table.
bool speedCode(std::uint32_t bps, speed_t& code) {
    static const struct {
        std::uint32_t bps;
        speed_t code;
    } kSpeeds[] = {{1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    for (const auto& s : kSpeeds) {
        if (s.bps == bps) {
            code = s.code;
            return true;
        }
    }
    return false;
}

// Raw 8N1, no flow control, no echo: every byte passes unchanged.
bool makeRaw(int fd, std::uint32_t bps) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    // cfmakeraw() leaves these flags as it found them: CLOCAL ignores the modem lines, CREAD turns
    // the receiver on, and CRTSCTS would let the other end's CTS hold up output.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    speed_t code = B115200;
    if (!speedCode(bps, code)) return false;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    // With VMIN 0 an empty non-blocking read could return 0, which readByte() takes for the other
    // end being gone; with 1 it fails with EAGAIN.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Reads errno, so it has to run before a close() or another call can overwrite it.
std::string systemReason(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

Result<std::unique_ptr<PeerLine>> PeerLine::open(const PeerOptions& options) {
    if (options.paceBps > 0) prctl(PR_SET_TIMERSLACK, 1UL);  // pace bytes to the microsecond
    if (!options.devicePath.empty()) {
        // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps
        // open() from waiting for a carrier and makes a full or empty queue report EAGAIN.
        int fd = ::open(options.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return Status::failure(systemReason(options.devicePath));
        if (!makeRaw(fd, options.speed)) {
            Status failed = Status::failure(options.devicePath + ": cannot set raw mode at " +
                                            std::to_string(options.speed) + " bps");
            ::close(fd);
            return failed;
        }
        return std::unique_ptr<PeerLine>(new PeerLine(options, fd, options.devicePath, false));
    }
    int fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) return Status::failure(systemReason("posix_openpt"));
    char name[128];
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        Status failed = Status::failure(systemReason("pseudo-terminal"));
        ::close(fd);
        return failed;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // From here the object owns fd, so a failure below closes it through the destructor.
    std::unique_ptr<PeerLine> line(new PeerLine(options, fd, name, true));
    if (!line->holdSlave()) return Status::failure(line->error_);
    return line;
}

PeerLine::PeerLine(const PeerOptions& options, int fd, std::string path, bool pty)
    : options_(options), fd_(fd), path_(std::move(path)), pty_(pty), dice_(options.seed) {}

PeerLine::~PeerLine() {
    if (heldSlave_ >= 0) ::close(heldSlave_);
    ::close(fd_);
}

// Keeps a slave descriptor of the peer's own open, so that the master sees no hang-up while the
// other program has yet to come. It also puts the pseudo-terminal into raw mode before that
// program opens it. Does nothing when the slave is already held.
bool PeerLine::holdSlave() {
    if (heldSlave_ >= 0) return true;
    heldSlave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (heldSlave_ < 0 || !makeRaw(heldSlave_, 115200)) {
        error_ = systemReason(path_);
        return false;
    }
    return true;
}

// Puts the bytes ahead of everything still to be read, in their own order. readByte() returns them
// without rolling the dice or counting them again, since they went through both the first time.
void PeerLine::unread(std::string_view bytes) {
    replay_.insert(replay_.begin(), bytes.begin(), bytes.end());
}

bool PeerLine::awaitNextUser() {
    if (!pty_) return true;
    // Bytes given back stay: they are the next transfer's first.
    // The counts of the summary are each transfer's own.
    dropped_ = corrupted_ = 0;
    bytesIn_ = bytesOut_ = 0;
    return holdSlave();
}

// Returns the next byte, or why there is none. The deadline is set once, so a dropped byte or an
// interrupted wait does not start the time again. Bytes given back come before even the stop flag.
LineRead PeerLine::readByte(int timeoutMs) {
    const auto deadline = link::TimeScale::now() + std::chrono::milliseconds(timeoutMs);
    if (!replay_.empty()) {
        const std::uint8_t b = replay_.front();
        replay_.pop_front();
        return {LineRead::Byte, b};
    }
    for (;;) {
        if (stop_ && stop_->load()) {
            error_ = "stopped";
            return {LineRead::Error};
        }
        if (bufferPos_ < bufferLen_) {
            std::uint8_t b = buffer_[bufferPos_++];
            // A dropped byte makes no draw for corruption; changing this order would change the
            // faults a seed plays.
            if (dice_.roll(options_.dropRate)) {
                ++dropped_;
                continue;
            }
            if (dice_.roll(options_.corruptRate)) {
                b = dice_.alter(b);
                ++corrupted_;
            }
            return {LineRead::Byte, b};
        }
        // A deadline already past gives a wait of 0, which still picks up bytes that are there. At
        // factor 10, 4000 ms left on the program's clock is a real wait of 400 ms.
        const auto left = std::max(std::chrono::nanoseconds(0),
                                   link::TimeScale::toReal(deadline - link::TimeScale::now()));
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd p{fd_, POLLIN, 0};
        // waitMask_ applies just during the wait, so a signal blocked elsewhere but let through by
        // it cannot slip in between the look at stop_ and the wait.
        int r = ppoll(&p, 1, &wait, stop_ ? &waitMask_ : nullptr);
        if (r < 0 && errno == EINTR) continue;  // the stop flag is looked at above
        if (r < 0) {
            error_ = systemReason("poll");
            return {LineRead::Error};
        }
        if (r == 0) return {LineRead::Silence};
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n > 0) {
            bufferLen_ = static_cast<std::size_t>(n);
            bufferPos_ = 0;
            // Counted as read from the descriptor, before the dice drop any.
            bytesIn_ += bufferLen_;
            if (trace_) trace_->bytes("", link::TraceDirection::In, std::span(buffer_, bufferLen_));
            if (heldSlave_ >= 0) {  // the other program is there: its hang-up now counts
                ::close(heldSlave_);
                heldSlave_ = -1;
            }
            continue;
        }
        // Nothing to read after all: wait again for what is left of the time.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // Read 0 or EIO: the other end is gone.
        if (!pty_) {
            error_ = n == 0 ? path_ + ": the device closed" : systemReason(path_);
            return {LineRead::Error};
        }
        return {LineRead::HangUp};
    }
}

// At 115200 bit/s this is 86805 ns, the fraction cut off. The pace must not be 0; waitWire() and
// send() test for that first.
std::chrono::nanoseconds PeerLine::byteTime() const {
    // 8N1: a start bit, 8 data bits and a stop bit.
    return std::chrono::nanoseconds(10'000'000'000LL / options_.paceBps);
}

// Sleeps to an absolute moment, so a signal can restart the wait without lengthening it. This
// relies on steady_clock counting as CLOCK_MONOTONIC does, as it does on Linux.
void PeerLine::sleepUntil(SteadyTime t) {
    const auto real = link::TimeScale::toReal(t);
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(real.time_since_epoch()).count();
    timespec ts{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Waits until `count` bytes that began at `since` would have crossed: 100 bytes at 9600 bit/s take
// about 104 ms. Returns at once when that moment has passed.
void PeerLine::waitWire(std::size_t count, SteadyTime since) {
    if (options_.paceBps == 0) return;
    sleepUntil(since + byteTime() * static_cast<long>(count));
}

// Writes in as many pieces as the descriptor takes. False can come after some of the bytes have
// gone out.
bool PeerLine::writeAll(const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd_, data, count);
        if (n > 0) {
            if (trace_)
                trace_->bytes("", link::TraceDirection::Out,
                              std::span(data, static_cast<std::size_t>(n)));
            data += n;
            count -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            // A full queue gets 1000 ms of real time, not scaled, to make room.
            if (poll(&p, 1, 1000) > 0 && (p.revents & POLLOUT)) continue;
        }
        return false;  // nobody is reading: the bytes are lost like on an open line
    }
    return true;
}

// Returns the bytes as they went out, after drops and changes, so that reply()'s caller can judge
// what the other end received.
std::string PeerLine::send(std::string_view bytes) {
    // The skipped send reports its bytes as gone without writing or counting them, and draws
    // nothing from the dice.
    if (skipNextSend_) {
        skipNextSend_ = false;
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    bytesOut_ += bytes.size();
    for (char c : bytes) {
        auto b = static_cast<std::uint8_t>(c);
        if (dice_.roll(options_.dropRate)) {
            ++dropped_;
            continue;
        }
        if (dice_.roll(options_.corruptRate)) {
            b = dice_.alter(b);
            ++corrupted_;
        }
        out.push_back(static_cast<char>(b));
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(out.data());
    if (options_.paceBps == 0) {
        const bool written = writeAll(data, out.size());
        lastSendEnd_ = link::TimeScale::now();
        // An unpaced send that fails partway returns empty, even if its first bytes went out.
        return written ? out : std::string();
    }
    // Each byte becomes available to the other end once its 10 bits have crossed the line.
    SteadyTime t = std::max(link::TimeScale::now(), nextSend_);
    std::string sent;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Counted on from the last due moment, not from now, so late wake-ups do not add up over a
        // long message.
        t += byteTime();
        sleepUntil(t);
        if (writeAll(data + i, 1)) sent.push_back(out[i]);
    }
    // A send that follows at once starts from here, which keeps the pace across calls.
    nextSend_ = t;
    lastSendEnd_ = link::TimeScale::now();
    return sent;
}

}  // namespace kesta::peer
