#pragma once
// Setting up the serial link for one transfer: opening the port, the line settings, the
// serial IR transceiver and the transfer timeouts. Shared by the generator's downloads and
// receive, tablink and kesta-cli.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "link/Clock.h"
#include "link/SerialPort.h"
#include "template/ApplicationTemplate.h"
#include "ui/Progress.h"
#include "ui/Prompter.h"

namespace kesta::link {

// Everything a transfer works with. The port state record outlives the transfer: it
// belongs to the program run, so DTR and RTS stay on for a direct transfer made after an
// IR transceiver transfer.
struct LinkContext {
    SerialPort& port;
    PortState& portState;
    Clock& clock;
    ui::Prompter& prompter;
    ui::Progress& progress;
};

// Where a transfer goes: the device to open, the speed index (0-4) and whether the serial
// IR transceiver sits between the port and the terminal.
struct TransferTarget {
    std::string device;
    int speedIndex = 0;
    bool viaIr = false;
    std::string portName{};  // "COM1" when the device stands for a COM name, else empty

    // "COM1 (/dev/ttyS0)" or the device alone, for messages.
    std::string label() const { return portLabel(portName, device); }
};

// The target named by a design's COM settings, the devices chosen for the COM names applied.
TransferTarget transferTargetFor(const ComSettings& settings, bool viaIr,
                                 const ComDeviceChoices& chosen = {});

enum class TransferKind { Download, Receive };

// Receive and transmit queue sizes asked of the driver.
inline constexpr std::size_t kDownloadReceiveQueue = 256;
inline constexpr std::size_t kDownloadTransmitQueue = 1200;
inline constexpr std::size_t kReceiveReceiveQueue = 256;
inline constexpr std::size_t kReceiveTransmitQueue = 256;

// Opens `device` exclusively with the queue sizes of `kind`.
Status openSerialLink(SerialPort& port, const std::string& device, TransferKind kind);

// The message shown when a port cannot be opened: the system's own text as its first line
// and, as the second, the device and why it failed ("/dev/ttyS0: permission denied").
std::string portOpenMessage(std::string_view text, const std::string& device, const Status& result);

// Writes the speed and 8N1 into the record without applying it.
void writeLineSettings(PortState& state, int speedIndex);
// Writes the speed and 8N1 into the record and applies it; false when the port refuses.
bool applyLineSettings(SerialPort& port, PortState& state, int speedIndex);

// The generator and tablink set the transceiver up slightly differently.
enum class IrVariant {
    Generator,  // probes 9600, 115200, 38400, 57600, 19200; only reads made to return at once
    Utility,    // probes 9600, 38400, 115200, 57600, 19200; all transfer timeouts set first
};

// The speed indexes in the order a variant probes them.
std::array<int, 5> irProbeOrder(IrVariant variant);

// The transceiver's speed code character for a speed index: '6' for 115200 ... '2' for 9600.
char irSpeedCode(int speedIndex);

// Finds the transceiver's current speed by probing, then switches it to `targetSpeedIndex`.
// On success the record holds the target speed with DTR and RTS on and no flow control, and
// the caller applies it once more. False when no probe was answered (or the port vanished).
bool configureIrTransceiver(SerialPort& port, PortState& state, Clock& clock, int targetSpeedIndex,
                            IrVariant variant = IrVariant::Generator);

// Reads return at once; a write may take 50 ms plus 5 ms per byte.
void setTransferTimeouts(SerialPort& port);

// The second line added to a transfer's failure message when the port vanished under it.
std::string portVanishedLine(const std::string& device);

}  // namespace kesta::link
