#pragma once
// SerialPort on a Linux tty: a real UART, a USB adapter or a pseudo-terminal.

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
    bool vanished_ = false;
    std::string device_;
    PortTimeouts timeouts_;
};

}  // namespace kesta::link
