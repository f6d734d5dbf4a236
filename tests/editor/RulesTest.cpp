// The widget-free rules of the menu, lookup, settings and barcode editors, checked against
// the documented bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/BarcodeRules.h"
#include "editor/LookupRules.h"
#include "editor/MenuRules.h"
#include "editor/NumberText.h"
#include "editor/SettingsRules.h"
#include "template/ApplicationTemplate.h"
#include "template/TemplateRules.h"

using namespace kesta;
using namespace kesta::editor;

namespace {

// The tests call the editors' rule functions without widgets and compare the resulting bytes, many
// of them starting from this fresh template. The usual path is to read stored bytes into a values
// struct or copy, change some members, write it back and check the neighbouring bytes too, so that
// a write outside the rule's own bits fails. A list value of -1 means that the stored bits match
// no entry, and writing it back leaves those bits as they are. Nothing changes in the template
// between the read and the write, so the order of these two calls matters.
ApplicationTemplate freshTemplate() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

}  // namespace

TEST(NumberText, ZeroRewriteAndStoredByte) {
    // Only text that is not a number needs the zero; "-1" counts as such because of its sign,
    // while an empty edit is left alone.
    EXPECT_TRUE(needsZero("a"));
    EXPECT_TRUE(needsZero("-1"));
    EXPECT_FALSE(needsZero(""));
    EXPECT_FALSE(needsZero("12"));
    EXPECT_FALSE(needsZero("99999999999999999999"));  // a number, only too large
    // Too large is stored as 255, empty or unreadable as 0, so no input wraps round.
    EXPECT_EQ(byteFromText("300"), 255);
    EXPECT_EQ(byteFromText("99999999999999999999"), 255);
    EXPECT_EQ(byteFromText(""), 0);
    EXPECT_EQ(byteFromText("x"), 0);
    EXPECT_EQ(byteFromText("255"), 255);
    std::uint8_t flag = 7;
    flipFlag(flag);
    // A flip turns any non-zero value into 0 and 0 into 1, so the old 7 does not come back.
    EXPECT_EQ(flag, 0);
    flipFlag(flag);
    EXPECT_EQ(flag, 1);
}

TEST(MenuRules, PassDownRule) {
    struct Case {
        bool separate;
        std::uint8_t saveCaption, saveSelected, passDownBefore;
        // The last two columns are the expected result: the value left in the record and whether
        // the box may be clicked.
        std::uint8_t passDownAfter;
        bool enabled;
    };
    const Case cases[] = {
        {false, 0, 0, 1, 0, false},  // nothing saved: kept at 0
        {false, 1, 0, 0, 0, true},   // enabled, still unticked
        {false, 0, 1, 1, 1, true},   // enabled, keeps its value
        {true, 0, 1, 0, 1, false},   // separate files: follows the save flags
        {true, 1, 1, 0, 1, false},  {true, 0, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        MenuRecord m{};
        m.saveCaption = c.saveCaption;
        m.saveSelectedItem = c.saveSelected;
        m.passDown = c.passDownBefore;
        // The call does both jobs: it corrects m.passDown in place and returns the enabled state.
        // With separate files the value follows the save flags, so {true, 0, 1, 0} gives 1 with
        // the box disabled.
        EXPECT_EQ(applyPassDownRule(m, c.separate), c.enabled);
        EXPECT_EQ(m.passDown, c.passDownAfter);
    }
}

TEST(MenuRules, ApplyWritesMenusAndByte11Only) {
    ApplicationTemplate t = freshTemplate();
    std::memset(&t.extra, 0x77, sizeof t.extra);
    // The copy is detached from the template, so the font set next reaches it only through
    // applyMenuPage().
    MenuCopy menus = copyMenus(t);
    menus[9].font = 1;
    applyMenuPage(t, menus, 1);
    EXPECT_EQ(t.menus[9].font, 1);
    const auto* e = reinterpret_cast<const std::uint8_t*>(&t.extra);
    // The block is read as raw bytes so that each of the other 13 can be seen to keep its fill.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(e[i], i == 11 ? 1 : 0x77) << "extra byte " << i;
}

TEST(LookupRules, NumberEditStep) {
    struct Case {
        const char* text;
        unsigned limit;
        // Empty means that the stored byte stays as it was, which is not the same as storing 0.
        std::optional<std::uint8_t> store;
        bool zero;
    };
    // Over the limit nothing is stored and the text stays: "251" against 250 keeps the old byte.
    // Empty text stores 0 without a rewrite, and "abc" stores 0 and is also replaced in the edit.
    const Case cases[] = {
        {"", 250, 0, false},     {"abc", 250, 0, true},   {"250", 250, 250, false},
        {"251", 250, {}, false}, {"300", 250, {}, false}, {"255", 255, 255, false},
        {"256", 255, {}, false}, {"44", 255, 44, false},
    };
    for (const Case& c : cases) {
        NumberEditStep s = lookupNumberEdit(c.text, c.limit);
        EXPECT_EQ(s.store, c.store) << c.text;
        EXPECT_EQ(s.replaceWithZero, c.zero) << c.text;
    }
}

TEST(LookupRules, RowsTitleAndDelimiterChoice) {
    for (int f = 0; f < 8; ++f) {
        // Rows below the field count are open. With a delimiter the offsets are closed for every
        // row, because applying the page works them out from the lengths.
        LookupRowEnable fixed = lookupRowEnable(f, 3, false);
        LookupRowEnable delim = lookupRowEnable(f, 3, true);
        EXPECT_EQ(fixed.offset, f < 3);
        EXPECT_EQ(fixed.length, f < 3);
        EXPECT_EQ(fixed.key, f < 3);
        EXPECT_FALSE(delim.offset);
        EXPECT_EQ(delim.length, f < 3);
    }
    EXPECT_EQ(lengthColumnTitle(false), "   Length");
    EXPECT_EQ(lengthColumnTitle(true), "Max Length");
    // A value that is no usable delimiter, whether 0, empty or beyond a byte, becomes 44; a usable
    // one such as 59 is kept.
    EXPECT_EQ(delimiterOnChoice("0"), 44);
    EXPECT_EQ(delimiterOnChoice(""), 44);
    EXPECT_EQ(delimiterOnChoice("300"), 44);
    EXPECT_EQ(delimiterOnChoice("59"), 59);
}

TEST(LookupRules, ApplyLaysOutDelimitedFilesAndWritesItsBytesOnly) {
    ApplicationTemplate t = freshTemplate();
    // This byte and separateDataFiles belong to other pages; with non-default values here, an
    // overwrite would show in the final comparison.
    t.extra.addReturnLineFeed = 0x55;
    t.extra.separateDataFiles = 1;
    LookupCopy c = copyLookups(t);
    c.defs[1].fieldCount = 3;
    c.defs[1].fieldLength[0] = 10;
    c.defs[1].fieldLength[1] = 5;
    c.defs[1].fieldLength[2] = 20;
    // A non-zero delimiter makes this file delimited. Its member length becomes 10 + 5 + 20 plus
    // two delimiters, 37, and each offset is the previous offset plus that field's length plus 1:
    // 1, 12, 18.
    c.delimiter[1] = 44;
    // The delimiter of this file stays 0, so nothing is calculated: even a key field of 5 with
    // only two fields is stored as given.
    c.defs[2] = {7, 2, 5, {3, 4, 9, 9, 9, 9, 9, 9}, {1, 2, 0, 0, 0, 0, 0, 0}};  // fixed: as typed
    c.noMatchAction[2] = 3;
    c.lookupUpload[0] = 0;
    applyLookupPage(t, c);

    EXPECT_EQ(t.lookups[1].memberLength, 37);
    EXPECT_EQ(t.lookups[1].fieldOffset[0], 1);
    EXPECT_EQ(t.lookups[1].fieldOffset[1], 12);
    EXPECT_EQ(t.lookups[1].fieldOffset[2], 18);
    EXPECT_EQ(t.lookups[2].memberLength, 7);
    EXPECT_EQ(t.lookups[2].keyField, 5);
    EXPECT_EQ(t.lookups[2].fieldOffset[0], 3);
    // Read in order: the marker, the line-feed byte, three delimiters, three upload flags, three
    // no-match actions, the separate-files byte and two more. Bytes 1 and 11 must still hold what
    // was set above.
    const std::uint8_t expected[14] = {0x40, 0x55, 0, 44, 0, 0, 1, 1, 0, 0, 3, 1, 0, 0};
    EXPECT_EQ(std::memcmp(&t.extra, expected, 14), 0);
}

TEST(SettingsRules, PasswordStoredWithoutTerminatorWhenFull) {
    ApplicationTemplate t = freshTemplate();
    // Filled with letters so that the NUL after "abc" must come from storePassword() and not from
    // a field that was already zero.
    std::memset(t.password, 'z', 10);
    storePassword(t, "abc");
    EXPECT_EQ(std::memcmp(t.password, "abc\0", 4), 0);
    // Ten characters fill the field completely, leaving no room for a NUL. Code that reads the
    // password must stop after ten bytes, since the marker follows directly.
    storePassword(t, "0123456789");
    EXPECT_EQ(std::memcmp(t.password, "0123456789", 10), 0);
    EXPECT_EQ(t.extra.marker, 0x40);  // the byte after the field is untouched
}

TEST(SettingsRules, WedgeByte4Packing) {
    ApplicationTemplate t = freshTemplate();
    WedgeValues v = readWedge(t);
    v.keyboardType = 26;  // "PS2-30"
    v.capitalLock = 1;    // Always locked
    v.digitsLayout = 2;   // Upper position
    v.lockType = 2;       // Shift-lock keyboard
    v.numericKeypad = false;
    v.interCharDelay = 255;
    v.transmissionTimeout = 9;
    v.addReturnLineFeed = false;
    writeWedge(t, v);
    EXPECT_EQ(t.barcode.bytes[3], 26);
    // Bit 6 for the capital lock choice (0x40), digits layout 2 shifted to bits 4..3 (0x10) and
    // lock type 2 shifted to bits 2..1 (0x04) add up to 0x54; bit 0 is the keypad, off here.
    EXPECT_EQ(t.barcode.bytes[4], 0x54);
    EXPECT_EQ(t.barcode.bytes[8], 255);
    EXPECT_EQ(t.barcode.bytes[23], 9);
    // This value is kept in the extra block and not among the barcode bytes, so writeWedge() needs
    // the whole template.
    EXPECT_EQ(t.extra.addReturnLineFeed, 0);

    v.capitalLock = 0;
    v.numericKeypad = true;
    writeWedge(t, v);
    EXPECT_EQ(t.barcode.bytes[4], 0x95);  // bit 7, digits 2, lock 2, keypad
}

TEST(SettingsRules, CapitalLockReadsOneChoiceAndWritesOneBit) {
    EXPECT_EQ(capitalLockChoice(0x00), 0);
    EXPECT_EQ(capitalLockChoice(0x80), 0);
    // Several of the three bits may be set. Bit 5 beats bit 7, bit 6 beats bit 5, and with none
    // set the choice is 0.
    EXPECT_EQ(capitalLockChoice(0x60), 1);  // bits 6 and 5: Always locked
    EXPECT_EQ(capitalLockChoice(0xA0), 2);
    ApplicationTemplate t = freshTemplate();
    t.barcode.bytes[4] = 0x60;
    // Reading and writing without a change still tidies the byte: the choice is written as a
    // single bit, so 0x60 becomes 0x40.
    writeWedge(t, readWedge(t));
    EXPECT_EQ(t.barcode.bytes[4], 0x40);
}

TEST(SettingsRules, ValuesWithoutEntryAreKept) {
    ApplicationTemplate t = freshTemplate();
    t.barcode.bytes[3] = 40;    // no such keyboard type
    // 0x1E is 3 in bits 4..3 and 3 in bits 2..1. Neither has an entry, so both read as -1 and
    // stay; no lock bit is set, which reads as choice 0 and is written as 0x80.
    t.barcode.bytes[4] = 0x1E;  // digits layout 3, lock type 3
    WedgeValues v = readWedge(t);
    EXPECT_EQ(v.keyboardType, -1);
    EXPECT_EQ(v.lockType, -1);
    EXPECT_EQ(v.digitsLayout, -1);
    writeWedge(t, v);
    EXPECT_EQ(t.barcode.bytes[3], 40);
    EXPECT_EQ(t.barcode.bytes[4], 0x9E);  // only the capital lock bit was added
}

TEST(BarcodeRules, PageApplyTouchesOnlyPageBits) {
    // Over zeros a bit set by mistake shows up, over ones a bit cleared by mistake, so both passes
    // are needed to prove the page's masks.
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
        BarcodeSettings b;
        std::memset(b.bytes, fill, sizeof b.bytes);
        BarcodePageValues v = readBarcodePage(b);
        v.scanMode = 4;
        v.readRedundancy = 2;
        v.readTimeout = 7;
        v.enabled.fill(false);
        v.enabled[0] = true;   // Code 39
        v.enabled[20] = true;  // Telepen
        // Chosen opposite to the fill, so the bit has to change in either pass.
        v.negative = fill == 0;
        applyBarcodePage(b, v);
        const std::uint8_t f = fill;
        // Byte 2 bits 3, 1, 0 and byte 11 bits 7..5, 1..0 are not the page's.
        const std::uint8_t expected[24] = {
            0x80, 0x00, static_cast<std::uint8_t>(0x04 | (f & 0x0B)),
            f,    f,    f,
            f,    f,    f,
            f,    f,    static_cast<std::uint8_t>((f & 0xE3) | 0x08 | (fill == 0 ? 0x10 : 0)),
            f,    f,    f,
            f,    f,    f,
            f,    f,    static_cast<std::uint8_t>(0x40 | (f & 0x0F)),
            7,    f,    f};
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(b.bytes[i], expected[i]) << "fill " << int(fill) << " byte " << i;
    }
}

TEST(BarcodeRules, ScanModeWithoutEntryKeepsItsNibble) {
    BarcodeSettings b{};
    b.bytes[20] = 0xC6;  // 12 has no entry in codes::kScanMode
    BarcodePageValues v = readBarcodePage(b);
    EXPECT_EQ(v.scanMode, -1);
    // The rest of the page is still written; only the -1 makes the upper half of byte 20 be
    // skipped.
    applyBarcodePage(b, v);
    EXPECT_EQ(b.bytes[20], 0xC6);
}

TEST(BarcodeRules, LabelsComeFromTheCodeLists) {
    EXPECT_EQ(symbologyLabel(kPageSymbologies[7]), "MSI");
    EXPECT_EQ(symbologyLabel(kPageSymbologies[20]), "Telepen");
    // A BitRef gives the byte first and then the bit, here byte 9, bit 2.
    EXPECT_EQ(optionLabel({9, 2}), "Convert to UK Plessey");
    EXPECT_EQ(optionLabel({11, 7}), "Convert to EAN13");
    // Each box of each check dialog takes its text from the code lists, so a bit without an entry
    // would leave a box with no label.
    for (const CheckDialogInfo& d : kCheckDialogs)
        for (BitRef r : d.boxes) EXPECT_FALSE(optionLabel(r).empty()) << d.resource;
}

TEST(BarcodeRules, LengthEdits) {
    // A number above 127 counts as 127 at once, but the text is not touched, so the value and the
    // edit can differ while the user types.
    EXPECT_EQ(upperLengthEdit("200").value, 127u);
    EXPECT_FALSE(upperLengthEdit("200").replaceText);  // shows what was typed
    EXPECT_EQ(upperLengthEdit("").value, 127u);
    EXPECT_FALSE(upperLengthEdit("").replaceText);
    EXPECT_EQ(upperLengthEdit("a").replaceText, "127");
    EXPECT_EQ(lowerLengthEdit("").value, 1u);
    EXPECT_EQ(lowerLengthEdit("-").replaceText, "1");
    // The lower length has no such cap while typing; finishLengths() brings it down to the upper
    // one later.
    EXPECT_EQ(lowerLengthEdit("300").value, 300u);
}

TEST(BarcodeRules, FinishLengths) {
    struct Case {
        unsigned upper, lower;
        int l1, l2;
    };
    // Both results are at least 1 and the second never exceeds the first: 10/20 gives 10/10, 10/0
    // gives 10/1, and 0/5 gives 1/1 because the upper 0 becomes 1 and the 5 is cut to it.
    const Case cases[] = {{127, 1, 127, 1}, {10, 20, 10, 10}, {10, 0, 10, 1},
                          {0, 0, 1, 1},     {0, 5, 1, 1},     {50, 50, 50, 50}};
    for (const Case& c : cases) {
        LengthPair p = finishLengths(c.upper, c.lower);
        EXPECT_EQ(p.length1, c.l1) << c.upper << "/" << c.lower;
        EXPECT_EQ(p.length2, c.l2) << c.upper << "/" << c.lower;
    }
}

TEST(BarcodeRules, LengthDialogWritesOnlyItsBits) {
    struct Case {
        int dialog;
        std::uint8_t expected[24];
    };
    // All bits set, then each dialog writes start/stop 0, both boxes off, fixed mode, 10/20.
    const Case cases[] = {
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
             0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0xF3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
             0xFF, 0xFF, 0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCF, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF,
             0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF,
             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        BarcodeSettings b;
        std::memset(b.bytes, 0xFF, sizeof b.bytes);
        const LengthDialogInfo& s = kLengthDialogs[c.dialog];
        LengthValues v = readLengthDialog(b, s);
        EXPECT_TRUE(v.maxMin);
        // From two equal 0xFF bytes the upper length reads 127 and the lower 255: bit 7 of the
        // first length byte is the max/min mode, leaving seven bits for the number, while the
        // second byte is used whole.
        EXPECT_EQ(v.upper, 127u);
        EXPECT_EQ(v.lower, 255u);
        // All members are set for each dialog, including those it does not have. The table expects
        // no change for those, such as byte 9 in the first three rows or byte 6 in the last.
        v.startStop = 0;
        v.msiVerify = 0;
        v.msiTransmit = 0;
        v.verify = v.transmit = v.maxMin = false;
        v.upper = 10;
        // Larger than the upper length on purpose: writing cuts it to 10, which is why the table
        // holds 0x0A twice.
        v.lower = 20;
        writeLengthDialog(b, s, v);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(b.bytes[i], c.expected[i]) << s.resource << " " << i;
    }
}

TEST(BarcodeRules, ListValueThreeKeptUntilChosen) {
    BarcodeSettings b{};
    b.bytes[6] = 0x03;  // Industrial 25 start/stop 3
    b.bytes[9] = 0xF0;  // MSI verify and transmit fields at 3
    LengthValues ind = readLengthDialog(b, kLengthDialogs[0]);
    EXPECT_EQ(ind.startStop, -1);
    // The lengths get real values while the start/stop choice stays at -1, as when a user presses
    // OK without touching that list.
    ind.upper = 5;
    ind.lower = 1;
    writeLengthDialog(b, kLengthDialogs[0], ind);
    EXPECT_EQ(b.bytes[6] & 0x03, 0x03);
    LengthValues msi = readLengthDialog(b, kLengthDialogs[3]);
    EXPECT_EQ(msi.msiVerify, -1);
    EXPECT_EQ(msi.msiTransmit, -1);
    writeLengthDialog(b, kLengthDialogs[3], msi);
    // Verify and transmit are two 2-bit fields in the upper half of the byte; both hold 3, read as
    // -1 and come back unchanged.
    EXPECT_EQ(b.bytes[9], 0xF0);
}

TEST(BarcodeRules, CodabarChoices) {
    BarcodeSettings b{};
    b.bytes[7] = 0xBF;  // pair 3 stored, bit 3 set, other bits all set
    // Bit 3 switches the option on and bits 5..4 hold the pair, so the choice is the pair plus 1:
    // 3 gives 4.
    EXPECT_EQ(codabarChoice(b), 4);
    setCodabarChoice(b, 0);  // "None"
    // "None" clears the pair along with bit 3, so 0xBF loses bits 5..3 and becomes 0x87. Choice 2
    // then adds pair 1 (0x10) and bit 3 (0x08), giving 0x9F.
    EXPECT_EQ(b.bytes[7], 0x87);
    EXPECT_EQ(codabarChoice(b), 0);
    setCodabarChoice(b, 2);  // "abcd / tn*e"
    EXPECT_EQ(b.bytes[7], 0x9F);
    b.bytes[7] = 0x30;  // a pair without bit 3 reads as "None"
    EXPECT_EQ(codabarChoice(b), 0);
}

TEST(BarcodeRules, LengthLabels) {
    // The same two length values serve both modes; the flag decides only how they are labelled, as
    // two fixed lengths or as a maximum and a minimum.
    EXPECT_EQ(lengthLabels(false).upper, "Fixed Length 1:");
    EXPECT_EQ(lengthLabels(false).lower, "Fixed Length 2:");
    EXPECT_EQ(lengthLabels(true).upper, "Max Length :");
    EXPECT_EQ(lengthLabels(true).lower, "Min Length :");
}
