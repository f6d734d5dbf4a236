#pragma once
// What the editor's edits store for a text, without any widget. Every page and dialog feeds
// the text of an edit (as template bytes, one per character) through one of these rules and
// does what the outcome says. An outcome that replaces the edit's text stores nothing itself:
// the widget puts the new text in, which runs the same rule again, exactly as if the user had
// typed it, and that second run stores.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

// Reads an unsigned decimal number: leading blanks, then digits only. Empty text and any
// other character make it "not a number". Numbers beyond the range of unsigned saturate, so
// they count as above every limit.
std::optional<unsigned> readUnsigned(std::string_view text);

// The outcome of one change of a number edit's text.
struct NumberOutcome {
    std::optional<std::string> replaceText;  // put this into the edit instead
    std::optional<unsigned> store;           // the value to store now, when there is one
};

// The outcome of one change of a text edit's text.
struct TextOutcome {
    std::optional<std::string> replaceText;  // the edit showed too much: it gets this back
    std::string store;                       // what the field holds now
};

// A text edit that keeps at most `limit` characters: a longer text is cut and shown cut
// (form prompts, page rows, leading codes).
TextOutcome limitedTextEdit(std::string_view text, std::size_t limit);

// Min and max length of a form line: text that is not a number becomes "0" (empty text
// stores 0); above 50 stores nothing; a boolean line stores 1 whatever was typed.
inline constexpr unsigned kMaxInputLength = kInputLengthLimit;
NumberOutcome formLengthEdit(std::string_view text, std::uint8_t dataType);

// A delimiter Value edit of the startup page: text that is not a number becomes "0", empty
// text does nothing, above 255 keeps the last accepted value.
NumberOutcome delimiterValueEdit(std::string_view text);

// A delimiter Text edit: more than one character is cut to the first; otherwise the code of
// the character is stored (0 for an empty edit).
NumberOutcome delimiterTextEdit(std::string_view text);
// What a Text edit shows for a delimiter code: one character, nothing for 0.
std::string delimiterText(std::uint8_t code);

// The number edits of the field properties dialogs. Text that is not a number is replaced by
// `notNumberText`; empty text stores 0; a number is stored, at most 255 since the fields are
// single bytes (a larger number would otherwise wrap around to a small one).
struct PropertyNumberRule {
    std::string_view notNumberText;
};
inline constexpr PropertyNumberRule kFixedLengthRule{"1"};
inline constexpr PropertyNumberRule kPartialStartRule{"1"};
inline constexpr PropertyNumberRule kPartialMaxLengthRule{"0"};
NumberOutcome propertyNumberEdit(std::string_view text, PropertyNumberRule rule);

}  // namespace kesta::editor
