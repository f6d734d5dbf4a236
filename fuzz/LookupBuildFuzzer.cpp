// A CSV file from outside, made into a lookup file by a definition that comes from the input
// too, and the result checked again. Input: a flags byte (bit 0 delimited, bit 1 a header
// row, bit 2 strict), the number of fields, the key field, the delimiter, one length per
// field, a gap byte, then the CSV.
//
// What is checked, from the rules of the lookup file rather than the builder's code: every
// member is one line ending CR LF of at most 253 bytes; a fixed-length member has exactly
// the member length; a delimited one has exactly the definition's fields, none longer than
// its maximum; every byte but the delimiter is one the terminal can show; and the check of the
// built file finds no error but the empty and repeated keys the build reported, as many as it did.

#include <algorithm>
#include <string>
#include <string_view>

#include "data/CsvReader.h"
#include "data/LookupBuild.h"
#include "data/LookupCheck.h"
#include "data/TerminalText.h"
#include "fuzz/FuzzSupport.h"

using namespace kesta;

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool isKeyFinding(std::string_view text) {
    return startsWith(text, "the key (field") || startsWith(text, "the key \"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::uint8_t flags = data[0];
    const int count = data[1] % 8 + 1;
    if (size < static_cast<std::size_t>(5 + count)) return 0;

    data::LookupFormat format;
    format.number = 1;
    format.keyField = data[2] % count;
    format.delimiter = (flags & 1) ? data[3] : 0;
    int offset = 1;
    for (int k = 0; k < count; ++k) {
        const int length = data[4 + k] % 40;
        format.fields.push_back({offset, length});
        offset += length + (format.delimiter ? 1 : 0);
    }
    const int gap = data[4 + count] % 4;
    format.memberLength = format.delimiter ? offset - 2 : offset - 1 + gap;
    const std::string_view csv(reinterpret_cast<const char*>(data) + 5 + count, size - 5 - count);

    auto table = data::readCsv(csv);
    if (!table) return 0;
    data::LookupBuildOptions options;
    options.header = flags & 2;
    options.strict = flags & 4;
    auto built = data::buildLookupFile(format, *table, options);
    if (!built) return 0;

    int members = 0;
    std::string_view rest = built->bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        KESTA_FUZZ_CHECK(end != std::string_view::npos);
        const std::string_view member = rest.substr(0, end);
        rest.remove_prefix(end + 2);
        ++members;
        KESTA_FUZZ_CHECK(member.size() <= 253);
        KESTA_FUZZ_CHECK(std::all_of(member.begin(), member.end(), [&](char c) {
            const auto b = static_cast<std::uint8_t>(c);
            return data::terminalShows(b) || (format.delimited() && b == format.delimiter);
        }));
        if (!format.delimited()) {
            KESTA_FUZZ_CHECK(member.size() == static_cast<std::size_t>(format.memberLength));
            continue;
        }
        std::size_t fields = 0, start = 0;
        while (true) {
            const std::size_t at = member.find(static_cast<char>(format.delimiter), start);
            const std::size_t length = (at == std::string_view::npos ? member.size() : at) - start;
            KESTA_FUZZ_CHECK(fields < format.fields.size());
            KESTA_FUZZ_CHECK(length <= static_cast<std::size_t>(format.fields[fields].length));
            ++fields;
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        KESTA_FUZZ_CHECK(fields == format.fields.size());
    }
    KESTA_FUZZ_CHECK(members == built->members);

    const long reported = std::count_if(built->findings.begin(), built->findings.end(),
                                        [](const auto& f) { return isKeyFinding(f.text); });
    long found = 0;
    for (const data::LookupFinding& f : data::checkLookupFile(built->bytes, &format)) {
        if (f.severity != check::Severity::Error) continue;
        KESTA_FUZZ_CHECK(isKeyFinding(f.text));
        ++found;
    }
    KESTA_FUZZ_CHECK(found == reported);
    return 0;
}
