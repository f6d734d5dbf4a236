// The settings page and the keyboard wedge dialog, driven through their controls.
#include <QCheckBox>
#include <QRadioButton>

#include "PageFixture.h"
#include "editor/KeyboardWedgeDialog.h"
#include "editor/SettingsPage.h"
#include "tests/support/ShownText.h"

using namespace kesta;
using namespace kesta::editor;
using kesta::test::PageTest;

namespace {

class SettingsPageTest : public PageTest {
protected:
    // The five wedge places: barcode bytes 3, 4, 8, 23 and extra byte 1.
    std::string wedgePlaces() const {
        const auto& b = store.data.barcode.bytes;
        // The braces list the characters one by one, so zero bytes count like the others and the
        // string is five long whatever the bytes hold.
        return {static_cast<char>(b[3]), static_cast<char>(b[4]), static_cast<char>(b[8]),
                static_cast<char>(b[23]), static_cast<char>(store.data.extra.addReturnLineFeed)};
    }
};

}  // namespace

TEST_F(SettingsPageTest, PasswordCutTo10AndStoredWithoutTerminator) {
    SettingsPage page(context);
    EXPECT_EQ(page.objectName(), "SETTINGSDLG");
    QLineEdit* password = edit(&page, "passwordEdit");
    type(password, "12345678901");
    EXPECT_EQ(password->text(), "1234567890");
    page.apply();
    // Ten characters fill the field and leave no room for a NUL, so it has to be read by length
    // and not as a C string.
    EXPECT_EQ(bytes(store.data.password, 10), "1234567890");
    EXPECT_EQ(store.data.extra.marker, 0x40);
}

TEST_F(SettingsPageTest, ShortPasswordGetsATerminator) {
    std::memcpy(store.data.password, "9999999999", 10);
    SettingsPage page(context);
    EXPECT_EQ(edit(&page, "passwordEdit")->text(), "9999999999");
    replace(edit(&page, "passwordEdit"), "abc");
    page.apply();
    // The length 4 is needed on the expected side: without it the string would end before the NUL,
    // and the terminator would go unchecked.
    EXPECT_EQ(bytes(store.data.password, 4), std::string("abc\0", 4));
}

TEST_F(SettingsPageTest, ChecksAndListsStoreTheirBytes) {
    SettingsPage page(context);
    QAbstractButton* downloadProgram = button(&page, "securityCheck5");
    EXPECT_EQ(downloadProgram->text(), "Download Program");
    // Qt button texts write a printed ampersand as "&&", so this caption is compared as the user
    // sees it.
    EXPECT_EQ(test::shownText(button(&page, "securityCheck4")), "Set Date & Time");
    downloadProgram->click();
    button(&page, "settingCheck6")->click();
    EXPECT_EQ(list(&page, "transmissionSpeedList")->itemText(4), "9600 bps");
    list(&page, "transmissionSpeedList")->setCurrentIndex(4);
    list(&page, "uploadPortList")->setCurrentIndex(3);  // "Keyboard Wedge"
    list(&page, "recordPromptingList")->setCurrentIndex(1);
    page.apply();
    // The lists store their positions counted from 0: port 3 is the first byte and speed 4 the
    // third. The 50 comes from no control used here. Comparing all 20 bytes also shows a write to
    // a wrong place.
    const std::uint8_t expected[20] = {3, 0, 4, 0, 50, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(bytes(&store.data.systemSettings, 20), bytes(expected, 20));
}

TEST_F(SettingsPageTest, CheckBoxOnStoredNonZeroByteFlipsToZero) {
    store.data.systemSettings.securityChecks[0] = 7;
    SettingsPage page(context);
    EXPECT_TRUE(button(&page, "securityCheck1")->isChecked());
    // The stored 7 shows as a tick, and clearing the tick stores plain 0. Toggling only the lowest
    // bit would leave 6.
    button(&page, "securityCheck1")->click();
    page.apply();
    EXPECT_EQ(store.data.systemSettings.securityChecks[0], 0);
}

TEST_F(SettingsPageTest, PageNotAppliedChangesNothing) {
    const std::string before = snapshot();
    {
        SettingsPage page(context);
        type(edit(&page, "passwordEdit"), "123");
        button(&page, "securityCheck2")->click();
    }
    // The page has been destroyed without apply. The whole template is compared, so a write made
    // by a control's signal or by the destructor would show too.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SettingsPageTest, WedgeDialogLetterAnd300) {
    KeyboardWedgeDialog dialog(store.data);
    EXPECT_EQ(dialog.objectName(), "KeyboardWedgeDlg");
    EXPECT_EQ(list(&dialog, "keyboardTypeList")->count(), 28);
    QLineEdit* delay = edit(&dialog, "delayEdit");
    type(delay, "x");
    EXPECT_EQ(delay->text(), "0");
    replace(delay, "300");
    replace(edit(&dialog, "timeoutEdit"), "");
    list(&dialog, "keyboardTypeList")->setCurrentIndex(26);
    button(&dialog, "okButton")->click();
    // A delay too large for a byte is stored as 255; plain truncation would give 300 - 256 = 44.
    // The emptied timeout is stored as 0.
    EXPECT_EQ(store.data.barcode.bytes[8], 255);
    EXPECT_EQ(store.data.barcode.bytes[23], 0);
    EXPECT_EQ(store.data.barcode.bytes[3], 26);  // "PS2-30"
}

TEST_F(SettingsPageTest, WedgeDialogRadioGroupsPackByte4) {
    KeyboardWedgeDialog dialog(store.data);
    EXPECT_TRUE(button(&dialog, "capitalLock0")->isChecked());
    EXPECT_TRUE(button(&dialog, "returnLineFeedBox")->isChecked());
    button(&dialog, "capitalLock1")->click();   // Always locked
    button(&dialog, "digitsLayout2")->click();  // Upper position
    button(&dialog, "lockType2")->click();      // Shift-lock keyboard
    button(&dialog, "returnLineFeedBox")->click();
    button(&dialog, "okButton")->click();
    // 0x54 is 0x40 for the capital lock, 2 << 3 = 0x10 for the digits and 2 << 1 = 0x04 for the
    // lock type. The line feed choice is kept outside this byte.
    EXPECT_EQ(store.data.barcode.bytes[4], 0x54);
    EXPECT_EQ(store.data.extra.addReturnLineFeed, 0);
}

TEST_F(SettingsPageTest, WedgeDialogShowsAlwaysLockedForBits6And5) {
    store.data.barcode.bytes[4] = 0x61;  // bits 6 and 5, numeric keypad
    KeyboardWedgeDialog dialog(store.data);
    EXPECT_TRUE(button(&dialog, "capitalLock1")->isChecked());
    EXPECT_TRUE(button(&dialog, "keypadBox")->isChecked());
    button(&dialog, "okButton")->click();
    // OK writes the byte anew from the controls: 0x40 for always locked plus 0x01 for the keypad.
    // Bit 5 is lost, so OK can change a stored byte even when nothing was edited.
    EXPECT_EQ(store.data.barcode.bytes[4], 0x41);
}

TEST_F(SettingsPageTest, WedgeDialogCancelStoresNothing) {
    store.data.barcode.bytes[23] = 17;
    const std::string before = wedgePlaces();
    KeyboardWedgeDialog dialog(store.data);
    EXPECT_EQ(edit(&dialog, "timeoutEdit")->text(), "17");
    list(&dialog, "keyboardTypeList")->setCurrentIndex(5);
    replace(edit(&dialog, "delayEdit"), "9");
    button(&dialog, "keypadBox")->click();
    button(&dialog, "returnLineFeedBox")->click();
    button(&dialog, "capitalLock2")->click();
    button(&dialog, "cancelButton")->click();
    EXPECT_EQ(wedgePlaces(), before);
}

// The wedge dialog opened from the page writes at its own OK, whether or not the page is
// applied afterwards.
TEST_F(SettingsPageTest, WedgeDialogFromThePageWritesAtOnce) {
    SettingsPage page(context);
    // The click does not return until the dialog closes, so onModal runs the second function from
    // a timer inside the dialog's event loop. That function must close the dialog, here with OK.
    onModal([&] { button(&page, "wedgeButton")->click(); },
            [&](QDialog* dialog) {
                EXPECT_EQ(dialog->objectName(), "KeyboardWedgeDlg");
                replace(edit(dialog, "delayEdit"), "40");
                button(dialog, "okButton")->click();
            });
    EXPECT_EQ(store.data.barcode.bytes[8], 40);
}
