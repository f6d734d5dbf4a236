// The lookup page, driven through its controls.
#include <QCheckBox>
#include <QRadioButton>

#include "PageFixture.h"
#include "editor/LookupPage.h"

using namespace kesta;
using namespace kesta::editor;
using kesta::test::PageTest;

namespace {

// These tests build a LookupPage on the fixture's context, set its controls as a user would and
// read the outcome from the controls or, after apply(), from the template. The page shows one
// lookup file at a time, and nameList picks which. A file's delimiter code decides its mode: 0
// means fixed-length fields, any other code means delimited ones. Field numbers in control names
// start at 1, while the template's arrays start at 0.
class LookupPageTest : public PageTest {
protected:
    // Builds names such as "offset3" from the column and field number. The temporary string lives
    // until the call has finished, so its c_str() stays valid for the lookup.
    static QLineEdit* row(QWidget* page, const char* column, int field) {
        return edit(page, (column + std::to_string(field)).c_str());
    }
    static QAbstractButton* key(QWidget* page, int field) {
        return button(page, ("key" + std::to_string(field)).c_str());
    }
    static QString title(QWidget* page) { return find<QLabel>(page, "lengthTitle")->text(); }
};

}  // namespace

TEST_F(LookupPageTest, NewTemplateShowsFirstFileFixed) {
    LookupPage page(context);
    EXPECT_EQ(page.objectName(), "LOOKUPDLG");
    EXPECT_EQ(list(&page, "nameList")->currentText(), "1st lookup file");
    EXPECT_TRUE(button(&page, "fixedLengthRadio")->isChecked());
    EXPECT_EQ(edit(&page, "memberLengthEdit")->text(), "0");
    EXPECT_TRUE(edit(&page, "memberLengthEdit")->isEnabled());
    EXPECT_EQ(list(&page, "fieldCountList")->currentText(), " 0");
    // The leading blanks are part of the title and have to match exactly.
    EXPECT_EQ(title(&page), "   Length");
    EXPECT_FALSE(edit(&page, "asciiEdit")->isEnabled());
    EXPECT_EQ(edit(&page, "asciiEdit")->text(), "0");
    EXPECT_TRUE(button(&page, "uploadBox")->isChecked());
    EXPECT_EQ(list(&page, "noMatchList")->currentText(), "Continue");
    for (int f = 1; f <= 8; ++f) {
        EXPECT_FALSE(row(&page, "offset", f)->isEnabled());
        EXPECT_FALSE(row(&page, "length", f)->isEnabled());
        EXPECT_FALSE(key(&page, f)->isEnabled());
        EXPECT_EQ(row(&page, "offset", f)->text(), "1");
    }
    // Field 1 is shown as the key even with no fields defined and its button disabled.
    EXPECT_TRUE(key(&page, 1)->isChecked());
}

TEST_F(LookupPageTest, ThreeFieldsEnableThreeRows) {
    LookupPage page(context);
    // The list starts at 0, so entry 3 means three fields.
    list(&page, "fieldCountList")->setCurrentIndex(3);
    for (int f = 1; f <= 8; ++f) {
        EXPECT_EQ(row(&page, "offset", f)->isEnabled(), f <= 3) << f;
        EXPECT_EQ(row(&page, "length", f)->isEnabled(), f <= 3) << f;
        EXPECT_EQ(key(&page, f)->isEnabled(), f <= 3) << f;
    }
}

TEST_F(LookupPageTest, DelimiterModeAndComma) {
    LookupPage page(context);
    list(&page, "fieldCountList")->setCurrentIndex(3);
    button(&page, "delimiterRadio")->click();
    EXPECT_FALSE(edit(&page, "memberLengthEdit")->isEnabled());
    EXPECT_EQ(title(&page), "Max Length");
    EXPECT_TRUE(edit(&page, "asciiEdit")->isEnabled());
    EXPECT_EQ(edit(&page, "asciiEdit")->text(), "44");  // the comma, chosen with the mode
    // Offsets cannot be entered in this mode because apply works them out from the lengths. The
    // length column stays open and gives maximum lengths instead.
    for (int f = 1; f <= 8; ++f) EXPECT_FALSE(row(&page, "offset", f)->isEnabled()) << f;
    EXPECT_TRUE(row(&page, "length", 3)->isEnabled());
    replace(edit(&page, "asciiEdit"), "59");
    page.apply();
    EXPECT_EQ(store.data.extra.delimiter[0], 59);

    // Back to fixed length and again to delimiter: the code the edit still shows returns.
    button(&page, "fixedLengthRadio")->click();
    EXPECT_EQ(title(&page), "   Length");
    EXPECT_TRUE(row(&page, "offset", 2)->isEnabled());
    button(&page, "delimiterRadio")->click();
    // The comma is filled in only when the edit shows no code. Here it still showed 59, so
    // choosing the mode again keeps that.
    EXPECT_EQ(edit(&page, "asciiEdit")->text(), "59");
}

TEST_F(LookupPageTest, TypedCommaAndLayoutAfterOk) {
    LookupPage page(context);
    list(&page, "fieldCountList")->setCurrentIndex(3);
    button(&page, "delimiterRadio")->click();
    edit(&page, "asciiEdit")->clear();
    type(edit(&page, "asciiEdit"), "44");
    replace(row(&page, "length", 1), "10");
    replace(row(&page, "length", 2), "5");
    replace(row(&page, "length", 3), "20");
    key(&page, 2)->click();
    page.apply();
    const LookupDefinition& d = store.data.lookups[0];
    EXPECT_EQ(store.data.extra.delimiter[0], 44);
    // The three maximum lengths plus the two delimiters between them: 10 + 5 + 20 + 2 = 37.
    EXPECT_EQ(d.memberLength, 37);
    EXPECT_EQ(d.fieldOffset[0], 1);
    // Each field starts one delimiter after the end of the one before: 1 + 10 + 1 = 12, and then
    // 12 + 5 + 1 = 18.
    EXPECT_EQ(d.fieldOffset[1], 12);
    EXPECT_EQ(d.fieldOffset[2], 18);
    EXPECT_EQ(d.fieldCount, 3);
    // The key is stored counting from 0, so the button of field 2 gives 1.
    EXPECT_EQ(d.keyField, 1);
}

TEST_F(LookupPageTest, NumberEditLimitsAndLetters) {
    store.data.lookups[0].memberLength = 12;
    // A non-zero code puts the second file in delimiter mode, which enables its asciiEdit.
    store.data.extra.delimiter[1] = 59;
    LookupPage page(context);
    // The whole text has to arrive as one change. Typed digit by digit, 30 would be accepted
    // before 300 was refused, and the stored 12 would be lost.
    replace(edit(&page, "memberLengthEdit"), "300");  // above 250: not stored
    EXPECT_EQ(edit(&page, "memberLengthEdit")->text(), "300");
    replace(row(&page, "offset", 1), "x");
    EXPECT_EQ(row(&page, "offset", 1)->text(), "0");
    // 250 is the highest value accepted, so it is stored, unlike the 300 above.
    replace(row(&page, "length", 1), "250");
    // What was entered for the first file has to survive the switch, because apply() comes later
    // and writes both files.
    list(&page, "nameList")->setCurrentIndex(1);
    replace(edit(&page, "asciiEdit"), "300");  // above 255: not stored
    replace(edit(&page, "asciiEdit"), "abc");
    EXPECT_EQ(edit(&page, "asciiEdit")->text(), "0");
    replace(edit(&page, "asciiEdit"), "256");
    page.apply();
    EXPECT_EQ(store.data.lookups[0].memberLength, 12);
    EXPECT_EQ(store.data.lookups[0].fieldOffset[0], 0);
    EXPECT_EQ(store.data.lookups[0].fieldLength[0], 250);
    EXPECT_EQ(store.data.extra.delimiter[1], 0);  // the letters stored 0; 256 was refused
}

TEST_F(LookupPageTest, DelimiterAbove255KeepsTheCode) {
    store.data.extra.delimiter[0] = 59;
    LookupPage page(context);
    replace(edit(&page, "asciiEdit"), "300");
    page.apply();
    // With no letters entered in between, the refused 300 leaves the original code alone.
    EXPECT_EQ(store.data.extra.delimiter[0], 59);
}

TEST_F(LookupPageTest, EmptyNumberEditStoresZero) {
    store.data.lookups[1].memberLength = 12;
    LookupPage page(context);
    list(&page, "nameList")->setCurrentIndex(1);
    edit(&page, "memberLengthEdit")->clear();
    // An emptied edit stays empty on screen while 0 is stored. Letters, by contrast, make the edit
    // show "0".
    EXPECT_EQ(edit(&page, "memberLengthEdit")->text(), "");
    page.apply();
    EXPECT_EQ(store.data.lookups[1].memberLength, 0);
}

TEST_F(LookupPageTest, FixedFileAfterDelimitedOneTitlesLength) {
    store.data.extra.delimiter[0] = 44;
    LookupPage page(context);
    EXPECT_EQ(title(&page), "Max Length");
    EXPECT_TRUE(button(&page, "delimiterRadio")->isChecked());
    // The second file has no delimiter code, so the switch has to reset the title, the mode
    // buttons and asciiEdit left over from the delimited first file.
    list(&page, "nameList")->setCurrentIndex(1);
    EXPECT_EQ(title(&page), "   Length");
    EXPECT_TRUE(button(&page, "fixedLengthRadio")->isChecked());
    EXPECT_FALSE(edit(&page, "asciiEdit")->isEnabled());
}

TEST_F(LookupPageTest, PerFileSettings) {
    LookupPage page(context);
    list(&page, "nameList")->setCurrentIndex(2);
    button(&page, "uploadBox")->click();
    list(&page, "noMatchList")->setCurrentIndex(3);
    replace(edit(&page, "memberLengthEdit"), "40");
    list(&page, "fieldCountList")->setCurrentIndex(1);
    replace(row(&page, "offset", 1), "3");
    page.apply();
    EXPECT_EQ(store.data.extra.lookupUpload[2], 0);
    // The third file's box was cleared, and the first file keeps its own setting.
    EXPECT_EQ(store.data.extra.lookupUpload[0], 1);
    EXPECT_EQ(store.data.extra.noMatchAction[2], 3);
    EXPECT_EQ(store.data.lookups[2].memberLength, 40);
    EXPECT_EQ(store.data.lookups[2].fieldOffset[0], 3);  // fixed length: as entered
}

TEST_F(LookupPageTest, ApplyWritesItsBytesOnly) {
    // Fills the block with a non-zero pattern, so that a stray clearing to zero would show. It
    // also gives the files a delimiter code, so the page opens in delimiter mode.
    std::memset(&store.data.extra, 0x66, sizeof store.data.extra);
    LookupPage page(context);
    list(&page, "fieldCountList")->setCurrentIndex(1);
    // Taken after the list change, so the comparison covers what apply() writes and nothing
    // earlier.
    const std::string before = snapshot();
    page.apply();
    const std::string after = snapshot();
    const std::size_t lookups = offsetof(ApplicationTemplate, lookups);
    const std::size_t extra = offsetof(ApplicationTemplate, extra);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Skips the bytes the page may write: 57 from the start of the lookup definitions, and
        // below that bytes 2 to 10 of extra, both ends included. Any other difference stops the
        // test at the first byte found.
        if (i >= lookups && i < lookups + 57) continue;
        if (i >= extra + 2 && i <= extra + 10) continue;
        ASSERT_EQ(after[i], before[i]) << "template byte " << i;
    }
    // Without this check the test would also pass if apply() wrote nothing at all.
    EXPECT_EQ(store.data.lookups[0].fieldCount, 1);
}
