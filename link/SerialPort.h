#pragma once
// The serial port as the link uses it: one device opened exclusively for one transfer, set
// from the run's port state record, read without waiting and written with a time limit.
// PosixSerialPort backs it with termios; tests use a scripted port on the virtual clock.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/SerialDevices.h"
#include "template/Result.h"

namespace kesta::link {

enum class Parity : std::uint8_t { None, Odd, Even };

// The port state record: the line settings the link applies to the port. It starts all zero
// for a run and is never read back from the device; the transfers and the IR transceiver
// setup change single fields of it.
struct PortState {
    std::uint32_t baudRate = 0;  // bit/s; 0 until a transfer writes its speed
    std::uint8_t dataBits = 0;   // 8 for every transfer
    Parity parity = Parity::None;
    std::uint8_t stopBits = 0;  // 1 for every transfer
    bool dtr = false;           // drive DTR high
    bool rts = false;           // drive RTS high
    // Flow control; the link never enables any of it, the fields exist so that clearing
    // them is explicit.
    bool ctsOutFlow = false;
    bool dsrOutFlow = false;
    bool xonXoffOut = false;
    bool xonXoffIn = false;

    bool operator==(const PortState&) const = default;
};

// Transfer timeouts. Reads always return at once with what has arrived (waiting is
// waitReadable's job); a write may take writeConstantMs + writePerByteMs per byte.
struct PortTimeouts {
    bool readReturnsAtOnce = false;
    std::uint32_t writePerByteMs = 0;  // 0 and 0: no limit on a write
    std::uint32_t writeConstantMs = 0;

    bool operator==(const PortTimeouts&) const = default;
};

// Why a port could not be opened: the case of a failed open, as Status::kind<OpenFailure>()
// gives it; the reason says it in words for the second line of the port-open message ("no
// such device", "permission denied", "in use by another program", ...).
enum class OpenFailure { None, NoSuchDevice, PermissionDenied, InUse, NotASerialPort, Other };

// The outcome of a read or a write: how many bytes moved, and whether the port is gone
// (an unplugged adapter, a closed pseudo-terminal). A vanished port stays vanished.
struct IoResult {
    std::size_t count = 0;
    bool vanished = false;
};

enum class WaitResult { Readable, TimedOut, Vanished };

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens `device` for reading and writing, exclusively: a second opener fails "in use".
    virtual Status open(const std::string& device) = 0;
    virtual bool isOpen() const = 0;
    // The receive and transmit queue sizes wanted; a driver may keep its own.
    virtual void requestQueueSizes(std::size_t receive, std::size_t transmit) = 0;
    // Applies the record: speed, framing, control lines, flow control. False when the port
    // refuses the settings.
    virtual bool apply(const PortState& state) = 0;
    virtual void setTimeouts(const PortTimeouts& timeouts) = 0;
    virtual PortTimeouts timeouts() const = 0;
    // Writes `bytes`, giving up when the write timeout passes; count is how many went out.
    virtual IoResult write(std::span<const std::uint8_t> bytes) = 0;
    // Waits until the bytes written have left the port (on a real line, its last stop bit);
    // false when the port is gone. A port that cannot tell returns at once.
    virtual bool drain() { return !vanished(); }
    // Takes at most `max` of the bytes that have arrived; never waits.
    virtual IoResult read(std::uint8_t* buffer, std::size_t max) = 0;
    // Waits at most `ms` for a byte to arrive (or the port to vanish); never spins.
    virtual WaitResult waitReadable(std::uint32_t ms) = 0;
    // Throws away the bytes waiting in the receive queue.
    virtual void discardInput() = 0;
    virtual void close() = 0;
    // True once the port has vanished under an open transfer.
    virtual bool vanished() const = 0;
    // The device last given to open(), for messages.
    virtual std::string deviceName() const = 0;
};

// The device a COM index (0 for COM1 ... 5 for COM6) stands for: $KESTA_COMn when set and
// not empty, else the device chosen for it in the settings, else /dev/ttyS(n-1).
std::string comDevicePath(int portIndex, const ComDeviceChoices& chosen = {});

// How messages name a port: "COM1 (/dev/ttyS0)", or the device alone when no COM name is
// known (a path given to kesta-cli's --port).
std::string portLabel(const std::string& comName, const std::string& device);

// "COM1" ... "COM6".
std::string comPortName(int portIndex);

// kesta-cli's --port: "COMn" (any case, n 1-6) means that COM index, anything else is a
// device path taken as it stands.
std::string devicePathForPortArgument(const std::string& argument);

// The COM name a --port argument stands for ("COM3" for "com3"), or empty for a device path.
std::string comNameForPortArgument(const std::string& argument);

// Bit rate of a speed index 0-4 (115200 ... 9600); 0 for any other index.
std::uint32_t baudRateForSpeedIndex(int speedIndex);
// The speed index of a bit rate, or -1 when it is none of the five.
int speedIndexForBaudRate(std::uint32_t baudRate);

}  // namespace kesta::link
