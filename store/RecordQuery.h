#pragma once
// Which stored records a query selects. Times are local ISO 8601 texts, compared as text
// (they sort as time); both bounds are included.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "template/Result.h"

namespace kesta::store {

struct RecordQuery {
    std::string since;               // "2026-12-22T00:00:00"; empty: no lower bound
    std::string until;               // "2026-12-22T23:59:59"; empty: no upper bound
    std::vector<std::string> ports;  // any of these; empty: every port
    std::string host;                // empty: every host
    std::optional<std::int64_t> receiveId;
};

// A bound as typed: a date ("2026-12-22"), or a date and time ("2026-12-22T14:30",
// "2026-12-22 14:30:05"). A lower bound starts at the first second it names, an upper one
// ends at the last, so "--until 2026-12-22" takes the whole day.
Result<std::string> lowerBound(std::string_view when);
Result<std::string> upperBound(std::string_view when);

// The query of a form's three texts as typed: since, until (WHEN as above, empty for no
// bound) and ports separated by commas or blanks (empty for every port). The failure says
// which text is wrong and how to write it.
Result<RecordQuery> queryFromTexts(std::string_view since, std::string_view until,
                                   std::string_view ports);

// A local time as the store keeps it: "2026-12-22T14:30:05".
std::string isoTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace kesta::store
