// The menu page, driven through its controls.
#include <QCheckBox>

#include "PageFixture.h"
#include "editor/LookupPage.h"
#include "editor/MenuPage.h"
#include "template/TextSlot.h"

using namespace kesta;
using namespace kesta::editor;
using kesta::test::PageTest;

namespace {

// The tests build a MenuPage over the fixture's sheet context, find its controls by object name,
// drive them as a user would and compare the fixture's store afterwards. Whatever a test needs in
// the template is written to store.data before the page is built, because the page shows what it
// finds then. One page edits ten menus: nameList picks the one shown, and edits to a menu survive
// switching to another. Nothing reaches store.data until apply(), which writes the edited menus
// together with the separate-files byte.
class MenuPageTest : public PageTest {
protected:
    QCheckBox* box(QWidget* page, const char* name) { return find<QCheckBox>(page, name); }
};

}  // namespace

TEST_F(MenuPageTest, NewTemplateShowsMenu1) {
    MenuPage page(context);
    EXPECT_EQ(page.objectName(), "MENUDLG");
    EXPECT_EQ(list(&page, "nameList")->currentText(), "menu  1");
    EXPECT_EQ(list(&page, "nameList")->count(), 10);
    EXPECT_EQ(list(&page, "fontList")->currentText(), "small");
    EXPECT_EQ(list(&page, "escList")->currentText(), "Main");
    EXPECT_EQ(list(&page, "escList")->count(), 21);
    // In the target lists position 0 is "Main" and position 10 + n is menu n, so menu 10 is at 20,
    // the last of 21 entries.
    EXPECT_EQ(list(&page, "escList")->itemText(20), "menu  10");
    EXPECT_FALSE(box(&page, "captionBox")->isChecked());
    EXPECT_FALSE(edit(&page, "captionEdit")->isEnabled());
    // Control names count from 1 while the record arrays count from 0: itemName1 edits
    // itemName[0].
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(edit(&page, ("itemName" + n).c_str())->text(), "");
        EXPECT_EQ(list(&page, ("itemNext" + n).c_str())->currentText(), "Main");
    }
    EXPECT_FALSE(box(&page, "saveCaptionBox")->isChecked());
    EXPECT_FALSE(box(&page, "saveSelectedItemBox")->isChecked());
    EXPECT_FALSE(box(&page, "passDownBox")->isChecked());
    EXPECT_FALSE(box(&page, "passDownBox")->isEnabled());
}

TEST_F(MenuPageTest, CaptionEditStandsBelowItsCheckBox) {
    MenuPage page(context);
    // Qt lays a page out when it is shown; before that the geometries read below would not be the
    // final ones.
    page.show();
    // geometry() is relative to the parent widget, so the two areas can be compared only while
    // both controls share a parent.
    const QRect boxArea = box(&page, "captionBox")->geometry();
    const QRect editArea = edit(&page, "captionEdit")->geometry();
    // QRect::bottom() is top + height - 1, the last pixel row inside the box, so an edit directly
    // under it starts at bottom() + 1.
    EXPECT_GE(editArea.top(), boxArea.bottom());
    // The edit starts left of the box's right edge, which rules out a place beside it.
    EXPECT_LT(editArea.left(), boxArea.right());
}

// With one common data file the user decides on passDownBox, but only while the caption or the
// selected item is saved.
TEST_F(MenuPageTest, PassDownWithoutSeparateFiles) {
    MenuPage page(context);
    QCheckBox* passDown = box(&page, "passDownBox");
    box(&page, "saveCaptionBox")->click();
    EXPECT_TRUE(passDown->isEnabled());
    EXPECT_FALSE(passDown->isChecked());
    passDown->click();
    EXPECT_TRUE(passDown->isChecked());
    box(&page, "saveCaptionBox")->click();  // nothing saved any more: off and disabled
    EXPECT_FALSE(passDown->isEnabled());
    EXPECT_FALSE(passDown->isChecked());
    page.apply();
    EXPECT_EQ(store.data.menus[0].saveCaption, 0);
    EXPECT_EQ(store.data.menus[0].passDown, 0);
    EXPECT_EQ(store.data.extra.separateDataFiles, 0);
}

// With separate data files the box is no longer the user's choice: it stays disabled and follows
// the two save boxes.
TEST_F(MenuPageTest, PassDownWithSeparateFiles) {
    MenuPage page(context);
    QCheckBox* passDown = box(&page, "passDownBox");
    box(&page, "separateFilesBox")->click();
    box(&page, "saveSelectedItemBox")->click();
    EXPECT_TRUE(passDown->isChecked());
    EXPECT_FALSE(passDown->isEnabled());
    // Another menu gets the rule when it is shown.
    list(&page, "nameList")->setCurrentIndex(3);
    // Menu 4 saves nothing yet, so the tick forced on menu 1 must not carry over to it.
    EXPECT_FALSE(passDown->isChecked());
    box(&page, "saveCaptionBox")->click();
    EXPECT_TRUE(passDown->isChecked());
    page.apply();
    // Menu 1 was last touched before the switch to menu 4, so its values here prove that one
    // apply() stores hidden menus too.
    EXPECT_EQ(store.data.menus[0].saveSelectedItem, 1);
    EXPECT_EQ(store.data.menus[0].passDown, 1);
    EXPECT_EQ(store.data.menus[3].saveCaption, 1);
    EXPECT_EQ(store.data.menus[3].passDown, 1);
    EXPECT_EQ(store.data.extra.separateDataFiles, 1);
}

// The caption limit stays at 20 characters on the large font, where item names are limited to 15.
TEST_F(MenuPageTest, CaptionCutTo20OnLargeFont) {
    MenuPage page(context);
    list(&page, "fontList")->setCurrentIndex(1);
    box(&page, "captionBox")->click();
    QLineEdit* caption = edit(&page, "captionEdit");
    // Checked on its own because QLineEdit::insert() changes a disabled edit as well; the typing
    // below would not notice.
    EXPECT_TRUE(caption->isEnabled());
    type(caption, "ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    EXPECT_EQ(caption->text(), "ABCDEFGHIJKLMNOPQRST");
    page.apply();
    EXPECT_EQ(store.data.menus[0].font, 1);
    EXPECT_EQ(store.data.menus[0].captionOn, 1);
    EXPECT_EQ(slotText(store.data.menus[0].caption), "ABCDEFGHIJKLMNOPQRST");
}

// Font 1 limits item names to 15 characters and font 0 to 20. The limit belongs to the menu on
// display, so it has to change along with nameList.
TEST_F(MenuPageTest, ItemNamesFollowTheShownMenusFont) {
    store.data.menus[0].font = 1;
    setSlotText(store.data.menus[0].itemName[1], "12345678901234567890");  // too long for large
    setSlotText(store.data.menus[1].itemName[0], "abcdefghijklmnopqrst");
    MenuPage page(context);
    EXPECT_EQ(edit(&page, "itemName2")->text(), "123456789012345");  // cut on display
    type(edit(&page, "itemName1"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(edit(&page, "itemName1")->text(), "ABCDEFGHIJKLMNO");
    // The 20-letter name of menu 2 must come through whole. If the limit of 15 from menu 1 were
    // still in force when the name is put into the edit, it would end at "o".
    list(&page, "nameList")->setCurrentIndex(1);  // a small-font menu after the large one
    EXPECT_EQ(edit(&page, "itemName1")->text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(edit(&page, "itemName2")->text(), "");
    page.apply();
    EXPECT_EQ(slotText(store.data.menus[0].itemName[0]), "ABCDEFGHIJKLMNO");
    // Nobody typed in this item: cutting it for display changed the page's value as well, and
    // apply() stores the short form.
    EXPECT_EQ(slotText(store.data.menus[0].itemName[1]), "123456789012345");
    EXPECT_EQ(slotText(store.data.menus[1].itemName[0]), "abcdefghijklmnopqrst");
}

TEST_F(MenuPageTest, NewFontLimitsItemNamesAtOnce) {
    MenuPage page(context);
    type(edit(&page, "itemName1"), "ABCDEFGHIJKLMNOPQRST");
    // Choosing the large font cuts the 20 letters already entered to 15 and also limits what is
    // typed from then on.
    list(&page, "fontList")->setCurrentIndex(1);
    EXPECT_EQ(edit(&page, "itemName1")->text(), "ABCDEFGHIJKLMNO");
    type(edit(&page, "itemName3"), "0123456789abcdefghij");
    EXPECT_EQ(edit(&page, "itemName3")->text(), "0123456789abcde");
    page.apply();
    EXPECT_EQ(slotText(store.data.menus[0].itemName[0]), "ABCDEFGHIJKLMNO");
}

TEST_F(MenuPageTest, ListsStoreTheirPosition) {
    MenuPage page(context);
    list(&page, "nameList")->setCurrentIndex(9);
    // A list position is the stored target: 12 is 10 + 2 and must equal targetMenu(2), while 3 in
    // an item's list equals targetForm(3).
    list(&page, "escList")->setCurrentIndex(12);   // "menu  2"
    list(&page, "itemNext4")->setCurrentIndex(3);  // "form  3"
    list(&page, "nameList")->setCurrentIndex(0);
    // Back on menu 1 the list shows that menu's own target; a leftover position 12 from menu 10
    // would be stored into the wrong record.
    EXPECT_EQ(list(&page, "escList")->currentText(), "Main");
    page.apply();
    EXPECT_EQ(store.data.menus[9].escTarget, targetMenu(2));
    EXPECT_EQ(store.data.menus[9].itemNext[3], targetForm(3));
    EXPECT_EQ(store.data.menus[0].escTarget, kTargetMain);
}

TEST_F(MenuPageTest, ApplyWritesMenusAndByte11Only) {
    // The fill makes a stray write to the extra bytes visible, as fresh values might happen to
    // equal what was written. Byte 11 is then set to 0 so that the click below turns it on.
    std::memset(&store.data.extra, 0x33, sizeof store.data.extra);
    store.data.extra.separateDataFiles = 0;
    MenuPage page(context);
    type(edit(&page, "itemName1"), "Stock");
    box(&page, "separateFilesBox")->click();
    // Taken after the edits and right before apply(), so the differences found are those made by
    // apply() itself.
    const std::string before = snapshot();
    page.apply();
    const std::string after = snapshot();
    const std::size_t menus = offsetof(ApplicationTemplate, menus);
    const std::size_t byte11 = offsetof(ApplicationTemplate, extra) + 11;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= menus && i < menus + sizeof store.data.menus) continue;
        if (i == byte11) continue;
        ASSERT_EQ(after[i], before[i]) << "template byte " << i;
    }
    EXPECT_EQ(store.data.extra.separateDataFiles, 1);
    EXPECT_EQ(slotText(store.data.menus[0].itemName[0]), "Stock");
}

TEST_F(MenuPageTest, PageNotAppliedChangesNothing) {
    const std::string before = snapshot();
    {
        // The inner block destroys the page before the comparison, so a write made while closing
        // would be caught as well.
        MenuPage page(context);
        type(edit(&page, "itemName1"), "Stock");
        box(&page, "separateFilesBox")->click();
    }
    EXPECT_EQ(snapshot(), before);
}

// The sheet applies the created pages in tab order: Menu, then Lookup. The Lookup page must
// not undo the Menu page's byte 11, nor the Menu page the Lookup page's bytes.
TEST_F(MenuPageTest, MenuByte11AndLookupPageInTheSameOk) {
    // Both pages are built before either is applied. A Lookup page that put back the extra block
    // as it was on opening would therefore reset byte 11 to 0.
    MenuPage menuPage(context);
    LookupPage lookupPage(context);
    box(&menuPage, "separateFilesBox")->click();
    list(&lookupPage, "fieldCountList")->setCurrentIndex(2);
    button(&lookupPage, "delimiterRadio")->click();
    menuPage.apply();
    lookupPage.apply();
    EXPECT_EQ(store.data.extra.separateDataFiles, 1);
    // No delimiter was typed: choosing the radio button alone supplies 44.
    EXPECT_EQ(store.data.extra.delimiter[0], 44);
    EXPECT_EQ(store.data.lookups[0].fieldCount, 2);
}
