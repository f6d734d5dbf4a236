/*
 * Turns the times and ports a user types into a RecordQuery. lowerBound and upperBound share one
 * parser and differ only in the time of day it fills in; queryFromTexts trims its texts, sends the
 * times through them and splits the ports. Bounds come out through isoTime, whose zero-padded form
 * makes text order the same as time order.
 */
#include "store/RecordQuery.h"

#include <cctype>
#include <cstdio>

namespace kesta::store {
namespace {

// The length is tested first, so a caller may ask about a text that is too short and gets false
// instead of a read past its end.
bool digitsAt(std::string_view s, std::size_t at, std::size_t count) {
    if (at + count > s.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Checks nothing itself: the range must have passed digitsAt.
int number(std::string_view s, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// The date and time `when` names, with the parts it leaves out filled from `fill`
// (hour, minute, second).
Result<std::string> bound(std::string_view when, int fillHour, int fillMinute, int fillSecond) {
    const auto bad = [&] {
        return Status::failure("\"" + std::string(when) +
                               "\": give a date (2026-12-22) or a date and time "
                               "(2026-12-22T14:30 or \"2026-12-22 14:30:05\")");
    };
    // The size test stands before when[4] and when[7] are read, which keeps both inside the text.
    if (!digitsAt(when, 0, 4) || when.size() < 10 || when[4] != '-' || !digitsAt(when, 5, 2) ||
        when[7] != '-' || !digitsAt(when, 8, 2))
        return bad();
    const int year = number(when, 0, 4), month = number(when, 5, 2), day = number(when, 8, 2);
    int hour = fillHour, minute = fillMinute, second = fillSecond;
    // A time needs at least hour and minute: "2026-12-22T14" is refused, and the size test comes
    // before when[13] is read.
    if (when.size() > 10) {
        if ((when[10] != 'T' && when[10] != ' ') || !digitsAt(when, 11, 2) || when.size() < 16 ||
            when[13] != ':' || !digitsAt(when, 14, 2))
            return bad();
        hour = number(when, 11, 2);
        minute = number(when, 14, 2);
        // Seconds left out take the fill, so "2026-12-22T14:30" becomes 14:30:00 as a lower bound
        // and 14:30:59 as an upper one.
        second = fillSecond;
        if (when.size() > 16) {
            if (when.size() != 19 || when[16] != ':' || !digitsAt(when, 17, 2)) return bad();
            second = number(when, 17, 2);
        }
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return bad();
    return isoTime(year, month, day, hour, minute, second);
}

}  // namespace

std::string isoTime(int year, int month, int day, int hour, int minute, int second) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

Result<std::string> lowerBound(std::string_view when) {
    return bound(when, 0, 0, 0);
}

Result<std::string> upperBound(std::string_view when) {
    return bound(when, 23, 59, 59);
}

Result<RecordQuery> queryFromTexts(std::string_view since, std::string_view until,
                                   std::string_view ports) {
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    RecordQuery query;
    // The trimmed view replaces the parameter, so a text of blanks alone counts as empty and sets
    // no bound.
    if (since = trimmed(since); !since.empty()) {
        auto b = lowerBound(since);
        if (!b) return Status::failure("Since: " + b.reason());
        query.since = *b;
    }
    if (until = trimmed(until); !until.empty()) {
        auto b = upperBound(until);
        if (!b) return Status::failure("Until: " + b.reason());
        query.until = *b;
    }
    std::string port;
    // The added comma ends the last port. With "COM1, COM2" the first comma stores COM1, the blank
    // finds nothing collected, and the added comma stores COM2.
    for (char c : std::string(ports) + ",") {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!port.empty()) query.ports.push_back(port);
            port.clear();
        } else {
            port.push_back(c);
        }
    }
    return query;
}

}  // namespace kesta::store
