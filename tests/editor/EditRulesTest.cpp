// What the edits store for a text: the number-edit rules and the cut of text edits.
#include <gtest/gtest.h>

#include "editor/EditRules.h"

namespace kesta::editor {
namespace {

TEST(ReadUnsigned, DigitsAfterLeadingBlanksOnly) {
    EXPECT_EQ(readUnsigned("0"), 0u);
    EXPECT_EQ(readUnsigned("  42"), 42u);
    EXPECT_EQ(readUnsigned(""), std::nullopt);
    EXPECT_EQ(readUnsigned("   "), std::nullopt);
    EXPECT_EQ(readUnsigned("12a"), std::nullopt);
    EXPECT_EQ(readUnsigned("-1"), std::nullopt);
    EXPECT_EQ(readUnsigned("4 2"), std::nullopt);
    EXPECT_EQ(readUnsigned("+5"), std::nullopt);
    // Too many digits for the type: still a number, and above every limit.
    EXPECT_EQ(readUnsigned("99999999999999999999"), 4294967295u);
}

struct LengthCase {
    const char* text;
    std::uint8_t dataType;
    std::optional<std::string> replace;
    std::optional<unsigned> store;
};

TEST(FormLengthEdit, Rules) {
    const LengthCase cases[] = {
        {"12", 1, std::nullopt, 12u},
        {"50", 2, std::nullopt, 50u},
        {"51", 2, std::nullopt, std::nullopt},  // above 50: not stored
        {"70", 1, std::nullopt, std::nullopt},
        {"abc", 1, "0", std::nullopt},  // becomes "0", which then stores 0
        {"", 1, std::nullopt, 0u},      // empty stores 0, the text stays empty
        {"7", 9, std::nullopt, 1u},     // boolean: always 1
        {"0", 9, std::nullopt, 1u},
        {"", 9, std::nullopt, 1u},
        {"70", 9, std::nullopt, std::nullopt},
        {"x", 9, "0", std::nullopt},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.dataType));
        const NumberOutcome out = formLengthEdit(c.text, c.dataType);
        EXPECT_EQ(out.replaceText, c.replace);
        EXPECT_EQ(out.store, c.store);
    }
}

TEST(DelimiterEdits, ValueRules) {
    EXPECT_EQ(delimiterValueEdit("59").store, 59u);
    EXPECT_EQ(delimiterValueEdit("255").store, 255u);
    EXPECT_EQ(delimiterValueEdit("300").store, std::nullopt);
    EXPECT_EQ(delimiterValueEdit("300").replaceText, std::nullopt);
    const NumberOutcome empty = delimiterValueEdit("");
    EXPECT_FALSE(empty.store || empty.replaceText);
    EXPECT_EQ(delimiterValueEdit("x").replaceText, "0");
}

TEST(DelimiterEdits, TextRules) {
    EXPECT_EQ(delimiterTextEdit("A").store, 65u);
    EXPECT_EQ(delimiterTextEdit("").store, 0u);
    EXPECT_EQ(delimiterTextEdit("AB").replaceText, "A");
    EXPECT_EQ(delimiterTextEdit("AB").store, std::nullopt);
    EXPECT_EQ(delimiterTextEdit("\xE9").store, 0xE9u);  // a byte above 127 is its own code
    EXPECT_EQ(delimiterText(0), "");
    EXPECT_EQ(delimiterText(59), ";");
}

TEST(PropertyNumberEdit, TheThreeRules) {
    EXPECT_EQ(propertyNumberEdit("x", kFixedLengthRule).replaceText, "1");
    EXPECT_EQ(propertyNumberEdit("x", kPartialStartRule).replaceText, "1");
    EXPECT_EQ(propertyNumberEdit("x", kPartialMaxLengthRule).replaceText, "0");
    for (PropertyNumberRule rule : {kFixedLengthRule, kPartialStartRule, kPartialMaxLengthRule}) {
        EXPECT_EQ(propertyNumberEdit("", rule).store, 0u);
        EXPECT_EQ(propertyNumberEdit("80", rule).store, 80u);
        // A byte field: larger numbers are held at 255 instead of wrapping (300 would be 44).
        EXPECT_EQ(propertyNumberEdit("300", rule).store, 255u);
    }
}

TEST(LimitedTextEdit, CutsOnlyWhenLonger) {
    EXPECT_EQ(limitedTextEdit("abc", 3).replaceText, std::nullopt);
    EXPECT_EQ(limitedTextEdit("abc", 3).store, "abc");
    const TextOutcome cut = limitedTextEdit("abcdefg", 6);
    EXPECT_EQ(cut.replaceText, "abcdef");
    EXPECT_EQ(cut.store, "abcdef");
    EXPECT_EQ(limitedTextEdit("", 6).store, "");
}

}  // namespace
}  // namespace kesta::editor
