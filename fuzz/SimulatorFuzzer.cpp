// Any key sequence on any design. The input is a count of keys, the keys, then changes to a
// new template as (offset high, offset low, byte) triples, so the fuzzer can reach every
// byte of a design without carrying 10,502 bytes in each input.

#include "fuzz/FuzzSupport.h"
#include "template/TemplateRules.h"

using namespace kesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static ApplicationTemplate base = [] {
        ApplicationTemplate t{};
        newTemplate(t);
        return t;
    }();
    ApplicationTemplate t = base;
    const std::size_t keyCount = std::min<std::size_t>((data[0] << 8 | data[1]), size - 2);
    const std::uint8_t* keys = data + 2;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&t);
    for (std::size_t i = 2 + keyCount; i + 3 <= size; i += 3) {
        const std::size_t offset = (data[i] << 8 | data[i + 1]) % sizeof t;
        bytes[offset] = data[i + 2];
    }

    fuzz::SimulatorRun run(t);
    sim::TerminalSimulator& s = run.sim;
    link::VirtualClock& clock = run.clock;
    for (std::size_t i = 0; i < keyCount; ++i) fuzz::step(s, clock, keys[i]);
    return 0;
}
