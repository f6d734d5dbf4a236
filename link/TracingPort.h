#pragma once
// A SerialPort that passes everything to another one and writes what crosses the line, and
// what happens to the line, into a ByteTrace; without a trace it only passes things on.

#include <string>

#include "link/ByteTrace.h"
#include "link/SerialPort.h"

namespace kesta::link {

class TracingPort : public SerialPort {
public:
    // `label` names the port on each line of a trace shared by several ports; empty for one.
    TracingPort(SerialPort& inner, ByteTrace& trace, std::string label = {})
        : inner_(inner), trace_(&trace), label_(std::move(label)) {}
    explicit TracingPort(SerialPort& inner) : inner_(inner) {}
    void setTrace(ByteTrace* trace) { trace_ = trace; }
    ByteTrace* trace() const { return trace_; }

    Status open(const std::string& device) override;
    bool isOpen() const override { return inner_.isOpen(); }
    void requestQueueSizes(std::size_t receive, std::size_t transmit) override {
        inner_.requestQueueSizes(receive, transmit);
    }
    bool apply(const PortState& state) override;
    void setTimeouts(const PortTimeouts& timeouts) override { inner_.setTimeouts(timeouts); }
    PortTimeouts timeouts() const override { return inner_.timeouts(); }
    IoResult write(std::span<const std::uint8_t> bytes) override;
    bool drain() override { return inner_.drain(); }
    IoResult read(std::uint8_t* buffer, std::size_t max) override;
    WaitResult waitReadable(std::uint32_t ms) override;
    void discardInput() override;
    void close() override;
    bool vanished() const override { return inner_.vanished(); }
    std::string deviceName() const override { return inner_.deviceName(); }

private:
    void noteVanished();

    void note(const std::string& text) {
        if (trace_) trace_->note(label_, text);
    }
    void record(TraceDirection direction, std::span<const std::uint8_t> bytes) {
        if (trace_) trace_->bytes(label_, direction, bytes);
    }

    SerialPort& inner_;
    ByteTrace* trace_ = nullptr;
    std::string label_;
    bool vanishNoted_ = false;
};

// "115200 8N1 DTR RTS", "9600 8N1" and so on: the line settings in the trace's words.
std::string describePortState(const PortState& state);

}  // namespace kesta::link
