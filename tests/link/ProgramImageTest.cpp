/*
 * Checks the 10500-byte image that buildProgramImage makes from an application template. The tests
 * start from newDesign(), change a few fields, build the image and compare slices of it at fixed
 * offsets through bytesAt and textAt. Many then look at the template again, because padding, upper
 * case and recoding belong to the image alone, while the clean-up of a large-font form is also
 * written back to the template. The sections follow each other without gaps, so a change in the
 * size of one moves all that come after it.
 */
#include "link/ProgramImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/PageTable.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"

using namespace kesta;
using kesta::link::buildProgramImage;
using kesta::link::ProgramImage;

namespace {

// Offsets of the image sections, as the terminal reads them.
constexpr std::size_t kMenusAt = 25;
// Ten menus of 250 bytes lie before the forms: 25 + 2500 = 2525. Ten forms of 601 bytes then lead
// to the lookups at 8535.
constexpr std::size_t kFormsAt = 2525;
// The settings take 20 bytes, up to the password at 10476, and the password's 10 bytes end at
// 10486.
constexpr std::size_t kSettingsAt = 10456;
constexpr std::size_t kPasswordAt = 10476;

ApplicationTemplate newDesign() {
    // Zeroed first, so a byte that newTemplate does not set still has a known value.
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// Returns int so that a failed comparison prints numbers instead of characters. There is no bounds
// check: at + n must lie within the image.
std::vector<int> bytesAt(const ProgramImage& image, std::size_t at, std::size_t n) {
    return {image.begin() + static_cast<std::ptrdiff_t>(at),
            image.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

std::vector<int> bytesOf(std::string_view s) {
    std::vector<int> v;
    // The cast keeps values above 127 positive where char is signed, so they match what bytesAt
    // returns.
    for (char c : s) v.push_back(static_cast<unsigned char>(c));
    return v;
}

std::string textAt(const ProgramImage& image, std::size_t at, std::size_t n) {
    // The explicit length keeps zero bytes in the string, so terminators can be compared along
    // with the text.
    return {reinterpret_cast<const char*>(image.data()) + at, n};
}

}  // namespace

TEST(ProgramImage, SectionsOfANewTemplateSitAtTheirOffsets) {
    ApplicationTemplate t = newDesign();
    const ProgramImage image = buildProgramImage(t);
    // An assertion, since the lines below index up to the last byte.
    ASSERT_EQ(image.size(), 10500u);

    EXPECT_EQ(image[0], 1);                                              // start item: form 1
    EXPECT_EQ(image[1], 0x9B);                                           // barcode byte 0
    EXPECT_EQ(image[24], 0x00);                                          // barcode byte 23
    EXPECT_EQ(image[kMenusAt + 247], 0);                                 // menu 1 itemCount
    EXPECT_EQ(image[kMenusAt + 9 * 250 + 233], 0);                       // menu 10 escTarget
    EXPECT_EQ(image[kFormsAt + 2], 1);                                   // form 1 nextTarget
    // A new form names itself as the next target: 1 for form 1 and 10 for form 10, which starts 9
    // * 601 bytes into the section.
    EXPECT_EQ(image[kFormsAt + 9 * 601 + 2], 10);                        // form 10 nextTarget
    EXPECT_EQ(image[kFormsAt + 9 * 601 + 583], 1);                       // form 10 line 1 autoEnter
    EXPECT_EQ(bytesAt(image, 8535, 4), (std::vector<int>{0, 0, 0, 1}));  // lookup 1
    EXPECT_EQ(bytesAt(image, 8592, 2), (std::vector<int>{',', 0}));      // delimiters
    // The stored zeros are sent as ones, byte 4 is the constant 50, and the check flag that begins
    // at byte 7 stays 0.
    EXPECT_EQ(bytesAt(image, kSettingsAt, 8), (std::vector<int>{1, 1, 1, 1, 50, 1, 1, 0}));
    EXPECT_EQ(bytesAt(image, kPasswordAt, 10), std::vector<int>(10, 0));
    EXPECT_EQ(bytesAt(image, 10486, 14),
              (std::vector<int>{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));

    // Each page starts with its first default row, right after the terminator of the page
    // before it.
    struct PageStart {
        std::size_t at;
        std::string_view firstRow;
    };
    // The distance between two starts is the number of rows times the slot width: 16 bytes for 15
    // characters and a zero, 21 for 20 and a zero. So 8594 to 8658 is 4 rows of 16, and 8722 to
    // 8890 is 8 rows of 21.
    const PageStart pages[] = {
        {8594, "   DAVENTRIX   "},       {8658, "1.Collect data "},
        {8722, "1. System Settings  "},  {8890, "Delete data:   "},
        {8954, "Are you sure?  "},       {9018, "Free RAM:      "},
        {9082, "Download:      "},       {9146, "  [SYSTEM SETTINGS] "},
        {9314, "Upload data via:    "},  {9482, "Download new Program"},
        {9650, "Baud rate:115200 bps"},  {9755, "Turn OFF backlight  "},
        {9839, "Erase data after    "},  {9923, " Turn ON  prompting "},
        {10007, "  [SYSTEM SETTINGS] "}, {10175, "Connecting...  "},
        {10239, "Data type is wrong! "}, {10344, "Downloading... "},
    };
    for (const PageStart& p : pages) {
        EXPECT_EQ(textAt(image, p.at, p.firstRow.size()), p.firstRow) << "page at " << p.at;
        EXPECT_EQ(image[p.at + p.firstRow.size()], 0) << "page at " << p.at;
        // For the first page, at 8594, this byte is the second delimiter, which is 0 in a new
        // template.
        EXPECT_EQ(image[p.at - 1], 0) << "byte before page at " << p.at;
    }
    // The seventh and last row of the last page; it ends at 10456, where the settings begin.
    EXPECT_EQ(textAt(image, 10344 + 6 * 16, 16), std::string("Done           ") + '\0');
}

TEST(ProgramImage, PageRowsAreFittedAndEveryStoredRowIsSent) {
    ApplicationTemplate t = newDesign();
    // Rows are counted from 1, so row 1 is at the start of the page and row 4 lies 48 bytes
    // further.
    setSlotText(pageRow(t, PageId::MainMenu, 1), 16, "Hi");
    // Copies the 15 letters without a terminator; the slot's 16th byte is left as it was.
    std::memcpy(pageRow(t, PageId::MainMenu, 4), "Fourth row text", 15);  // not shown by the editor
    std::memset(pageRow(t, PageId::Confirm, 1), 'X', 16);  // no terminator in the slot
    const ProgramImage image = buildProgramImage(t);

    EXPECT_EQ(textAt(image, 8658, 16), std::string("Hi             ") + '\0');
    EXPECT_EQ(textAt(image, 8658 + 48, 16), std::string("Fourth row text") + '\0');
    // Reads one byte into the next row: the 16th X has become a zero, and the '1' shows that the
    // following row has not moved.
    EXPECT_EQ(textAt(image, 8954, 17), std::string(15, 'X') + '\0' + '1');
    EXPECT_EQ(std::string(pageRow(t, PageId::MainMenu, 1)), "Hi");  // the template keeps its text
}

TEST(ProgramImage, StartItemIsForm1OrMenu1) {
    ApplicationTemplate t = newDesign();
    EXPECT_EQ(buildProgramImage(t)[0], 1);
    t.startFrom = 1;
    // Menus are numbered after the ten forms, so menu 1 is 11.
    EXPECT_EQ(buildProgramImage(t)[0], 11);
}

TEST(ProgramImage, LargeFontMenuIsPaddedToFifteenAndCounted) {
    ApplicationTemplate t = newDesign();
    // Index 2 is the third menu, which starts at 25 + 2 * 250 = 525.
    MenuRecord& m = t.menus[2];
    m.font = 1;
    m.captionOn = 1;
    setSlotText(m.caption, "ABCDEFGHIJKLMNOPQRST");  // 20 characters
    setSlotText(m.itemName[0], "Stock");
    const ProgramImage image = buildProgramImage(t);
    const std::size_t at = kMenusAt + 2 * 250;

    // A large-font row holds 15 characters, so the last five letters of the caption are cut off.
    EXPECT_EQ(textAt(image, at + 2, 16), std::string("ABCDEFGHIJKLMNO") + '\0');
    // The slots stay 21 bytes apart in the large font too: the caption is at 2, the first name at
    // 23 and the second at 44.
    EXPECT_EQ(textAt(image, at + 23, 16), std::string("Stock          ") + '\0');
    for (int item = 1; item < 10; ++item)
        EXPECT_EQ(textAt(image, at + 23 + 21 * item, 16), std::string(15, ' ') + '\0')
            << "item " << item + 1;
    // The count covers names that hold text in the template. The nine names filled with blanks for
    // the image do not raise it.
    EXPECT_EQ(image[at + 247], 1);

    // The template's menu is untouched.
    EXPECT_EQ(std::string(m.itemName[0]), "Stock");
    EXPECT_EQ(std::string(m.itemName[1]), "");
    EXPECT_EQ(std::string(m.caption), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(m.itemCount, 0);
}

TEST(ProgramImage, CaptionIsSentAsStoredWhenItIsOff) {
    ApplicationTemplate t = newDesign();
    setSlotText(t.menus[0].caption, "Cap");
    const ProgramImage image = buildProgramImage(t);
    // The zero directly after the three letters shows that no blanks were added, unlike the
    // caption in the test above.
    EXPECT_EQ(textAt(image, kMenusAt + 2, 4), std::string("Cap") + '\0');
}

TEST(ProgramImage, TwentyCharacterSmallFontItemIsSentWhole) {
    ApplicationTemplate t = newDesign();
    setSlotText(t.menus[0].itemName[0], "12345678901234567890");
    // Fills all 21 bytes of the slot, including the place of the terminator.
    std::memset(t.menus[0].itemName[1], 'Z', 21);  // a file's slot with no terminator
    const ProgramImage image = buildProgramImage(t);

    EXPECT_EQ(textAt(image, kMenusAt + 23, 21), std::string("12345678901234567890") + '\0');
    // The last Z gives way to a zero, so the name cannot run on into the next slot.
    EXPECT_EQ(textAt(image, kMenusAt + 44, 21), std::string(20, 'Z') + '\0');
    EXPECT_EQ(image[kMenusAt + 247], 2);
}

TEST(ProgramImage, CodeListsAreConvertedWhenTheirFlagIsOn) {
    struct Case {
        std::string_view text;
        std::vector<int> sent;  // the first bytes of the 10-byte slot in the image
    };
    // Numbers separated by blanks become one byte each, a run of blanks counts as one separator,
    // and a 0 is left out, so "0 65" is sent as 65 alone. Conversion stops at the first thing that
    // is no number or does not fit a byte, and the rest is sent as text: "7 300" gives the byte 7
    // and then " 300" with its blank.
    const Case cases[] = {
        {"13 10", {13, 10, 0}},
        {"2  3", {2, 3, 0}},
        {"0 65", {65, 0}},
        {"", {0}},
        {"AB", bytesOf(std::string("AB") + '\0')},
        {"300", bytesOf(std::string("300") + '\0')},
        {"7 300", {7, ' ', '3', '0', '0', 0}},
    };
    for (const Case& c : cases) {
        ApplicationTemplate t = newDesign();
        FormRecord& f = t.forms[1];
        // Prefix 3 and suffix 7 differ on purpose: a mix-up of the two lists or of their indexes
        // would show. With 10 bytes a slot they lie at 335 + 30 and 423 + 70.
        f.prefixFlag[3] = 1;
        setSlotText(f.prefixCode[3], c.text);
        f.suffixFlag[7] = 1;
        setSlotText(f.suffixCode[7], c.text);
        const ProgramImage image = buildProgramImage(t);
        const std::size_t form = kFormsAt + 601;
        EXPECT_EQ(bytesAt(image, form + 335 + 30, c.sent.size()), c.sent) << "prefix " << c.text;
        EXPECT_EQ(bytesAt(image, form + 423 + 70, c.sent.size()), c.sent) << "suffix " << c.text;
        EXPECT_EQ(slotText(f.prefixCode[3]), c.text);  // the template keeps the text
    }
}

TEST(ProgramImage, CodeListWithItsFlagOffIsSentAsText) {
    ApplicationTemplate t = newDesign();
    setSlotText(t.forms[0].prefixCode[0], "13 10");
    setSlotText(t.forms[0].suffixCode[0], "13 10");
    const ProgramImage image = buildProgramImage(t);
    // The same text as in the first case above, but the digits and the blank are sent as
    // characters.
    EXPECT_EQ(bytesAt(image, kFormsAt + 335, 6), bytesOf(std::string("13 10") + '\0'));
    EXPECT_EQ(bytesAt(image, kFormsAt + 423, 6), bytesOf(std::string("13 10") + '\0'));
}

TEST(ProgramImage, LargeFontFormIsCleanedInTheTemplateAndTheImage) {
    ApplicationTemplate t = newDesign();
    FormRecord& f = t.forms[4];
    f.font = 1;
    f.dataType[0] = kTypeText;
    f.dataType[5] = kTypeText;
    setSlotText(f.prompt[5], "Name:");
    f.lineLookup[5] = 3;
    // f refers into t, and this call changes the template itself; the checks on f below see the
    // result of the clean-up.
    const ProgramImage image = buildProgramImage(t);
    const std::size_t at = kFormsAt + 4 * 601;

    EXPECT_EQ(image[at + 15 + 5], kTypeNil);
    EXPECT_EQ(image[at + 23 + 21 * 5], 0);
    EXPECT_EQ(image[at + 7 + 5], 0);
    EXPECT_EQ(image[at + 599], 1);  // lastInputLine counts line 1, not the removed line 6
    EXPECT_EQ(f.dataType[5], kTypeNil);
    EXPECT_EQ(slotText(f.prompt[5]), "");
    EXPECT_EQ(f.lineLookup[5], 0);
    EXPECT_EQ(f.lastInputLine, 1);
}

TEST(ProgramImage, PasswordLettersAreSentInUpperCase) {
    ApplicationTemplate t = newDesign();
    setSlotText(t.password, "ab12cz", true);
    const ProgramImage image = buildProgramImage(t);
    // Digits stay as they are, and the unused end of the slot is sent as zeros.
    EXPECT_EQ(bytesAt(image, kPasswordAt, 10),
              (std::vector<int>{'A', 'B', '1', '2', 'C', 'Z', 0, 0, 0, 0}));
    EXPECT_EQ(slotText(t.password), "ab12cz");

    setSlotText(t.password, "abcdefghij", true);  // a full password has no terminator
    // The eleventh character is the first byte of the next section, 0x40 at 10486, so a full
    // password neither gets a terminator nor spills over.
    EXPECT_EQ(textAt(buildProgramImage(t), kPasswordAt, 11), "ABCDEFGHIJ\x40");
}

TEST(ProgramImage, SystemSettingsAreSentOneBasedWithByte4Fixed) {
    ApplicationTemplate t = newDesign();
    t.systemSettings.fixedValue = 7;
    // The first security check is sent as byte 8 and the last setting check as byte 19, the end of
    // the block. These flags go out unchanged, without the added 1.
    t.systemSettings.securityChecks[0] = 1;
    t.systemSettings.settingChecks[5] = 1;
    ProgramImage image = buildProgramImage(t);
    std::vector<int> expected = {1, 1, 1, 1, 50, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(bytesAt(image, kSettingsAt, 20), expected);

    SystemSettingsBlock& s = t.systemSettings;
    s.uploadPort = 3;
    s.downloadPort = 2;
    s.transmissionSpeed = 4;
    s.lcdBacklight = s.dataDeletion = s.recordPrompting = 1;
    image = buildProgramImage(t);
    // Each choice is sent one higher: upload port 3 as 4, download port 2 as 3, speed 4 as 5, and
    // the three switches as 2. The constant 50 stands between the backlight and the other two
    // switches.
    EXPECT_EQ(bytesAt(image, kSettingsAt, 7), (std::vector<int>{4, 3, 5, 2, 50, 2, 2}));
    EXPECT_EQ(t.systemSettings.fixedValue, 7);  // the template keeps what it holds
}

TEST(ProgramImage, KeyboardWedgeCodesAreRecoded) {
    struct Case {
        std::uint8_t keyboardType, byte4;
        int sentType, sentByte4;
    };
    // Byte 4 holds two 2-bit fields, in bits 1-2 and bits 3-4, and a field that is not zero is
    // sent one higher. In 0x54 both fields are 2 and become 3, which gives 0x5E; bit 6 is kept.
    // The keyboard type is sent one higher too, even when it is 0.
    const Case cases[] = {
        {27, 0x54, 28, 0x5E},  // Memorex Telex; Always locked, Upper position, Shift-lock
        {0, 0x10, 1, 0x18},    // digits layout 2 alone is sent as 3
        {26, 0x08, 27, 0x10},  // digits layout 1 is sent as 2
        {3, 0x03, 4, 0x05},    // numeric keypad kept, lock type 1 sent as 2
        {5, 0xE1, 6, 0xE1},    // zero fields stay zero; bit 0 and bits 5-7 unchanged
    };
    for (const Case& c : cases) {
        ApplicationTemplate t = newDesign();
        t.barcode.bytes[3] = c.keyboardType;
        t.barcode.bytes[4] = c.byte4;
        const ProgramImage image = buildProgramImage(t);
        // The barcode section starts at image byte 1, after the start item, hence the added 1.
        EXPECT_EQ(image[1 + 3], c.sentType) << int(c.keyboardType);
        // The cast makes the failure text show the byte as a hexadecimal number and not as a
        // character.
        EXPECT_EQ(image[1 + 4], c.sentByte4) << std::hex << int(c.byte4);
        EXPECT_EQ(t.barcode.bytes[4], c.byte4);
    }
}
