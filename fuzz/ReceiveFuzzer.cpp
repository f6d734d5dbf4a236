// The receive fed an arbitrary byte stream: whatever the "terminal" sends after the first
// "READ", in the order and at the times the input gives. Input: a flags byte (bit 0: the
// port vanishes after the stream instead of falling silent), then the stream, where 0xFF n
// is a pause of n × 20 ms and 0xFF 0xFF one byte 0xFF.
//
// What is checked: every record in the file is the data of a line the stream carried, with
// the sequence number and the sum the record format documents, in the stream's order and
// each line at most once (a line may lose its start to a time-out, never its end); the count
// reported is the count in the file; no file is left when nothing was received, and no temporary
// file ever; a vanished port ends the receive within a second.

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "link/DataReceive.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/ScriptedPrompter.h"

using namespace kesta;
using Bytes = std::vector<std::uint8_t>;

namespace {

const std::string& workFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kesta-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) fuzz::fail("mkdtemp");
        return pattern;
    }();
    return folder;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// A record line as the terminal frames it: sequence byte, data, the sum of both low byte
// first with 0x0D sent as 0x0E, CR (not included here).
Bytes recordLine(int sequence, const Bytes& record) {
    Bytes line{static_cast<std::uint8_t>(sequence)};
    line.insert(line.end(), record.begin(), record.end());
    unsigned sum = 0;
    for (std::uint8_t b : line) sum += b;
    auto noCr = [](unsigned b) { return static_cast<std::uint8_t>(b == 0x0D ? 0x0E : b); };
    line.push_back(noCr(sum & 0xFF));
    line.push_back(noCr((sum >> 8) & 0xFF));
    return line;
}

// Whether the receive can have kept `kept` of stream line `line`: the line from some byte
// on (a time-out starts a line afresh), at most its first 254 bytes from there.
bool keptFrom(const Bytes& line, const Bytes& kept) {
    for (std::size_t k = 0; k <= line.size(); ++k) {
        const std::size_t n = std::min<std::size_t>(254, line.size() - k);
        if (n == kept.size() &&
            std::equal(kept.begin(), kept.end(), line.begin() + static_cast<std::ptrdiff_t>(k)))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool vanishAtEnd = data[0] & 1;

    // The stream with its arrival times (ms after the first "READ").
    std::vector<std::pair<std::uint32_t, std::uint8_t>> stream;
    std::uint32_t at = 1;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF && i + 1 < size) {
            ++i;
            if (data[i] != 0xFF) {
                at += 20u * data[i];
                continue;
            }
        }
        stream.emplace_back(at, data[i]);
    }
    // The lines the stream carries, each up to its CR.
    std::vector<Bytes> lines;
    {
        Bytes line;
        for (const auto& [t, b] : stream) {
            if (b == 0x0D) {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(b);
            }
        }
    }
    // The first stream line from `from` on that `kept` can have come from, or lines.size().
    auto lineOf = [&](const Bytes& kept, std::size_t from) {
        for (std::size_t n = from; n < lines.size(); ++n)
            if (keptFrom(lines[n], kept)) return n;
        return lines.size();
    };

    link::VirtualClock clock;
    test::ScriptedPort port(clock);
    std::uint64_t vanishedAt = 0;
    bool started = false;
    port.onWrite = [&](const Bytes&) {
        if (started) return;
        started = true;
        for (const auto& [t, b] : stream) port.arrive(Bytes{b}, t);
        if (vanishAtEnd) {
            const std::uint32_t end = (stream.empty() ? 1 : stream.back().first) + 1;
            port.vanishAfter(end);
            vanishedAt = clock.tickMs() + end;
        }
    };
    link::PortState state;
    test::ScriptedPrompter prompter;
    fuzz::NoProgress progress;
    link::LinkContext ctx{port, state, clock, prompter, progress};

    const std::string& folder = workFolder();
    const std::string output = folder + "/received.TXT";
    link::ReceiveRequest request;
    request.target.device = "/dev/fuzz";
    request.outputPath = output;
    const link::ReceiveResult result = link::receiveFromTerminal(ctx, request);

    KESTA_FUZZ_CHECK(!prompter.texts().empty());  // every end is told
    if (vanishAtEnd && result.outcome == link::ReceiveOutcome::PortVanished)
        KESTA_FUZZ_CHECK(clock.tickMs() - vanishedAt < 1000);
    if (result.outcome == link::ReceiveOutcome::Completed) {
        KESTA_FUZZ_CHECK(lineOf(test::bytes("OVER"), 0) < lines.size());
    }

    // Records whose "ACK" may not have left are set aside beside the data file, never in it.
    if (result.unconfirmed > 0) {
        KESTA_FUZZ_CHECK(result.unconfirmedFile == output + ".unconfirmed");
        KESTA_FUZZ_CHECK(::unlink(result.unconfirmedFile.c_str()) == 0);
    }
    const auto entries = folderEntries(folder);
    if (result.records == 0) {
        KESTA_FUZZ_CHECK(entries.empty());
        return 0;
    }
    KESTA_FUZZ_CHECK(entries.size() == 1 && entries[0] == "received.TXT");
    std::ifstream in(output, std::ios::binary);
    const Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ::unlink(output.c_str());

    // Each record ends in CR LF and holds no CR of its own.
    int records = 0;
    std::size_t from = 0;
    std::size_t searchFrom = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] != 0x0D) continue;
        KESTA_FUZZ_CHECK(i + 1 < content.size() && content[i + 1] == 0x0A);
        const Bytes record(content.begin() + static_cast<std::ptrdiff_t>(from),
                           content.begin() + static_cast<std::ptrdiff_t>(i));
        const Bytes line = recordLine(records % 10, record);
        const std::size_t found = lineOf(line, searchFrom);
        KESTA_FUZZ_CHECK(found < lines.size());
        searchFrom = found + 1;
        ++records;
        from = i + 2;
        ++i;
    }
    KESTA_FUZZ_CHECK(from == content.size());
    KESTA_FUZZ_CHECK(records == result.records);
    return 0;
}
