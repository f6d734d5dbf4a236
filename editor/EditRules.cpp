/*
 * Decides what an edit's text means: store a value, put other text into the edit, or do neither.
 * The number rules parse with readUnsigned and differ in how they treat empty, non-numeric and too
 * large input.
 */
#include "editor/EditRules.h"

#include <limits>

namespace kesta::editor {

std::optional<unsigned> readUnsigned(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return std::nullopt;
    unsigned value = 0;
    constexpr unsigned kMax = std::numeric_limits<unsigned>::max();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // The test runs before the multiplication, so the sum cannot wrap. Once at kMax, further
        // digits keep it there.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

TextOutcome limitedTextEdit(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return {std::nullopt, std::string(text)};
    std::string cut(text.substr(0, limit));
    return {cut, cut};
}

NumberOutcome formLengthEdit(std::string_view text, std::uint8_t dataType) {
    auto n = readUnsigned(text);
    if (!n && !text.empty()) return {"0", std::nullopt};
    const unsigned value = n.value_or(0);
    // An empty outcome neither stores nor replaces, so the last accepted length stays in force.
    if (value > kMaxInputLength) return {};
    return {std::nullopt, dataType == 9 ? 1u : value};  // 9: boolean, always one character
}

NumberOutcome delimiterValueEdit(std::string_view text) {
    auto n = readUnsigned(text);
    if (!n) return text.empty() ? NumberOutcome{} : NumberOutcome{"0", std::nullopt};
    if (*n > 255) return {};
    return {std::nullopt, *n};
}

NumberOutcome delimiterTextEdit(std::string_view text) {
    if (text.size() > 1) return {std::string(text.substr(0, 1)), std::nullopt};
    // The cast to unsigned char keeps codes above 127 positive where char is signed: byte 0xE9 is
    // stored as 233.
    return {std::nullopt, text.empty() ? 0u : static_cast<unsigned char>(text[0])};
}

std::string delimiterText(std::uint8_t code) {
    return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
}

NumberOutcome propertyNumberEdit(std::string_view text, PropertyNumberRule rule) {
    if (text.empty()) return {std::nullopt, 0u};
    auto n = readUnsigned(text);
    if (!n) return {std::string(rule.notNumberText), std::nullopt};
    return {std::nullopt, *n > 255 ? 255u : *n};
}

}  // namespace kesta::editor
