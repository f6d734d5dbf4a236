/*
 * Opens a serial port for a transfer, sets its line, and switches an IR transceiver to the wanted
 * speed. The caller's PortState is edited in place and takes effect only when it is applied to the
 * port, so the order of edits, applies and writes is part of the protocol. The IR setup first
 * finds the transceiver's present speed by probing, then sends the new speed at that old one. The
 * remaining functions build the target and the texts shown when a port fails.
 */
#include "link/SerialLink.h"

namespace kesta::link {
namespace {

constexpr std::uint8_t kIrProbe = 0x0F;
constexpr std::uint8_t kIrCommand = 0x07;
constexpr std::uint8_t kIrQuit = 'Q';
constexpr int kSpeed38400 = 2;
constexpr std::uint32_t kProbeAnswerMs = 100;

// The write's result is dropped; the IR setup asks the port's vanished() instead.
void writeByte(SerialPort& port, std::uint8_t byte) {
    port.write(std::span(&byte, 1));
}

// One probe at the record's speed: RTS off, the probe byte, its echo within 100 ms, RTS on.
bool probe(SerialPort& port, PortState& state, Clock& clock) {
    state.rts = false;
    port.apply(state);
    clock.pause100();
    writeByte(port, kIrProbe);
    clock.pause100();
    bool answered = false;
    // Counted from after the pause, so an echo has that pause and 100 ms more to arrive.
    const std::uint64_t deadline = clock.tickMs() + kProbeAnswerMs;
    for (;;) {
        std::uint8_t byte = 0;
        IoResult r = port.read(&byte, 1);
        if (r.count == 1) {
            // The first byte decides: anything but the echo ends this probe as unanswered.
            answered = byte == kIrProbe;
            break;
        }
        const std::uint64_t now = clock.tickMs();
        // Leaving here once the deadline is reached also keeps the unsigned subtraction below from
        // wrapping.
        if (r.vanished || now >= deadline) break;
        if (port.waitReadable(static_cast<std::uint32_t>(deadline - now)) == WaitResult::Vanished)
            break;
    }
    state.rts = true;
    port.apply(state);
    clock.pause100();
    return answered;
}

}  // namespace

TransferTarget transferTargetFor(const ComSettings& settings, bool viaIr,
                                 const ComDeviceChoices& chosen) {
    return {comDevicePath(settings.portIndex, chosen), settings.speedIndex, viaIr,
            comPortName(settings.portIndex)};
}

Status openSerialLink(SerialPort& port, const std::string& device, TransferKind kind) {
    Status result = port.open(device);
    if (!result.ok()) return result;
    if (kind == TransferKind::Download)
        port.requestQueueSizes(kDownloadReceiveQueue, kDownloadTransmitQueue);
    else
        port.requestQueueSizes(kReceiveReceiveQueue, kReceiveTransmitQueue);
    return result;
}

std::string portOpenMessage(std::string_view text, const std::string& device,
                            const Status& result) {
    std::string message(text);
    message += '\n';
    message += device.empty() ? std::string("(no device)") : device;
    message += ": ";
    message += result.reason().empty() ? std::string("cannot be opened") : result.reason();
    return message;
}

std::string portVanishedLine(const std::string& device) {
    if (device.empty()) return "The port went away (adapter unplugged?)";
    return device + ": the port went away (adapter unplugged?)";
}

// Touches only speed and framing; the modem lines and flow control in `state` keep their values.
void writeLineSettings(PortState& state, int speedIndex) {
    state.baudRate = baudRateForSpeedIndex(speedIndex);
    state.dataBits = 8;
    state.parity = Parity::None;
    state.stopBits = 1;
}

bool applyLineSettings(SerialPort& port, PortState& state, int speedIndex) {
    writeLineSettings(state, speedIndex);
    return port.apply(state);
}

std::array<int, 5> irProbeOrder(IrVariant variant) {
    // Speed indexes: 0 115200, 1 57600, 2 38400, 3 19200, 4 9600.
    if (variant == IrVariant::Utility) return {4, 2, 0, 1, 3};
    return {4, 0, 2, 1, 3};
}

char irSpeedCode(int speedIndex) {
    // Index 0 gives '6' and index 4 gives '2'.
    return static_cast<char>('6' - speedIndex);
}

void setTransferTimeouts(SerialPort& port) {
    port.setTimeouts({.readReturnsAtOnce = true, .writePerByteMs = 5, .writeConstantMs = 50});
}

bool configureIrTransceiver(SerialPort& port, PortState& state, Clock& clock, int targetSpeedIndex,
                            IrVariant variant) {
    writeLineSettings(state, kSpeed38400);
    if (variant == IrVariant::Utility) {
        setTransferTimeouts(port);
    } else {
        // Only the read mode changes here, and the port's write timeouts stay. The probe does its
        // own waiting, so its reads must return at once.
        PortTimeouts t = port.timeouts();
        t.readReturnsAtOnce = true;
        port.setTimeouts(t);
    }
    state.dtr = true;
    state.rts = true;
    port.apply(state);
    clock.pause100();

    bool found = false;
    for (int speed : irProbeOrder(variant)) {
        state.baudRate = baudRateForSpeedIndex(speed);
        if (probe(port, state, clock)) {
            found = true;
            break;
        }
        // A probe also returns false when the port is gone; trying the other speeds would then be
        // pointless.
        if (port.vanished()) return false;
    }
    // `state` is left with RTS on and the speed of the last probe, index 3 in both orders.
    if (!found) return false;

    // The switch is spoken at the transceiver's old speed with RTS off; it takes the new
    // speed when RTS comes back on.
    state.rts = false;
    port.apply(state);
    clock.pause100();
    writeByte(port, kIrCommand);
    clock.pause100();
    // Changed in `state` only: the speed code and the quit byte still leave at the old speed,
    // until the apply that turns RTS on. For target index 2 the bytes sent are 0x07, '4', 'Q'.
    state.baudRate = baudRateForSpeedIndex(targetSpeedIndex);
    writeByte(port, static_cast<std::uint8_t>(irSpeedCode(targetSpeedIndex)));
    clock.pause100();
    writeByte(port, kIrQuit);
    clock.pause100();
    state.rts = true;
    port.apply(state);
    clock.pause100();

    // Recorded for the caller's next apply; the port itself is not touched again here.
    state.dataBits = 8;
    state.parity = Parity::None;
    state.ctsOutFlow = false;
    state.xonXoffOut = false;
    return !port.vanished();
}

}  // namespace kesta::link
