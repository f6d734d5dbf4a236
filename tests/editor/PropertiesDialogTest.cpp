// The two "Properties" dialogs of a form line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <cstring>

#include "EditorTestSupport.h"
#include "editor/FieldPropertiesDialog.h"
#include "editor/LookupPropertiesDialog.h"
#include "template/TextSlot.h"

namespace kesta::editor {
namespace {

using test::choose;
using test::find;
using test::retype;

// The tests open a properties dialog on one line of a form record and check the record while the
// dialog is still open as well as after it closes. The dialogs work directly on the caller's
// record: each click or edit is written at once, accept() corrects the partial-barcode numbers in
// the field dialog, and a cancelled dialog puts the old bytes back. The dialogs take a form number
// and a line number that count from 1, so "3, 4" means line index 3 of the record. The record is
// the fixture's own copy and outlives the dialogs that change it.
class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationTemplate t{};
        newTemplate(t);
        // Form 3 is forms[2]. The record is copied by value, so the local template may go away at
        // the end of SetUp().
        record = t.forms[2];
        record.dataType[3] = kTypeText;
    }
    FormRecord record{};
};

// Compares the raw bytes of the entire record, so a change on another line or behind a text's NUL
// counts as a difference too.
bool sameBytes(const FormRecord& a, const FormRecord& b) {
    return std::memcmp(&a, &b, sizeof(FormRecord)) == 0;
}

TEST_F(PropertiesTest, FieldDialogOnANewLine) {
    FieldPropertiesDialog d(record, 3, 4);
    EXPECT_EQ(d.objectName(), "FIELDPROPDLG");
    EXPECT_EQ(d.windowTitle(), "Properties");
    EXPECT_EQ(find<QLabel>(&d, "formNumber")->text(), "Form #3");
    EXPECT_EQ(find<QLabel>(&d, "lineNumber")->text(), "Line #4");
    for (const char* box :
         {"fixLength", "initialFlag", "prefixFlag", "suffixFlag", "partialFlag", "leadingFlag"}) {
        auto* b = find<QCheckBox>(&d, box);
        EXPECT_FALSE(b->isChecked()) << box;
        EXPECT_TRUE(b->isEnabled()) << box;
    }
    // Each of these edits waits for its check box; the numbers in them are filled in all the same,
    // as the two partial values below show.
    for (const char* edit : {"fixedLength", "initialText", "prefixCode", "suffixCode",
                             "partialStart", "partialMaxLength", "leadingCode"})
        EXPECT_FALSE(find<QLineEdit>(&d, edit)->isEnabled()) << edit;
    // The alignment follows the fixLength box, whereas the autoEnter list depends on no box.
    EXPECT_FALSE(find<QComboBox>(&d, "alignment")->isEnabled());
    EXPECT_EQ(find<QComboBox>(&d, "alignment")->currentText(), "Left aligned (padded with space)");
    EXPECT_EQ(find<QLineEdit>(&d, "partialStart")->text(), "1");  // adjusted from 0
    EXPECT_EQ(find<QLineEdit>(&d, "partialMaxLength")->text(), "20");
    EXPECT_EQ(find<QComboBox>(&d, "autoEnter")->currentText(), "Scan+ENTER");
    EXPECT_TRUE(find<QComboBox>(&d, "autoEnter")->isEnabled());
}

TEST_F(PropertiesTest, OkCorrectsThePartialNumbers) {
    FieldPropertiesDialog d(record, 3, 4);
    find<QCheckBox>(&d, "partialFlag")->click();
    // The flag is in the record straight after the click, long before OK.
    EXPECT_EQ(record.partialFlag[3], 1);
    EXPECT_TRUE(find<QLineEdit>(&d, "partialStart")->isEnabled());
    retype(find<QLineEdit>(&d, "partialMaxLength"), "80");
    retype(find<QLineEdit>(&d, "partialStart"), "0");
    // While the dialog is open the typed 80 stands. The range is enforced only by OK, which turns
    // 80 into 50 and a start of 0 into 1.
    EXPECT_EQ(record.partialMaxLength[3], 80);
    d.accept();
    EXPECT_EQ(record.partialMaxLength[3], 50);
    EXPECT_EQ(record.partialStart[3], 1);
}

TEST_F(PropertiesTest, NumberEditsRewriteTextThatIsNotANumber) {
    FieldPropertiesDialog d(record, 3, 4);
    find<QCheckBox>(&d, "fixLength")->click();
    auto* fixed = find<QLineEdit>(&d, "fixedLength");
    // Text that is not a number is replaced in the edit itself, and the replacement is stored. It
    // is 1 for the fixed length but 0 for the partial maximum length further down.
    retype(fixed, "x");
    EXPECT_EQ(fixed->text(), "1");
    EXPECT_EQ(record.fixedLength[3], 1);
    // An empty edit stores 0 rather than the replacement 1, so a user can clear the field before
    // typing a new number.
    retype(fixed, "");
    EXPECT_EQ(record.fixedLength[3], 0);
    // A number too large for a byte is stored as 255; it does not wrap round to 44.
    retype(fixed, "300");
    EXPECT_EQ(record.fixedLength[3], 255);
    find<QCheckBox>(&d, "partialFlag")->click();
    auto* maxLength = find<QLineEdit>(&d, "partialMaxLength");
    retype(maxLength, "y");
    EXPECT_EQ(maxLength->text(), "0");
    EXPECT_EQ(record.partialMaxLength[3], 0);
    retype(maxLength, "300");  // a byte cannot hold it; OK then corrects it to 50
    d.accept();
    EXPECT_EQ(record.partialMaxLength[3], 50);
}

TEST_F(PropertiesTest, LeadingCodeIsCutToSixAndStaysInItsSlot) {
    // A value other than the default, to show that switching the leading code on leaves autoEnter
    // alone.
    record.autoEnter[3] = 2;
    FieldPropertiesDialog d(record, 3, 4);
    find<QCheckBox>(&d, "leadingFlag")->click();
    auto* lead = find<QLineEdit>(&d, "leadingCode");
    retype(lead, "ABCDEFG");
    EXPECT_EQ(lead->text(), "ABCDEF");
    // Six bytes are compared without relying on a terminator; the check after it makes sure that
    // the seventh letter did not land in the next line's slot.
    EXPECT_EQ(std::memcmp(record.leadingCode[3], "ABCDEF", 6), 0);
    EXPECT_EQ(record.leadingCode[4][0], '\0');  // the next slot is untouched
    EXPECT_EQ(record.autoEnter[3], 2);
    d.accept();
    EXPECT_EQ(slotText(record.leadingCode[3]), "ABCDEF");
}

TEST_F(PropertiesTest, TextsTakeNineCharacters) {
    FieldPropertiesDialog d(record, 3, 4);
    find<QCheckBox>(&d, "suffixFlag")->click();
    auto* suffix = find<QLineEdit>(&d, "suffixCode");
    retype(suffix, "13 10 13 10");
    // Nine of the eleven typed characters remain, and the ninth is the space after the second 13.
    // The string comparison also needs a NUL behind them in the record.
    EXPECT_EQ(suffix->text(), "13 10 13 ");
    EXPECT_STREQ(record.suffixCode[3], "13 10 13 ");
}

TEST_F(PropertiesTest, CancelPutsTheRecordBack) {
    record.partialMaxLength[3] = 0;  // adjusted on open, restored by Cancel
    // The copy must be taken before the dialog is built, since building it already changes the 0
    // to 50.
    const FormRecord before = record;
    FieldPropertiesDialog d(record, 3, 4);
    EXPECT_EQ(record.partialMaxLength[3], 50);
    find<QCheckBox>(&d, "prefixFlag")->click();
    EXPECT_TRUE(find<QLineEdit>(&d, "prefixCode")->isEnabled());
    retype(find<QLineEdit>(&d, "prefixCode"), "PRE");
    EXPECT_STREQ(record.prefixCode[3], "PRE");
    d.reject();
    // Cancel goes back to the state before opening, so it also undoes the dialog's own adjustment
    // and not just the user's edits.
    EXPECT_TRUE(sameBytes(record, before));
}

TEST_F(PropertiesTest, EscapeCancelsToo) {
    const FormRecord before = record;
    FieldPropertiesDialog d(record, 3, 4);
    find<QCheckBox>(&d, "initialFlag")->click();
    d.show();
    // QDialog answers Escape with reject(), so the flag written by the click must be undone just
    // as with Cancel.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(sameBytes(record, before));
}

TEST_F(PropertiesTest, ClickTurnsAnyNonZeroFlagOff) {
    // A stored flag may hold any byte. 5 shows as ticked, and a click writes 0, so the odd value
    // does not survive.
    record.fixLength[3] = 5;
    FieldPropertiesDialog d(record, 3, 4);
    auto* box = find<QCheckBox>(&d, "fixLength");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(find<QComboBox>(&d, "alignment")->isEnabled());
    box->click();
    EXPECT_EQ(record.fixLength[3], 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(find<QComboBox>(&d, "alignment")->isEnabled());
    choose(find<QComboBox>(&d, "autoEnter"), 0);
    EXPECT_EQ(record.autoEnter[3], 0);
}

TEST_F(PropertiesTest, LookupDialogSaveFieldDataRule) {
    record.dataType[3] = kTypeLookup;
    // Set in advance to separate two rules: the box is disabled by saveFieldData, but its edit
    // looks only at the flag and stays enabled.
    record.prefixFlag[3] = 1;
    LookupPropertiesDialog d(record, 3, 4);
    EXPECT_EQ(d.objectName(), "LOOKUPPROPDLG");
    EXPECT_EQ(d.windowTitle(), "Properties");
    auto* save = find<QCheckBox>(&d, "saveFieldData");
    for (const char* box : {"fixLength", "prefixFlag", "suffixFlag"})
        EXPECT_FALSE(find<QCheckBox>(&d, box)->isEnabled()) << box;
    EXPECT_TRUE(find<QLineEdit>(&d, "prefixCode")->isEnabled());  // follows its own box only
    save->click();
    // On a lookup line saveFieldData is kept in initialFlag; there is no field of its own for it.
    EXPECT_EQ(record.initialFlag[3], 1);
    for (const char* box : {"fixLength", "prefixFlag", "suffixFlag"})
        EXPECT_TRUE(find<QCheckBox>(&d, box)->isEnabled()) << box;
    find<QCheckBox>(&d, "fixLength")->click();
    EXPECT_TRUE(find<QLineEdit>(&d, "fixedLength")->isEnabled());
    save->click();  // off again: the flags and the edits stay as they are
    EXPECT_FALSE(find<QCheckBox>(&d, "fixLength")->isEnabled());
    EXPECT_EQ(record.fixLength[3], 1);
    EXPECT_TRUE(find<QLineEdit>(&d, "fixedLength")->isEnabled());
    // No partial-barcode adjustment in this dialog.
    d.accept();
    // The field dialog would have raised this 0 to 1 on opening; here it has to survive both
    // opening and OK.
    EXPECT_EQ(record.partialStart[3], 0);
}

}  // namespace
}  // namespace kesta::editor
