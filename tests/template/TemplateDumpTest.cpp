// The field dump: paths, labels, quoting and the bounds of text slots.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "template/TemplateDump.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;

namespace {

// Turns the entry list into a map so that a test can look up a value by its path. A missing path
// yields an empty string, which differs from the quoted "" of an empty text, so a field that was
// left out still fails its comparison. A path that occurs twice keeps its last value here without
// notice, so uniqueness is tested on the raw entries instead.
std::map<std::string, std::string> dumpOf(const ApplicationTemplate& t, dump::Options o = {}) {
    std::map<std::string, std::string> m;
    for (const auto& e : dump::dumpTemplate(t, o)) m[e.path] = e.value;
    return m;
}

// The template is zeroed before New runs, because New keeps the COM settings and some barcode
// bits. Without the zeroing those would hold chance values and the expected texts would vary.
ApplicationTemplate startUp() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

}  // namespace

TEST(TemplateDump, NamesPlacesFromOneWithTheirLabels) {
    ApplicationTemplate t = startUp();
    // Array indexes start at 0 and dump paths at 1, so dataType[2] of forms[0] appears as
    // forms[1].lines[3].
    t.forms[0].dataType[2] = kTypeText;
    setSlotText(t.menus[1].caption, "Stock");
    // Menu targets are numbered behind the ten forms: menu 2 is stored as 10 + 2 = 12, while 10
    // itself still means form 10.
    t.menus[1].itemNext[3] = targetMenu(2);
    t.forms[9].lineLookup[7] = 19;
    t.lookups[2].fieldLength[7] = 12;
    t.extra.delimiter[0] = ';';
    t.extra.noMatchAction[2] = 3;
    t.barcode.bytes[3] = 26;
    // 0x54 is 0101 0100 in binary. Bits 6-5, bits 4-3 and bits 2-1 each hold 2, which gives the
    // three wedge labels below, and bit 0 is the numeric keypad, off.
    t.barcode.bytes[4] = 0x54;
    t.comSettings = {2, 3};

    auto m = dumpOf(t);
    EXPECT_EQ(m["forms[1].lines[3].dataType"], "1 (text)");
    EXPECT_EQ(m["menus[2].caption"], "\"Stock\"");
    EXPECT_EQ(m["menus[2].items[4].itemNext"], "12 (menu  2)");
    // Nothing was set here: New makes Next of a form lead to the form itself.
    EXPECT_EQ(m["forms[10].nextTarget"], "10 (form  10)");
    EXPECT_EQ(m["forms[10].lines[8].lineLookup"], "19 (+field 3)");
    EXPECT_EQ(m["forms[1].lines[1].maxLength"], "50");
    EXPECT_EQ(m["lookups[3].fields[8].fieldLength"], "12");
    EXPECT_EQ(m["extra.delimiter[1]"], "59 (';')");
    EXPECT_EQ(m["extra.noMatchAction[3]"], "3 (Show warning message & Insert)");
    EXPECT_EQ(m["extra.marker"], "64 ('@')");
    EXPECT_EQ(m["fieldDelimiters[1]"], "44 (',')");
    EXPECT_EQ(m["comSettings.portIndex"], "2 (COM3)");
    EXPECT_EQ(m["comSettings.speedIndex"], "3 (19200)");
    EXPECT_EQ(m["welcomePage.rows[1]"], "\"   DAVENTRIX   \"");
    EXPECT_EQ(m["miscMessages.rows[7]"], "\"Done           \"");
    EXPECT_EQ(m["systemSettings.fixedValue"], "50");
    EXPECT_EQ(m["systemSettings.securityChecks.setDateTime"], "0");
    // Keyboard wedge: PS2-30 is 26; 0x54 is "Always locked", "Upper position", "Shift-lock".
    EXPECT_EQ(m["barcode.keyboardType"], "26 (PS2-30)");
    EXPECT_EQ(m["barcode.capitalLock"], "2 (Always locked)");
    EXPECT_EQ(m["barcode.digitsLayout"], "2 (Upper position)");
    EXPECT_EQ(m["barcode.lockType"], "2 (Shift-lock keyboard)");
    EXPECT_EQ(m["barcode.numericKeypad"], "0");
}

TEST(TemplateDump, BarcodeFieldsOfANewTemplate) {
    auto m = dumpOf(startUp());
    // The raw barcode bytes are the exception to counting from one: they keep their index from 0
    // and are printed in hexadecimal.
    EXPECT_EQ(m["barcode.bytes[0]"], "0x9B");
    EXPECT_EQ(m["barcode.bytes[14]"], "0xFE");
    EXPECT_EQ(m["barcode.enable.code39"], "1");
    EXPECT_EQ(m["barcode.enable.matrix25"], "0");
    EXPECT_EQ(m["barcode.telepenFormat"], "0 (AIM Telepen)");
    EXPECT_EQ(m["barcode.code39.transmitChecksum"], "1");
    EXPECT_EQ(m["barcode.interleave25.startStop"], "1 (Interleave 25)");
    EXPECT_EQ(m["barcode.matrix25.startStop"], "2 (Matrix 25)");
    EXPECT_EQ(m["barcode.msi.checksumTransmission"], "1 (Transmitted)");
    EXPECT_EQ(m["barcode.interleave25.length1"], "126");
    EXPECT_EQ(m["barcode.industrial25.length1"], "127");
    EXPECT_EQ(m["barcode.msi.lengthMode"], "1 (Max / Min Length)");
    EXPECT_EQ(m["barcode.scanMode"], "6 (Laser)");
    EXPECT_EQ(m["barcode.readTimeout"], "3");
}

// A value normally appears as its number with the label in brackets. When the list has no label
// for it, the number stands alone, so an odd value from a file stays visible in the dump.
TEST(TemplateDump, ValueWithoutAListEntryIsShownAsItsNumber) {
    ApplicationTemplate t = startUp();
    t.forms[0].dataType[0] = 11;
    t.barcode.bytes[6] = 0x03;  // Industrial 25 start/stop 3: no such entry
    auto m = dumpOf(t);
    EXPECT_EQ(m["forms[1].lines[1].dataType"], "11");
    EXPECT_EQ(m["barcode.industrial25.startStop"], "3");
}

TEST(TemplateDump, TextsAreQuotedWithNonPrintingBytesEscaped) {
    EXPECT_EQ(dump::quoteText("Stock"), "\"Stock\"");
    // Quotes and backslashes get a backslash in front, so the closing quote of a dumped text
    // cannot be mistaken for a part of it.
    EXPECT_EQ(dump::quoteText("a\"b\\c"), "\"a\\\"b\\\\c\"");
    // The length is passed along with the text. Tab has no short form and becomes \x09 like other
    // control bytes. 0xE9 is negative where char is signed, so it also checks that exactly two hex
    // digits come out.
    EXPECT_EQ(dump::quoteText(std::string("\x01\t\x7F\xE9", 4)), "\"\\x01\\x09\\x7F\\xE9\"");
    EXPECT_EQ(dump::quoteText(""), "\"\"");
}

TEST(TemplateDump, SlotsAreNeverReadPastTheirWidth) {
    ApplicationTemplate t = startUp();
    std::memset(t.forms[0].prompt[0], 'P', 21);  // no terminator in the slot
    t.forms[0].inputSource[0] = 'X';             // the byte right behind it
    std::memcpy(t.forms[0].leadingCode[0], "ABCDEF", 6);
    // The six letters fill their slot without a terminator, and this is the next byte in memory. A
    // read that ran on would show ABCDEFY.
    t.forms[0].leadingCode[1][0] = 'Y';
    // This is the last of the four welcome rows, so whatever lies behind it belongs to the next
    // page.
    std::memset(t.welcomePage.row[3], 'W', 16);
    auto m = dumpOf(t);
    EXPECT_EQ(m["forms[1].lines[1].prompt"], "\"" + std::string(21, 'P') + "\"");
    EXPECT_EQ(m["forms[1].lines[1].leadingCode"], "\"ABCDEF\"");
    EXPECT_EQ(m["welcomePage.rows[4]"], "\"" + std::string(16, 'W') + "\"");
}

TEST(TemplateDump, PasswordIsHiddenUnlessAsked) {
    ApplicationTemplate t = startUp();
    // An empty password is shown as empty text even while hiding is on, so the dump tells "none
    // set" from "set but hidden".
    EXPECT_EQ(dumpOf(t)["password"], "\"\"");
    std::memcpy(t.password, "1234567890", 10);  // a full password has no terminator
    EXPECT_EQ(dumpOf(t)["password"], "(hidden, 10 characters)");
    EXPECT_EQ(dumpOf(t, {.showPassword = true})["password"], "\"1234567890\"");
}

TEST(TemplateDump, EveryPathIsUniqueAndEveryBlockIsCovered) {
    const auto entries = dump::dumpTemplate(startUp());
    std::set<std::string> paths;
    // insert() reports false in second when the path is already there, and the message then names
    // the duplicate.
    for (const auto& e : entries) EXPECT_TRUE(paths.insert(e.path).second) << e.path;
    // 10 forms of 7 + 8 x 22 + 2 fields, 10 menus of 4 + 10 x 2 + 6, 3 lookups of 3 + 8 x 2,
    // 97 page rows, 20 system settings, the password and 14 extra bytes.
    auto countPrefix = [&](const std::string& prefix) {
        int n = 0;
        // rfind with position 0 can match only at the start of the path, so this is a prefix test.
        // Its true or false is added as 1 or 0.
        for (const auto& p : paths) n += p.rfind(prefix, 0) == 0;
        return n;
    };
    // That makes 10 x 185 = 1850 form entries. A field added to the records or to the dump changes
    // these products, so they must be kept in step.
    EXPECT_EQ(countPrefix("forms["), 10 * (7 + 8 * 22 + 2));
    EXPECT_EQ(countPrefix("menus["), 10 * (4 + 10 * 2 + 6));
    EXPECT_EQ(countPrefix("lookups["), 3 * (3 + 8 * 2));
    EXPECT_EQ(countPrefix("systemSettings."), 20);
    EXPECT_EQ(countPrefix("extra."), 14);
    EXPECT_EQ(countPrefix("barcode.bytes["), 24);
    int rows = 0;
    for (const auto& p : pageTable()) rows += countPrefix(std::string(p.name) + ".rows[");
    EXPECT_EQ(rows, 97);
}

TEST(TemplateDump, PlacesAndIdentifiers) {
    // These helpers take numbers counted from one and print them unchanged, unlike the array
    // indexes used to fill the template above.
    EXPECT_EQ(dump::formLinePlace(1, 3), "forms[1].lines[3]");
    EXPECT_EQ(dump::menuItemPlace(2, 10), "menus[2].items[10]");
    EXPECT_EQ(dump::lookupFieldPlace(3, 1), "lookups[3].fields[1]");
    EXPECT_EQ(dump::pageRowPlace(PageId::RecordPrompt, 4), "recordPromptPage.rows[4]");
    // The first word becomes lower case as a whole (EAN13 gives ean13), later words keep their
    // capitals, and blanks, & and / drop out.
    EXPECT_EQ(dump::identifierOf("Code 39 Full ASCII"), "code39FullASCII");
    EXPECT_EQ(dump::identifierOf("EAN13  &  UPCA"), "ean13UPCA");
    EXPECT_EQ(dump::identifierOf("Transmit Start/Stop"), "transmitStartStop");
    // The value arrives already quoted, and formatEntry only joins it to the path.
    EXPECT_EQ(dump::formatEntry({"menus[2].caption", "\"Stock\""}), "menus[2].caption = \"Stock\"");
}
