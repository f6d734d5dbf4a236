// The menu, lookup, barcode and settings pages inside the editor sheet.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "PageFixture.h"
#include "editor/EditorSheet.h"
#include "link/ProgramImage.h"

using namespace kesta;
using namespace kesta::editor;
using kesta::test::PageTest;

namespace {

class SheetPagesTest : public PageTest {
protected:
    // Shows tab `index` and returns its page, found by its resource name.
    static QWidget* show(EditorSheet& sheet, int index, const char* resource) {
        sheet.tabs()->setCurrentIndex(index);
        return find<QWidget>(&sheet, resource);
    }
    static void press(EditorSheet& sheet, const char* name) {
        find<QPushButton>(&sheet, name)->click();
    }
};

}  // namespace

TEST_F(SheetPagesTest, PagesSitInTheirTabs) {
    EditorSheet sheet(context);
    EXPECT_NE(show(sheet, 1, "MENUDLG"), nullptr);
    EXPECT_NE(show(sheet, 2, "LOOKUPDLG"), nullptr);
    EXPECT_NE(show(sheet, 3, "BARCODESETTINGDLG"), nullptr);
    EXPECT_NE(show(sheet, 4, "SETTINGSDLG"), nullptr);
}

TEST_F(SheetPagesTest, MenuByte11AndLookupPageInTheSameOk) {
    EditorSheet sheet(context);
    QWidget* menu = show(sheet, 1, "MENUDLG");
    button(menu, "separateFilesBox")->click();
    QWidget* lookup = show(sheet, 2, "LOOKUPDLG");
    list(lookup, "fieldCountList")->setCurrentIndex(3);
    button(lookup, "delimiterRadio")->click();
    replace(edit(lookup, "length1"), "10");
    replace(edit(lookup, "length2"), "5");
    replace(edit(lookup, "length3"), "20");
    press(sheet, "okButton");
    EXPECT_EQ(store.data.extra.separateDataFiles, 1);
    EXPECT_EQ(store.data.extra.delimiter[0], 44);
    EXPECT_EQ(store.data.lookups[0].memberLength, 37);
    EXPECT_EQ(store.data.lookups[0].fieldOffset[2], 18);
    EXPECT_EQ(store.data.extra.marker, 0x40);
    EXPECT_EQ(store.data.extra.addReturnLineFeed, 1);
    EXPECT_TRUE(store.modified);
}

// The parameter and wedge dialogs write at their own OK; the sheet's Cancel drops only what
// the pages hold, and leaves `modified` alone.
TEST_F(SheetPagesTest, DialogsKeptAfterTheSheetsCancel) {
    EditorSheet sheet(context);
    QWidget* barcode = show(sheet, 3, "BARCODESETTINGDLG");
    button(barcode, "enable_0_7")->click();  // Code 39 off: a page change
    onModal([&] { button(barcode, "params_CodabarDlg")->click(); },
            [&](QDialog* d) {
                button(d, "codabar2")->click();  // "abcd / tn*e"
                button(d, "okButton")->click();
            });
    QWidget* settings = show(sheet, 4, "SETTINGSDLG");
    type(edit(settings, "passwordEdit"), "1234");
    onModal([&] { button(settings, "wedgeButton")->click(); },
            [&](QDialog* d) {
                list(d, "keyboardTypeList")->setCurrentIndex(26);
                button(d, "okButton")->click();
            });
    press(sheet, "cancelButton");
    EXPECT_EQ(store.data.barcode.bytes[7], 0x98);  // bit 3 and pair 1 beside Matrix 25's 2
    EXPECT_EQ(store.data.barcode.bytes[3], 26);
    EXPECT_EQ(store.data.barcode.bytes[0], 0x9B);  // the page's own change was dropped
    EXPECT_EQ(store.data.password[0], 0);
    EXPECT_FALSE(store.modified);
}

TEST_F(SheetPagesTest, PagesNeverShownWriteNothing) {
    store.data.menus[0].passDown = 1;  // against the pass-down rule, which a shown page applies
    store.data.barcode.bytes[21] = 200;
    store.data.systemSettings.lcdBacklight = 7;
    EditorSheet sheet(context);
    press(sheet, "okButton");
    EXPECT_EQ(store.data.menus[0].passDown, 1);
    EXPECT_EQ(store.data.barcode.bytes[21], 200);
    EXPECT_EQ(store.data.systemSettings.lcdBacklight, 7);
}

// What the settings and barcode editors store reaches the program image recoded for the
// terminal: list positions 1-based, keyboard type + 1, byte 4's two list fields + 1, the
// password in upper case.
TEST_F(SheetPagesTest, SettingsAndBarcodeValuesReachTheImage) {
    EditorSheet sheet(context);
    QWidget* barcode = show(sheet, 3, "BARCODESETTINGDLG");
    list(barcode, "scanModeList")->setCurrentIndex(1);  // Continuous
    replace(edit(barcode, "timeoutEdit"), "300");
    QWidget* settings = show(sheet, 4, "SETTINGSDLG");
    type(edit(settings, "passwordEdit"), "abc1234567");
    list(settings, "transmissionSpeedList")->setCurrentIndex(4);  // 9600 bps
    button(settings, "securityCheck5")->click();                  // Download Program
    onModal([&] { button(settings, "wedgeButton")->click(); },
            [&](QDialog* d) {
                list(d, "keyboardTypeList")->setCurrentIndex(26);  // PS2-30
                button(d, "capitalLock1")->click();                // Always locked
                button(d, "digitsLayout2")->click();               // Upper position
                button(d, "lockType2")->click();                   // Shift-lock keyboard
                button(d, "okButton")->click();
            });
    press(sheet, "okButton");

    const link::ProgramImage image = link::buildProgramImage(store.data);
    const std::size_t barcodeAt = 1, settingsAt = 10456, passwordAt = 10476;
    EXPECT_EQ(image[barcodeAt + 3], 27);
    EXPECT_EQ(image[barcodeAt + 4], 0x5E);  // bit 6; digits 3 in bits 4..3; lock 3 in bits 2..1
    EXPECT_EQ(image[barcodeAt + 20], 0x16);
    EXPECT_EQ(image[barcodeAt + 21], 255);
    const std::uint8_t expectedSettings[20] = {1, 1, 5, 1, 50, 1, 1, 0, 0, 0,
                                               0, 0, 1, 0, 0,  0, 0, 0, 0, 0};
    EXPECT_EQ(bytes(&image[settingsAt], 20), bytes(expectedSettings, 20));
    EXPECT_EQ(bytes(&image[passwordAt], 10), "ABC1234567");
    EXPECT_EQ(bytes(store.data.password, 10), "abc1234567");  // the template keeps the case
}
