#pragma once
// SerialPort on a Linux tty: a real UART, a USB adapter or a pseudo-terminal. The one place
// that opens a port, and so the one that locks it as the serial tools do: the UUCP lock file
// (PortLock), flock (the guard that holds against root too) and TIOCEXCL (no other opener of
// an ordinary user, even one that knows neither), all let go when the port is closed.

#include "link/PortLock.h"
#include "link/SerialPort.h"

namespace kesta::link {

class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort() = default;
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    Status open(const std::string& device) override;
    bool isOpen() const override { return fd_ >= 0; }
    void requestQueueSizes(std::size_t receive, std::size_t transmit) override;
    bool apply(const PortState& state) override;
    void setTimeouts(const PortTimeouts& timeouts) override { timeouts_ = timeouts; }
    PortTimeouts timeouts() const override { return timeouts_; }
    IoResult write(std::span<const std::uint8_t> bytes) override;
    bool drain() override;
    IoResult read(std::uint8_t* buffer, std::size_t max) override;
    WaitResult waitReadable(std::uint32_t ms) override;
    void discardInput() override;
    void close() override;
    bool vanished() const override { return vanished_; }
    std::string deviceName() const override { return device_; }

private:
    // Drives DTR and RTS; a port without modem lines (a pseudo-terminal) is not an error.
    void driveModemLines(bool dtr, bool rts);

    int fd_ = -1;
    PortLock lock_;
    bool vanished_ = false;
    std::string device_;
    PortTimeouts timeouts_;
};

}  // namespace kesta::link
