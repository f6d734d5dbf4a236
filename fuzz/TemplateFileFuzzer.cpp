// A .ATX file from outside: read as Open does, checked as kesta-cli check does,
// compiled as a download does, then run in the simulator. Bytes after the file's reserved tail
// (which the reader never looks at) are taken as the keys pressed; without them a fixed round of
// keys starts the design.

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "link/ProgramImage.h"
#include "template/DesignCheck.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

using namespace kesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ApplicationTemplate base = [] {
        ApplicationTemplate t{};
        newTemplate(t);
        return t;
    }();
    ApplicationTemplate t = base;
    {
        fuzz::MemoryFile file(data, size < kTemplateFileSize ? size : kTemplateFileSize);
        if (!readTemplateFile(file.path(), t)) {
            // A refused file leaves the design in memory as it was.
            KESTA_FUZZ_CHECK(std::memcmp(&t, &base, sizeof t) == 0);
            return 0;
        }
    }
    KESTA_FUZZ_CHECK(t.extra.marker == kExtraMarker);

    // The design check looks and does not touch.
    const ApplicationTemplate read = t;
    check::checkDesign(t);
    KESTA_FUZZ_CHECK(std::memcmp(&t, &read, sizeof t) == 0);

    // A retried download compiles the design again, after the first build cleaned it: both
    // attempts must send the same program.
    const link::ProgramImage first = link::buildProgramImage(t);
    const link::ProgramImage again = link::buildProgramImage(t);
    KESTA_FUZZ_CHECK(first == again);

    fuzz::SimulatorRun run(t);
    sim::TerminalSimulator& s = run.sim;
    link::VirtualClock& clock = run.clock;
    if (size > kTemplateFileSize) {
        const std::size_t keys = std::min<std::size_t>(size - kTemplateFileSize, 64);
        for (std::size_t i = 0; i < keys; ++i) fuzz::step(s, clock, data[kTemplateFileSize + i]);
    } else {
        // Start the design, type on it (digits, a multi-tap letter), move about, finish a
        // record, leave. Codes as fuzz::step reads them: key - 1, 22 for time passing.
        using namespace sim;
        static constexpr int kWait = 23;
        static constexpr int kRound[] = {
            kKey1,     kKey1,     kKey2,     kKey3,     kKeyEnter, kKeySp,    kKeyEnter,
            kKeyDown,  kKey7,     kKeyEnter, kKeyUp,    kKeyBs,    kKeyPoint, kKeyEnter,
            kKeyAlpha, kKey8,     kKey8,     kWait,     kKey9,     kKeyEnter, kKeyAlpha,
            kKey0,     kKeyEnter, kKeyEnter, kKeyEnter, kKeyEsc,   kKey3,     kKeyDown,
            kKeyEnter, kKey1,     kKeyUp,    kKeyEsc,   kKeyEsc,   kKey2,     kKeyEsc};
        for (int k : kRound) fuzz::step(s, clock, static_cast<std::uint8_t>(k - 1));
    }
    return 0;
}
