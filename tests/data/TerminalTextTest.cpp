// The terminal's characters and the UTF-8 decoding that CSV files and checks go through.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/TerminalText.h"

using namespace kesta::data;

TEST(TerminalText, TheTerminalShowsPrintableLatin1Only) {
    struct Range {
        unsigned first, last;
        bool shown;
    };
    // The four ranges cover all 256 byte values without a gap, both ends included.
    const std::vector<Range> ranges = {
        {0x00, 0x1F, false}, {0x20, 0x7E, true}, {0x7F, 0x9F, false}, {0xA0, 0xFF, true}};
    // The counter is wider than a byte: an 8-bit one would wrap from 0xFF to 0 and the last range
    // would not end.
    for (const Range& r : ranges)
        for (unsigned b = r.first; b <= r.last; ++b)
            EXPECT_EQ(terminalShows(static_cast<std::uint8_t>(b)), r.shown) << b;
}

TEST(TerminalText, DecodesWellFormedUtf8AndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<char32_t> c;
        // Where pos ends up. A refused sequence moves it by one byte whatever its length, so
        // decoding can go on at the next byte.
        std::size_t advance;
    };
    // C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9. C0 AF would give 0x2F, a slash that fits in one
    // byte, so it is refused as overlong. The lead byte before "A" is a separate literal because
    // the hex escape would otherwise take the A as a digit.
    const std::vector<Case> cases = {
        {"ASCII", "A", U'A', 1},
        {"two bytes", "\xC3\xA9", U'\u00E9', 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"a lone continuation byte", "\x80", std::nullopt, 1},
        {"overlong slash", "\xC0\xAF", std::nullopt, 1},
        {"overlong three bytes", "\xE0\x80\xAF", std::nullopt, 1},
        {"a surrogate", "\xED\xA0\x80", std::nullopt, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
        {"cut short by the end", "\xE2\x82", std::nullopt, 1},
        {"a lead byte then ASCII",
         "\xC3"
         "A",
         std::nullopt, 1},
        {"Latin-1 e acute", "\xE9t\xE9", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(c.bytes, pos), c.c) << c.name;
        EXPECT_EQ(pos, c.advance) << c.name;
    }
}

TEST(TerminalText, EncodesWhatItDecodes) {
    // Includes the edges of the encoded lengths: U+07FF is the last two-byte character, U+0800 the
    // first of three bytes, U+10FFFF the last code point.
    for (char32_t c : {U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\u20AC', U'\uFFFD', U'\U0001F600',
                       U'\U0010FFFF'}) {
        std::string bytes;
        appendUtf8(bytes, c);
        std::size_t pos = 0;
        EXPECT_EQ(decodeUtf8(bytes, pos), c);
        EXPECT_EQ(pos, bytes.size());
    }
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_TRUE(hasUtf8Sequence("caf\xC3\xA9"));
    EXPECT_FALSE(hasUtf8Sequence("plain ASCII and \xE9"));
}
