#include "link/PosixSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/TimeScale.h"
#include "ui/Translatable.h"

namespace kesta::link {
namespace {

speed_t termiosSpeed(std::uint32_t baudRate) {
    switch (baudRate) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        default: return B0;
    }
}

Status failureFor(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return Status::failure(OpenFailure::NoSuchDevice,
                                   KESTA_TRANSLATE_NOOP("Messages", "no such device"));
        case EACCES:
        case EPERM:
            return Status::failure(OpenFailure::PermissionDenied,
                                   KESTA_TRANSLATE_NOOP("Messages", "permission denied"));
        case EWOULDBLOCK:
        case EBUSY:
            return Status::failure(OpenFailure::InUse,
                                   KESTA_TRANSLATE_NOOP("Messages", "in use by another program"));
        case ENOTTY:
        case EINVAL:
            return Status::failure(OpenFailure::NotASerialPort,
                                   KESTA_TRANSLATE_NOOP("Messages", "not a serial port"));
        default: return Status::failure(OpenFailure::Other, std::strerror(error));
    }
}

std::uint64_t monotonicMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

PosixSerialPort::~PosixSerialPort() {
    close();
}

Status PosixSerialPort::open(const std::string& device) {
    close();
    vanished_ = false;
    device_ = device;
    // "In use", naming the process where its lock file does.
    auto inUse = [&device](int error) {
        if (auto holder = PortLock::holderOf(device))
            return Status::failure(OpenFailure::InUse, PortLock::inUseBy(*holder));
        return failureFor(error);
    };
    // A device a live process has locked is not even opened: opening raises DTR.
    if (auto holder = PortLock::holderOf(device))
        return Status::failure(OpenFailure::InUse, PortLock::inUseBy(*holder));
    // Non-blocking: a blocking open of a modem port can wait for carrier forever.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? inUse(EBUSY) : failureFor(errno);
    // flock is the real exclusion: TIOCEXCL does not stop root.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        return inUse(error);
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        int error = errno;
        ::close(fd);
        return failureFor(error);
    }
    if (Status locked = lock_.acquire(device); !locked) {
        ::close(fd);
        return locked;
    }
    // Any later open by an ordinary user fails with EBUSY while we hold the port.
    ::ioctl(fd, TIOCEXCL);
    // Raw at once, at the speed the device has: until the transfer applies its settings no
    // byte may be echoed back or held for a line end.
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &tio);
    fd_ = fd;
    // Linux raises DTR and RTS on open; the run's record decides, and apply() drives them.
    // Until then both are low so that nothing reaches an IR transceiver by accident.
    driveModemLines(false, false);
    return {};
}

void PosixSerialPort::requestQueueSizes(std::size_t, std::size_t) {
    // The tty layer keeps its own buffers (4 KiB and more), larger than any queue asked.
}

void PosixSerialPort::driveModemLines(bool dtr, bool rts) {
    if (fd_ < 0) return;
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    // ENOTTY or EINVAL: a pseudo-terminal or an adapter without modem lines; nothing to drive.
    if (set != 0) ::ioctl(fd_, TIOCMBIS, &set);
    if (clear != 0) ::ioctl(fd_, TIOCMBIC, &clear);
}

bool PosixSerialPort::apply(const PortState& state) {
    if (fd_ < 0) return false;
    speed_t speed = termiosSpeed(state.baudRate);
    if (speed == B0 || state.dataBits < 5 || state.dataBits > 8 || state.stopBits < 1 ||
        state.stopBits > 2)
        return false;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[state.dataBits - 5] | CLOCAL | CREAD;
    if (state.parity != Parity::None) tio.c_cflag |= PARENB;
    if (state.parity == Parity::Odd) tio.c_cflag |= PARODD;
    if (state.stopBits == 2) tio.c_cflag |= CSTOPB;
    // CTS output flow maps to CRTSCTS on Linux; the link never asks for it nor for XON/XOFF.
    if (state.ctsOutFlow) tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (state.xonXoffOut) tio.c_iflag |= IXON;
    if (state.xonXoffIn) tio.c_iflag |= IXOFF;
    // VMIN 1 with O_NONBLOCK: an empty queue reads as EAGAIN, so that 0 can only mean a
    // hang-up (with VMIN 0 the tty layer answers 0 for "nothing yet" as well).
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
    // tcsetattr succeeds when any one change took; read back to see they all did.
    termios back{};
    if (::tcgetattr(fd_, &back) != 0) return false;
    const tcflag_t checked = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;
    if ((back.c_cflag & checked) != (tio.c_cflag & checked) || ::cfgetospeed(&back) != speed ||
        ::cfgetispeed(&back) != speed)
        return false;
    driveModemLines(state.dtr, state.rts);
    return true;
}

IoResult PosixSerialPort::write(std::span<const std::uint8_t> bytes) {
    IoResult result;
    if (fd_ < 0 || vanished_) {
        result.vanished = vanished_;
        return result;
    }
    const bool limited = timeouts_.writeConstantMs != 0 || timeouts_.writePerByteMs != 0;
    const std::uint64_t deadline =
        monotonicMs() + timeouts_.writeConstantMs + timeouts_.writePerByteMs * bytes.size();
    while (result.count < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + result.count, bytes.size() - result.count);
        if (n > 0) {
            result.count += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            vanished_ = true;  // EIO and friends: the device went away
            break;
        }
        // The output queue is full: wait until it drains, within the write timeout.
        int wait = -1;
        if (limited) {
            std::uint64_t now = monotonicMs();
            if (now >= deadline) break;
            wait = static_cast<int>(deadline - now);
        }
        pollfd p{fd_, POLLOUT, 0};
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            vanished_ = true;
            break;
        }
        if (r == 0) break;
    }
    result.vanished = vanished_;
    return result;
}

bool PosixSerialPort::drain() {
    if (fd_ < 0 || vanished_) return false;
    while (::tcdrain(fd_) != 0) {
        if (errno == EINTR) continue;
        vanished_ = true;  // EIO: the device went away
        return false;
    }
    return true;
}

IoResult PosixSerialPort::read(std::uint8_t* buffer, std::size_t max) {
    IoResult result;
    if (fd_ < 0 || vanished_ || max == 0) {
        result.vanished = vanished_;
        return result;
    }
    for (;;) {
        ssize_t n = ::read(fd_, buffer, max);
        if (n > 0) {
            result.count = static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // nothing has arrived
        } else {
            // 0 from a non-blocking raw tty, or EIO: the other end is gone.
            vanished_ = true;
        }
        break;
    }
    result.vanished = vanished_;
    return result;
}

WaitResult PosixSerialPort::waitReadable(std::uint32_t ms) {
    if (fd_ < 0 || vanished_) return WaitResult::Vanished;
    // The wait is in the program's time (TimeScale), to the microsecond: ppoll, not poll.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + TimeScale::toReal(milliseconds(ms));
    for (;;) {
        const auto left = std::max(nanoseconds(0), deadline - steady_clock::now());
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd p{fd_, POLLIN, 0};
        int r = ::ppoll(&p, 1, &wait, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (p.revents & (POLLERR | POLLNVAL)) != 0) {
            vanished_ = true;
            return WaitResult::Vanished;
        }
        if (r == 0) return WaitResult::TimedOut;
        // Bytes still waiting are taken before a hang-up counts.
        if ((p.revents & POLLIN) != 0) return WaitResult::Readable;
        vanished_ = true;  // POLLHUP with nothing left to read
        return WaitResult::Vanished;
    }
}

void PosixSerialPort::discardInput() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

void PosixSerialPort::close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // also releases the flock
    fd_ = -1;
    lock_.release();
}

}  // namespace kesta::link
