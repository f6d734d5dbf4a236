/*
 * Forwards port calls to the wrapped port and then notes their outcome, so the trace shows what
 * really happened and not what was asked. Results go back to the caller unchanged. Writes, reads
 * and waits can each discover that the port has vanished, and they share one flag so that this is
 * noted once per opening.
 */
#include "link/TracingPort.h"

namespace kesta::link {

std::string describePortState(const PortState& state) {
    std::string text = std::to_string(state.baudRate) + " " + std::to_string(state.dataBits);
    text += state.parity == Parity::None ? 'N' : state.parity == Parity::Odd ? 'O' : 'E';
    text += std::to_string(state.stopBits);
    if (state.dtr) text += " DTR";
    if (state.rts) text += " RTS";
    if (state.ctsOutFlow) text += " CTS-flow";
    if (state.dsrOutFlow) text += " DSR-flow";
    if (state.xonXoffOut || state.xonXoffIn) text += " XON/XOFF";
    return text;
}

Status TracingPort::open(const std::string& device) {
    // A new opening may vanish again, so the flag is cleared before the attempt.
    vanishNoted_ = false;
    Status result = inner_.open(device);
    note("open " + device + (result.ok() ? std::string() : ": " + result.reason()));
    return result;
}

bool TracingPort::apply(const PortState& state) {
    const bool ok = inner_.apply(state);
    note("set " + describePortState(state) + (ok ? "" : ": refused"));
    return ok;
}

void TracingPort::noteVanished() {
    if (vanishNoted_) return;
    vanishNoted_ = true;
    note("the port went away");
}

IoResult TracingPort::write(std::span<const std::uint8_t> bytes) {
    IoResult r = inner_.write(bytes);
    // Only the bytes that went out are recorded: 3 of 10 sent puts 3 in the trace, followed by the
    // timeout note unless the port vanished.
    record(TraceDirection::Out, bytes.first(r.count));
    if (r.count < bytes.size() && !r.vanished)
        note("write timed out after " + std::to_string(r.count) + " of " +
             std::to_string(bytes.size()) + " bytes");
    if (r.vanished) noteVanished();
    return r;
}

IoResult TracingPort::read(std::uint8_t* buffer, std::size_t max) {
    IoResult r = inner_.read(buffer, max);
    record(TraceDirection::In, std::span(buffer, r.count));
    if (r.vanished) noteVanished();
    return r;
}

WaitResult TracingPort::waitReadable(std::uint32_t ms) {
    WaitResult r = inner_.waitReadable(ms);
    if (r == WaitResult::Vanished) noteVanished();
    return r;
}

void TracingPort::discardInput() {
    inner_.discardInput();
    note("discard input");
}

void TracingPort::close() {
    // Asked before closing, so that closing a port that is not open leaves no note.
    const bool wasOpen = inner_.isOpen();
    inner_.close();
    if (wasOpen) note("close");
}

}  // namespace kesta::link
