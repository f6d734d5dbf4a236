// A lookup file from outside, sent to a terminal whose answers come from the input too.
// Input: a flags byte (bit 0: tablink's dialect), the number of scripted answers, one code
// per answer (the answers after them are "ACK"), then the file.
//
// What is checked, from the documented framing rather than the code's own: every line (CR,
// LF and CR LF each end one) goes out as its bytes, the two sum bytes (0x0E for 0x0D) and CR; a
// frame is sent again only when its answer was not "ACK"; an attempt starts with the command word;
// a download reported done sent every line and "OVER"; a refused file sends nothing; and
// a port that vanishes ends the download within a second.

#include <algorithm>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "link/DownloadProtocol.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/ScriptedPrompter.h"

using namespace kesta;
using Bytes = std::vector<std::uint8_t>;

namespace {

enum Answer : std::uint8_t { Ack, Nak, Full, Silent, SplitAck, LateAck, Garbage, Vanish, kAnswers };

bool isAck(std::uint8_t a) {
    return a == Ack || a == SplitAck || a == LateAck;
}

Bytes expectedFrame(const Bytes& line) {
    unsigned sum = 0;
    for (std::uint8_t b : line) sum += b;
    auto noCr = [](unsigned b) { return static_cast<std::uint8_t>(b == 0x0D ? 0x0E : b); };
    Bytes f = line;
    f.push_back(noCr((sum >> 8) & 0xFF));
    f.push_back(noCr(sum & 0xFF));
    f.push_back(0x0D);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool utility = data[0] & 1;
    const std::size_t scripted = std::min<std::size_t>(data[1], size - 2);
    const std::uint8_t* codes = data + 2;
    const std::uint8_t* file = codes + scripted;
    const std::size_t fileSize = size - 2 - scripted;

    // The lines the file must go out as: CR, LF and CR LF each end one.
    std::vector<Bytes> frames;
    bool tooLong = false;
    {
        // CR, LF and CR LF each end a line; a last line needs no end.
        Bytes line;
        for (std::size_t i = 0; i < fileSize; ++i) {
            if (file[i] == 0x0D || file[i] == 0x0A) {
                frames.push_back(expectedFrame(line));
                line.clear();
                if (file[i] == 0x0D && i + 1 < fileSize && file[i + 1] == 0x0A) ++i;
            } else {
                line.push_back(file[i]);
                if (line.size() > 253) tooLong = true;
            }
        }
        if (!line.empty()) frames.push_back(expectedFrame(line));
        frames.push_back(test::bytes("OVER\r"));
    }
    const Bytes command = test::bytes(utility ? "PDB1\r" : "DAVENT\r");

    link::VirtualClock clock;
    test::ScriptedPort port(clock);
    std::vector<std::uint8_t> answers;
    std::uint64_t vanishedAt = 0;
    bool vanished = false;
    port.onWrite = [&](const Bytes&) {
        const std::size_t n = port.writes.size() - 1;
        const std::uint8_t a = n < scripted ? codes[n] % kAnswers : Ack;
        answers.push_back(a);
        switch (a) {
            case Ack: port.arrive("ACK\r", 1); break;
            case Nak: port.arrive("NAK\r", 1); break;
            case Full: port.arrive("FULL\r", 1); break;
            case Silent: break;
            case SplitAck:
                port.arrive("AC", 1);
                port.arrive("K\r", 40);
                break;
            case LateAck: port.arrive("ACK\r", 2900); break;
            case Garbage: port.arrive(Bytes{'A', 0, 'C', 'K', 0x0D, 0x0D}, 1); break;
            case Vanish:
                port.vanishAfter(1);
                vanishedAt = clock.tickMs() + 1;
                vanished = true;
                break;
        }
    };
    link::PortState state;
    test::ScriptedPrompter prompter;
    prompter.answers = {ui::Answer::Yes, ui::Answer::Yes};
    fuzz::NoProgress progress;
    link::LinkContext ctx{port, state, clock, prompter, progress};

    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target.device = "/dev/fuzz";
    request.dialect = utility ? &link::utilityDownload() : &link::generatorDownload();
    bool done;
    {
        fuzz::MemoryFile input(file, fileSize);
        request.lookupPath = input.path();
        done = link::downloadToTerminal(ctx, request);
    }

    const auto texts = prompter.texts();
    KESTA_FUZZ_CHECK(!texts.empty());  // every end is told
    if (tooLong) {
        KESTA_FUZZ_CHECK(!done && port.writes.empty());
        return 0;
    }
    KESTA_FUZZ_CHECK(done == (texts.back() == link::kDownloadedCompletely));
    if (vanished) {
        KESTA_FUZZ_CHECK(!done);
        KESTA_FUZZ_CHECK(clock.tickMs() - vanishedAt < 1000);
    }

    // Walk the writes with the answers each one got.
    long next = -1;  // -1: the command word is due; else the frame due
    bool fullEnded = false;
    for (std::size_t i = 0; i < port.writes.size(); ++i) {
        const Bytes& w = port.writes[i];
        if (w == command) {
            next = isAck(answers[i]) ? 0 : -1;
            fullEnded = false;
            continue;
        }
        KESTA_FUZZ_CHECK(!fullEnded);  // "FULL" ends the attempt at once
        KESTA_FUZZ_CHECK(next >= 0 && next < static_cast<long>(frames.size()));
        KESTA_FUZZ_CHECK(w == frames[static_cast<std::size_t>(next)]);
        if (isAck(answers[i])) ++next;
        if (answers[i] == Full && !utility) fullEnded = true;
    }
    if (done) KESTA_FUZZ_CHECK(next == static_cast<long>(frames.size()));
    return 0;
}
