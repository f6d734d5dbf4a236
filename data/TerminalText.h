#pragma once
// The characters of the terminal's screen and the conversions between them and the UTF-8
// or Latin-1 text of files made on a PC (latin1ToUtf8 is in DataFile.h). The terminal takes one
// byte per character and shows the printable part of Latin-1: 0x20-0x7E and 0xA0-0xFF. Control
// bytes (0x00-0x1F, 0x7F and 0x80-0x9F) show as nothing sensible.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesta::data {

inline bool terminalShows(std::uint8_t byte) {
    return (byte >= 0x20 && byte <= 0x7E) || byte >= 0xA0;
}

// The code point of the UTF-8 sequence at `pos`, advancing `pos` past it; nothing (with
// `pos` one byte on) for a byte that starts no well-formed sequence: overlong forms,
// surrogates and values above U+10FFFF are refused.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

bool isValidUtf8(std::string_view text);
// Whether `text` holds at least one well-formed UTF-8 sequence of more than one byte.
bool hasUtf8Sequence(std::string_view text);

void appendUtf8(std::string& out, char32_t c);

}  // namespace kesta::data
