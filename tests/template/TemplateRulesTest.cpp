// Defaults kept and set by New, and the derivations over forms, menus and lookup files,
// from the documented numbers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "template/BitField.h"
#include "template/PageTable.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;
using Bytes = std::vector<int>;

namespace {

// Copies n bytes, starting at any object, into a vector of int. As int they compare with plain
// number lists and are printed as numbers, not as characters. A start at one field may run on
// across the fields behind it, which some tests use, so n must stay within the record.
Bytes bytesOf(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    return {b, b + n};
}

// Zeroed memory first, then New, since New does not touch the COM settings or some barcode bits.
ApplicationTemplate startUp() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

}  // namespace

// ---- New ----

TEST(NewTemplate, KeepsTheBarcodeBitsOutsideItsMasks) {
    ApplicationTemplate t{};
    std::memset(t.barcode.bytes, 0xFF, 24);  // a loaded design with every bit on
    newTemplate(t);
    // A bit that New clears shows up as 0 among the ones: 0xF9 at index 2 means bits 1 and 2 were
    // cleared and the other six kept. Bytes 12 to 22 equal those of a design started from zeros,
    // so they are set as a whole, while byte 23 stays 0xFF.
    EXPECT_EQ(bytesOf(t.barcode.bytes, 24),
              (Bytes{0xFF, 0xFF, 0xF9, 0x00, 0x00, 0xFF, 0xF4, 0x87, 0x00, 0xDF, 0xFF, 0xFF,
                     0xFF, 0x01, 0xFE, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0x66, 0x03, 0x03, 0xFF}));
}

TEST(NewTemplate, ResetsEveryBitOfTheOperationTable) {
    ApplicationTemplate t = startUp();
    // Bytes 11 and 23 lie outside what New resets, so these two values must survive. The next two
    // changes fall inside its masks and must be undone.
    t.barcode.bytes[11] = 0x10;  // "Negative Barcode"
    t.barcode.bytes[23] = 9;     // wedge transmission time-out
    t.barcode.bytes[0] &= 0x7F;  // Code 39 off
    t.barcode.bytes[7] |= 0x08;  // Codabar start/stop on
    newTemplate(t);
    EXPECT_EQ(t.barcode.bytes[11], 0x10);
    EXPECT_EQ(t.barcode.bytes[23], 9);
    // Bit 7 is back on: 0x1B has become 0x9B.
    EXPECT_EQ(t.barcode.bytes[0], 0x9B);
    // Here a bit had to go off again: 0x88 has become 0x80.
    EXPECT_EQ(t.barcode.bytes[7], 0x80);
}

TEST(NewTemplate, KeepsComSettingsAndResetsEverythingElse) {
    ApplicationTemplate t{};
    // The filler differs from the defaults checked below, so a field that New forgot would fail
    // its check instead of passing as zero.
    std::memset(&t, 0x5A, sizeof t);  // whatever a loaded design held
    t.comSettings = {2, 3};           // COM3, 19200
    newTemplate(t);
    EXPECT_EQ(t.comSettings.portIndex, 2);
    EXPECT_EQ(t.comSettings.speedIndex, 3);
    EXPECT_EQ(t.startFrom, 0);
    EXPECT_EQ(bytesOf(t.fieldDelimiters, 2), (Bytes{',', 0}));
    for (int n = 1; n <= kFormCount; ++n) {
        const FormRecord& f = t.forms[n - 1];
        // A form's number is its index plus one, and Next starts out pointing to that same form.
        EXPECT_EQ(f.nextTarget, n);
        EXPECT_EQ(f.escTarget, 0);
        EXPECT_EQ(f.font, 0);
        for (int i = 0; i < kLineCount; ++i) {
            EXPECT_EQ(f.dataType[i], kTypeNil);
            EXPECT_EQ(f.prompt[i][0], '\0');
            EXPECT_EQ(f.inputSource[i], 2);
            EXPECT_EQ(f.minLength[i], 0);
            EXPECT_EQ(f.maxLength[i], 50);
            EXPECT_EQ(f.partialMaxLength[i], 20);
            EXPECT_EQ(f.autoEnter[i], 1);
            EXPECT_EQ(f.leadingCode[i][0], '\0');
            EXPECT_EQ(f.reserved[i], 0);
        }
        EXPECT_EQ(f.lastInputLine, 0);
        EXPECT_EQ(f.currentLine, 0);
    }
    for (const MenuRecord& m : t.menus) {
        EXPECT_EQ(m.font, 0);
        EXPECT_EQ(m.caption[0], '\0');
        for (const auto& name : m.itemName) EXPECT_EQ(name[0], '\0');
        // Starts at escTarget and runs on over the fields behind it to the end of the 250-byte
        // record.
        EXPECT_EQ(bytesOf(&m.escTarget, 17), Bytes(17, 0));  // bytes 233 to 249
    }
    for (const LookupDefinition& d : t.lookups) {
        EXPECT_EQ(bytesOf(&d, 3), (Bytes{0, 0, 0}));
        // Field offsets count from 1, so 1 and not 0 is the value for a field not yet laid out.
        EXPECT_EQ(bytesOf(d.fieldOffset, 8), Bytes(8, 1));
        EXPECT_EQ(bytesOf(d.fieldLength, 8), Bytes(8, 0));
    }
    EXPECT_EQ(bytesOf(t.password, 10), Bytes(10, 0));
    EXPECT_EQ(bytesOf(&t.extra, 14), (Bytes{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

// ---- Pages ----

TEST(PageTable, BlocksLieAtTheirFileOffsets) {
    const std::size_t fileOffsets[kPageCount] = {8604, 8668, 8732,  8900,  8964,  9028,
                                                 9092, 9156, 9324,  9492,  9660,  9765,
                                                 9849, 9933, 10017, 10185, 10249, 10354};
    std::size_t total = 0;
    for (int i = 0; i < kPageCount; ++i) {
        const PageInfo& p = pageTable()[static_cast<std::size_t>(i)];
        // The table's offsets count from the start of the template, and the listed ones from the
        // start of the file, which has the signature in front.
        EXPECT_EQ(p.offset + kSignatureSize, fileOffsets[i]) << p.name;
        total += static_cast<std::size_t>(p.rows * p.width);
    }
    // The blocks follow one another without a gap: 8604 + 1862 = 10466, where the system settings
    // begin.
    EXPECT_EQ(total, 1862u);
    const PageInfo& baud = pageInfo(PageId::BaudRate);
    EXPECT_EQ(baud.rows * baud.width, 105);
    // label() counts rows from one and defaults[] from zero. The two texts of a row may differ, so
    // neither can stand in for the other: here it is "program" against "Program".
    EXPECT_EQ(pageInfo(PageId::DownloadMenu).label(1), "Download new program");
    EXPECT_EQ(pageInfo(PageId::DownloadMenu).defaults[0], "Download new Program");
    // The label has underscores at the places where the stored row has blanks.
    EXPECT_EQ(pageInfo(PageId::RecordPrompt).label(4), " screen : __00 ms   ");
    EXPECT_EQ(pageInfo(PageId::RecordPrompt).defaults[3], " screen :   00 ms   ");
    EXPECT_EQ(pageInfo(PageId::RecordPrompt).label(3), " Prompt stay on the ");
}

TEST(PageTable, NewBaudRatePageIsFiveTwentyCharacterRows) {
    ApplicationTemplate t = startUp();
    // pageRow counts from one and returns the first row. The other rows are reached in steps of
    // 21, which holds only while they lie side by side.
    const char* block = pageRow(t, PageId::BaudRate, 1);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(std::string(block + r * 21), pageInfo(PageId::BaudRate).defaults[r]);
        EXPECT_EQ(block[r * 21 + 20], '\0');
    }
    EXPECT_EQ(std::string(block + 4 * 21), "Baud rate:  9600 bps");
}

TEST(TextSlot, StoresAsTypedAndKeepsTheRestOfTheSlot) {
    ApplicationTemplate t = startUp();
    char* row = pageRow(t, PageId::Welcome, 2);
    setSlotText(row, 16, "Hi");
    // Three bytes were written, "Hi" and its terminator. The rest of the old row stays behind
    // them, as the round trip of a file expects.
    EXPECT_EQ(std::string(row, 16), std::string("Hi\0pplication  \0", 16));

    // A 6-character leading code fills its slot and leaves the next slot and autoEnter.
    FormRecord& f = t.forms[0];
    // The last argument lets the text take the whole slot without a terminator. The seventh letter
    // is cut off.
    setSlotText(f.leadingCode[6], "ABCDEFG", true);
    setSlotText(f.leadingCode[7], "XYZUVW", true);
    // No terminator separates the two slots now, so this also shows that slotText stops at the
    // slot's width and does not return twelve letters.
    EXPECT_EQ(slotText(f.leadingCode[6]), "ABCDEF");
    EXPECT_EQ(slotText(f.leadingCode[7]), "XYZUVW");
    EXPECT_EQ(f.autoEnter[0], 1);
    // Without room for a full slot, the text is cut before the terminator.
    setSlotText(f.prompt[0], std::string(30, 'p'));
    // A slot of 21 bytes keeps one for the terminator, which leaves 20 letters.
    EXPECT_EQ(slotText(f.prompt[0]).size(), 20u);
    EXPECT_EQ(f.prompt[1][0], '\0');
}

TEST(BitField, WedgeByteFourFromItsFields) {
    std::uint8_t b4 = 0;
    // The arguments are the byte, the highest bit, the lowest bit and the value. 2 in bits 2-1
    // adds 4, 2 in bits 4-3 adds 16 and bit 6 adds 64, in all 84 or 0x54.
    setBits(b4, 2, 1, 2);  // lock type "Shift-lock keyboard"
    setBits(b4, 4, 3, 2);  // digits layout "Upper position"
    setBit(b4, 6, true);   // capital lock "Always locked"
    setBit(b4, 0, false);  // numeric keypad off
    EXPECT_EQ(b4, 0x54);
    EXPECT_EQ(getBits(b4, 4, 3), 2u);
}

// ---- Forms ----

TEST(FormRules, NormaliseClampsLengthsAndClearsUnusedFields) {
    ApplicationTemplate t = startUp();
    FormRecord& f = t.forms[2];
    // Both lengths are above the limit of 50 and both must come down to it.
    f.minLength[0] = 60;
    f.maxLength[0] = 70;
    // Fixed data keeps its prompt and loses its lookup, an extension line loses both, and the text
    // line further down keeps its lookup.
    f.dataType[1] = kTypeFixedData;
    setSlotText(f.prompt[1], "Fixed");
    f.lineLookup[1] = 19;
    f.dataType[2] = kTypeExtension;
    setSlotText(f.prompt[2], "gone");
    f.lineLookup[2] = 4;
    f.dataType[3] = kTypeText;
    f.lineLookup[3] = 4;
    // A minimum above the maximum is lowered to it: 30 becomes 20, and the maximum stays.
    f.minLength[3] = 30;
    f.maxLength[3] = 20;
    normaliseFormRecords(t);
    EXPECT_EQ(f.minLength[0], 50);
    EXPECT_EQ(f.maxLength[0], 50);
    EXPECT_EQ(slotText(f.prompt[1]), "Fixed");
    EXPECT_EQ(f.lineLookup[1], 0);
    EXPECT_EQ(slotText(f.prompt[2]), "");
    EXPECT_EQ(f.lineLookup[2], 0);
    EXPECT_EQ(f.lineLookup[3], 4);
    EXPECT_EQ(f.minLength[3], 20);
}

TEST(FormRules, NormaliseEmptiesLinesFiveToEightOfALargeFontForm) {
    ApplicationTemplate t = startUp();
    FormRecord& f = t.forms[0];
    f.font = 1;
    f.dataType[3] = kTypeText;
    f.dataType[5] = kTypeText;
    setSlotText(f.prompt[5], "Qty");
    f.lineLookup[5] = 2;
    normaliseFormRecords(t);
    EXPECT_EQ(f.dataType[3], kTypeText);
    EXPECT_EQ(f.dataType[5], kTypeNil);
    EXPECT_EQ(f.prompt[5][0], '\0');
    EXPECT_EQ(f.lineLookup[5], 0);
}

TEST(FormRules, LastInputLineCountsCountersAndIgnoresTheFont) {
    // Each row gives the first line types of a form and the number, counted from one, of the last
    // line that counts as input. 0 means there is none.
    struct Case {
        std::vector<std::uint8_t> types;
        std::uint8_t font;
        int expected;
    };
    const Case cases[] = {
        {{kTypeText, kTypePrompt, kTypeCounter, kTypeNil}, 0, 3},
        {{kTypePrompt, kTypeFixedData, kTypeLookup, kTypeExtension}, 0, 0},
        {{kTypeNil, kTypeNil, kTypeNil, kTypeNil, kTypeNil, kTypeNil, kTypeBoolean}, 1, 7},
        {{kTypeInteger, kTypeReal, kTypeLetter, kTypePrompt}, 0, 3},
    };
    for (const Case& c : cases) {
        ApplicationTemplate t = startUp();
        FormRecord& f = t.forms[4];
        f.font = c.font;
        for (std::size_t i = 0; i < c.types.size(); ++i) f.dataType[i] = c.types[i];
        // A value that no form can give, so an expected 0 has to be written by the function and
        // cannot be left over.
        f.lastInputLine = 99;
        deriveLastInputLine(t);
        EXPECT_EQ(f.lastInputLine, c.expected);
        EXPECT_EQ(t.forms[0].lastInputLine, 0);
    }
}

// An extension line takes what does not fit beside the prompt above it. The overflow is prompt
// length plus maxLength minus the row width, 20 characters or 15 in the large font: 5 + 40 - 20 =
// 25. Each further extension line takes another width off, as in 8 + 50 giving 38, 18 and then 0,
// because the result never goes below zero. The fourth extension line in a row is left alone, and
// so is one below fixed data or a prompt line.
TEST(FormRules, ExtensionLengthsTakeTheOverflowOfTheLineAbove) {
    struct Case {
        const char* name;
        std::uint8_t font;
        std::vector<std::uint8_t> types;
        std::string prompt;  // of line 1
        std::uint8_t maxLength;
        std::vector<int> expected;  // maxLength of lines 2.. afterwards
    };
    const std::uint8_t X = kTypeExtension;
    const Case cases[] = {
        {"example", 0, {kTypeText, X}, "12345", 40, {25}},
        {"chain", 0, {kTypeInteger, X, X, X}, "12345678", 50, {38, 18, 0}},
        {"fourthKeepsItsValue", 0, {kTypeText, X, X, X, X}, "", 50, {30, 10, 0, 50}},
        {"largeFont", 1, {kTypeText, X, X}, "abc", 40, {28, 13}},
        {"fitsBesideThePrompt", 0, {kTypeText, X}, "ab", 10, {0}},
        {"belowFixedData", 0, {kTypeFixedData, X}, "abc", 40, {50}},
        {"belowPrompt", 0, {kTypePrompt, X}, "abc", 40, {50}},
        {"promptWithoutTerminator", 0, {kTypeText, X}, std::string(21, 'p'), 10, {10}},
    };
    for (const Case& c : cases) {
        ApplicationTemplate t = startUp();
        FormRecord& f = t.forms[1];
        f.font = c.font;
        for (std::size_t i = 0; i < c.types.size(); ++i) f.dataType[i] = c.types[i];
        // A prompt of 21 letters fills the slot and gets no terminator. The rule then counts 20 of
        // them, so 20 + 10 - 20 gives 10 and not 11.
        std::memcpy(f.prompt[0], c.prompt.data(), std::min<std::size_t>(c.prompt.size(), 21));
        if (c.prompt.size() < 21) f.prompt[0][c.prompt.size()] = '\0';
        f.maxLength[0] = c.maxLength;
        computeExtensionLengths(t);
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(f.maxLength[k + 1], c.expected[k]) << c.name << " line " << k + 2;
    }
}

TEST(FormRules, ExtensionLineAsLineOneKeepsItsLengthAndLosesItsFlags) {
    ApplicationTemplate t = startUp();
    FormRecord& f = t.forms[0];
    f.dataType[0] = kTypeExtension;
    f.maxLength[0] = 33;
    f.lineLookup[0] = f.initialFlag[0] = f.prefixFlag[0] = f.suffixFlag[0] = 1;
    computeExtensionLengths(t);
    EXPECT_EQ(f.maxLength[0], 33);
    EXPECT_EQ(bytesOf(&f.lineLookup[0], 1), Bytes{0});
    EXPECT_EQ(f.initialFlag[0] + f.prefixFlag[0] + f.suffixFlag[0], 0);
}

// ---- Menus ----

TEST(FormRules, TypesThatTakeInputAndThatCountAsInputLines) {
    // The two questions differ for the counter alone: it takes no input but counts as an input
    // line. 11 and 255 are no known types and answer no to both.
    struct TypeCase {
        std::uint8_t type;
        bool input, counts;
    };
    const TypeCase cases[] = {
        {kTypeNil, false, false},    {kTypeText, true, true},     {kTypeInteger, true, true},
        {kTypeReal, true, true},     {kTypeLetter, true, true},   {kTypeFixedData, false, false},
        {kTypePrompt, false, false}, {kTypeLookup, false, false}, {kTypeExtension, false, false},
        {kTypeBoolean, true, true},  {kTypeCounter, false, true}, {11, false, false},
        {255, false, false},
    };
    for (const TypeCase& c : cases) {
        // The cast makes the message show the type as a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(takesInput(c.type), c.input) << int(c.type);
        EXPECT_EQ(countsAsInputLine(c.type), c.counts) << int(c.type);
    }
}

TEST(MenuRules, UtilityMenuHasEightRowsWhenLookupFileOneIsDefined) {
    ApplicationTemplate t{};
    EXPECT_EQ(utilityRowsFor(t), 7);
    // Lookup file 2 is complete now, but the extra row depends on file 1 alone.
    t.lookups[1].memberLength = 10;
    t.lookups[1].fieldCount = 1;
    EXPECT_EQ(utilityRowsFor(t), 7);
    t.lookups[0].memberLength = 10;
    t.lookups[0].fieldCount = 1;
    EXPECT_EQ(utilityRowsFor(t), 8);
}

// The count is the number of names with a visible character, not the position of the last one: a
// gap between two names still gives 2. Blanks and control characters do not count as visible. Only
// the first 20 characters are looked at, or 15 in the large font, so an x behind 16 blanks counts
// in the small font and not in the large one.
TEST(MenuRules, ItemCountCountsNamesWithAVisibleCharacter) {
    struct Case {
        const char* name;
        std::uint8_t font;
        std::vector<std::string> items;
        int expected;
    };
    const Case cases[] = {
        {"trailingBlankItem", 0, {"Stock", "Sales", "   "}, 2},
        {"largeFontLooksAtFifteen", 1, {std::string(16, ' ') + "x"}, 0},
        {"smallFontLooksAtTwenty", 0, {std::string(16, ' ') + "x"}, 1},
        {"gapCountsNotPositions", 0, {"Stock", "", "Sales"}, 2},
        {"controlCharactersOnly", 0, {"\t\x01 "}, 0},
        {"none", 0, {}, 0},
    };
    for (const Case& c : cases) {
        ApplicationTemplate t = startUp();
        MenuRecord& m = t.menus[3];
        m.font = c.font;
        for (std::size_t i = 0; i < c.items.size(); ++i) setSlotText(m.itemName[i], c.items[i]);
        deriveItemCount(t);
        EXPECT_EQ(m.itemCount, c.expected) << c.name;
    }
}

TEST(MenuRules, ItemNameIsNotReadPastItsSlot) {
    ApplicationTemplate t = startUp();
    MenuRecord& m = t.menus[0];
    std::memset(m.itemName[0], ' ', 21);  // no terminator: the next slot is not part of it
    setSlotText(m.itemName[1], "Next");
    // A scan running on into the next slot would find the N there, count the blank first item too
    // and return 2.
    EXPECT_EQ(countMenuItems(m), 1);
}

// ---- Lookup files ----

TEST(LookupRules, DelimitedLayout) {
    // Fields are separated by one delimiter. Lengths 10, 5 and 20 with two delimiters make 37; the
    // offsets are 1, then 1 + 10 + 1 = 12, then 12 + 5 + 1 = 18. Sums and offsets stop at 250, so
    // a second field behind one of 250 is placed at 250 and not at 252.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> lengths;
        int memberLength;
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {"threeFields", {10, 5, 20}, 37, {1, 12, 18}},
        {"oneField", {30}, 30, {1}},
        {"noFields", {}, 0, {}},
        {"sumBeyond250IsClamped", {100, 100, 100}, 250, {1, 102, 203}},
        {"offsetsClampedToo", {250, 250, 250}, 250, {1, 250, 250}},
    };
    for (const Case& c : cases) {
        LookupDefinition d{};
        // The 9 marks offsets the function does not write: those from fieldCount on must still be
        // 9 afterwards.
        std::fill(std::begin(d.fieldOffset), std::end(d.fieldOffset), 9);
        d.fieldCount = static_cast<std::uint8_t>(c.lengths.size());
        for (std::size_t k = 0; k < c.lengths.size(); ++k) d.fieldLength[k] = c.lengths[k];
        computeDelimitedLayout(d, ',');
        EXPECT_EQ(d.memberLength, c.memberLength) << c.name;
        for (std::size_t k = 0; k < 8; ++k)
            EXPECT_EQ(d.fieldOffset[k], k < c.offsets.size() ? c.offsets[k] : 9) << c.name << k;
    }
}

TEST(LookupRules, DefinedNeedsMemberLengthAndFields) {
    LookupDefinition d{};
    // Two fields with a member length of 0 do not yet make a defined lookup file.
    d.fieldCount = 2;
    EXPECT_FALSE(isLookupDefined(d));
    d.memberLength = 10;
    EXPECT_TRUE(isLookupDefined(d));
}
