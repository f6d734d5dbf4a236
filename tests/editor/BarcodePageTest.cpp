// The barcode page and its parameter dialogs, driven through their controls.
#include <vector>

#include <QCheckBox>
#include <QRadioButton>

#include "PageFixture.h"
#include "editor/BarcodePage.h"
#include "tests/support/ShownText.h"

using namespace kesta;
using namespace kesta::editor;
using kesta::test::PageTest;

namespace {

// Checks which bits of the template's barcode bytes the page and its parameter dialogs read and
// write. Both work on the same block in the fixture's store: a test may preset bytes there, then
// builds a page or dialog, works its controls, and compares the bytes afterwards. Presets have to
// come before construction, because the controls take their initial state from the bytes then. The
// two write at different moments, the page in apply() and a dialog at its OK button, and several
// dialogs share a byte, so many expected values also prove that neighbouring bits survive.
class BarcodePageTest : public PageTest {
protected:
    // Builds the dialog over the live store bytes, so its OK is visible through b() at once. A
    // missing dialog is reported with EXPECT because the fatal ASSERT macros cannot be used in a
    // function that returns a value; the null pointer then goes back to the caller.
    std::unique_ptr<QDialog> dialog(const char* resource) {
        auto d = makeParameterDialog(resource, store.data.barcode);
        EXPECT_NE(d, nullptr) << resource;
        if (d) {
            EXPECT_EQ(d->objectName(), resource);
        }
        return d;
    }
    // Points into the store rather than at a copy, so each read sees what the last apply or OK
    // wrote.
    std::uint8_t* b() { return store.data.barcode.bytes; }
    static QString label(QWidget* w, const char* name) { return find<QLabel>(w, name)->text(); }
};

}  // namespace

TEST_F(BarcodePageTest, TimeOutLettersEmptyAndAbove255) {
    {
        BarcodePage page(context);
        EXPECT_EQ(page.objectName(), "BARCODESETTINGDLG");
        QLineEdit* timeout = edit(&page, "timeoutEdit");
        EXPECT_EQ(timeout->text(), "3");
        type(timeout, "a");
        // The letter turns the text into "0" while typing, before any apply.
        EXPECT_EQ(timeout->text(), "0");
        timeout->clear();
        page.apply();
        // An empty edit is stored as 0; the old value 3 does not stay.
        EXPECT_EQ(b()[21], 0);
    }
    // A second page, built after the first is gone, starts from the stored 0. The value is one
    // byte, so 300 is held at 255; plain truncation would give 44.
    BarcodePage page(context);
    replace(edit(&page, "timeoutEdit"), "300");
    page.apply();
    EXPECT_EQ(b()[21], 255);
}

TEST_F(BarcodePageTest, ApplyWritesListsAndBoxes) {
    b()[2] = 0x02;   // "Original Telepen": not the page's bit
    b()[11] = 0xE3;  // bits the page does not own
    BarcodePage page(context);
    EXPECT_EQ(list(&page, "scanModeList")->currentText(), "Laser");
    EXPECT_EQ(list(&page, "readRedundancyList")->currentText(), "None");
    EXPECT_TRUE(button(&page, "enable_0_7")->isChecked());
    EXPECT_EQ(test::shownText(button(&page, "enable_1_0")), "EAN13  &  UPCA");
    list(&page, "scanModeList")->setCurrentIndex(1);        // Continuous
    list(&page, "readRedundancyList")->setCurrentIndex(3);  // Three times
    // Enable boxes are named by byte and bit: enable_0_7 is bit 7 of byte 0.
    button(&page, "enable_0_7")->click();                   // Code 39 off
    button(&page, "enable_2_2")->click();                   // Telepen on
    button(&page, "enable_2_5")->click();                   // MSI on
    button(&page, "negativeBox")->click();
    page.apply();
    // Byte 20 holds a code, not the list index: index 1 is stored as 0x16.
    EXPECT_EQ(b()[20], 0x16);
    EXPECT_EQ(b()[11], 0xFF);  // E3 kept, 3 in bits 3..2, bit 4 on
    // The default 0x9B without bit 7 (0x80) is 0x1B.
    EXPECT_EQ(b()[0], 0x1B);
    // The preset 0x02 survives, and bits 2 and 5 add 0x04 and 0x20, which makes 0x26.
    EXPECT_EQ(b()[2], 0x26);
}

TEST_F(BarcodePageTest, CheckBoxDialogsWriteTheirBits) {
    // One check box: its label, the index of its byte in the block, and its bit counted from 0 at
    // the low end.
    struct Box {
        const char* label;
        int byte;
        int bit;
    };
    struct Case {
        const char* resource;
        const char* title;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {"Code39Dlg",
         "Code 39 Parameters",
         {{"Transmit Start/Stop", 5, 7},
          {"Verify Checksum", 5, 6},
          {"Transmit Checksum", 5, 5},
          {"Code 39 Full ASCII", 5, 4}}},
        {"ItalyPharmaDlg", "Italian Pharmacode Parameters", {{"Transmit Checksum", 5, 3}}},
        {"FrenchPharmaDlg", "French Pharmacode Parameters", {{"Transmit Checksum", 5, 2}}},
        {"PlesseyDlg",
         "Plessey Parameters",
         {{"Convert to UK Plessey", 9, 2}, {"Transmit Checksum", 9, 3}}},
        {"UPCEDlg",
         "UPCE Parameters",
         {{"Convert to UPCA", 9, 1},
          {"Transmit System Number", 10, 1},
          {"Transmit Checksum", 10, 5}}},
        {"EAN8Dlg",
         "EAN 8 Parameters",
         {{"Convert to EAN13", 11, 7}, {"Transmit Checksum", 10, 3}}},
        {"EAN13Dlg",
         "EAN 13 and UPCA Parameters",
         {{"ISBN Conversion", 10, 7},
          {"ISSN Conversion", 10, 6},
          {"Transmit Checksum", 10, 2},
          {"Transmit UPCA System Number", 10, 0},
          {"Transmit UPCA Checksum", 10, 4},
          {"Convert UPCA to EAN 13", 9, 0}}},
    };
    for (const Case& c : cases) {
        std::memset(b(), 0, 24);
        auto d = dialog(c.resource);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), c.title);
        const auto boxes = d->findChildren<QCheckBox*>();
        // Equal counts, together with finding each label below, mean the dialog has no box that
        // the table leaves out.
        ASSERT_EQ(boxes.size(), static_cast<qsizetype>(c.boxes.size())) << c.resource;
        // Tick each box by its label; OK must set exactly the documented bits.
        std::uint8_t expected[24] = {};
        for (const Box& box : c.boxes) {
            bool found = false;
            for (QCheckBox* w : boxes) {
                if (w->text() != box.label) continue;
                w->click();
                found = true;
            }
            EXPECT_TRUE(found) << c.resource << " " << box.label;
            // Boxes can share a byte, so bits are gathered with OR. UPCEDlg expects 0x02 in byte 9
            // and 0x02 | 0x20 = 0x22 in byte 10.
            expected[box.byte] |= static_cast<std::uint8_t>(1u << box.bit);
        }
        button(d.get(), "okButton")->click();
        // Comparing all 24 bytes also catches a dialog that writes outside its own bits.
        EXPECT_EQ(bytes(b(), 24), bytes(expected, 24)) << c.resource;

        // From all bits set, unticking everything clears only the documented bits.
        std::memset(b(), 0xFF, 24);
        // A new dialog is needed because the first one took its box states from the zeroed bytes.
        auto again = dialog(c.resource);
        for (QCheckBox* w : again->findChildren<QCheckBox*>()) {
            EXPECT_TRUE(w->isChecked());
            w->click();
        }
        button(again.get(), "okButton")->click();
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(b()[i], static_cast<std::uint8_t>(~expected[i])) << c.resource << " " << i;
    }
}

// The first byte packs the mode in bit 7 and the first length in bits 6..0, hence the limit of
// 127. "200" in max/min mode is stored as 0x80 | 127 = 0xFF, and "30" in fixed mode as 0x1E. The
// second length has a byte of its own.
TEST_F(BarcodePageTest, LengthDialogUpperAndLowerRules) {
    struct Case {
        const char* upper;
        const char* lower;
        bool maxMin;
        int length1, length2;
    };
    const Case cases[] = {
        {"200", "1", true, 127, 1},  // at most 127
        {"", "1", true, 127, 1},     // empty upper: 127
        {"50", "", true, 50, 1},     // empty lower: 1
        {"10", "20", true, 10, 10},  // the minimum never exceeds the maximum
        {"10", "0", true, 10, 1},   {"0", "0", false, 1, 1}, {"30", "12", false, 30, 12},
    };
    // The store is not reset between cases, so each dialog opens on the previous result; both
    // edits and the mode are therefore set every time.
    for (const Case& c : cases) {
        auto d = dialog("Industrial25Dlg");
        replace(edit(d.get(), "upperEdit"), c.upper);
        replace(edit(d.get(), "lowerEdit"), c.lower);
        // The limits show only in the stored bytes: "200" stays in the edit although 127 is
        // written.
        EXPECT_EQ(edit(d.get(), "upperEdit")->text(), c.upper);  // shows what was typed
        button(d.get(), c.maxMin ? "maxMinRadio" : "fixedLengthRadio")->click();
        button(d.get(), "okButton")->click();
        EXPECT_EQ(b()[12], (c.maxMin ? 0x80 : 0) | c.length1) << c.upper << "/" << c.lower;
        EXPECT_EQ(b()[13], c.length2) << c.upper << "/" << c.lower;
    }
}

TEST_F(BarcodePageTest, LengthDialogLettersAndCancel) {
    auto d = dialog("Interleave25Dlg");
    EXPECT_EQ(edit(d.get(), "upperEdit")->text(), "126");
    EXPECT_TRUE(button(d.get(), "startStop1")->isChecked());
    EXPECT_TRUE(button(d.get(), "transmitBox")->isChecked());
    type(edit(d.get(), "upperEdit"), "x");
    // A letter puts each length edit at its own bound, 127 for the upper and 1 for the lower,
    // unlike the page's time-out, which becomes 0.
    EXPECT_EQ(edit(d.get(), "upperEdit")->text(), "127");
    type(edit(d.get(), "lowerEdit"), "-");
    EXPECT_EQ(edit(d.get(), "lowerEdit")->text(), "1");
    button(d.get(), "cancelButton")->click();
    // Cancel discards the 127: 0xFE is still 0x80 | 126.
    EXPECT_EQ(b()[14], 0xFE);
    EXPECT_EQ(b()[15], 1);

    auto m = dialog("Matrix25Dlg");
    button(m.get(), "startStop0")->click();
    button(m.get(), "verifyBox")->click();
    button(m.get(), "okButton")->click();
    EXPECT_EQ(b()[7], 0x00);  // Matrix 25 start/stop "Industrial 25"
    EXPECT_EQ(b()[6], 0x74);  // verify bit 5 added to the defaults 0x54
}

TEST_F(BarcodePageTest, MsiLabelsFollowTheMode) {
    b()[18] = 0x20;  // fixed mode, length 32
    b()[19] = 8;
    b()[9] = 0x59;  // verify "Double Modulo 10", transmit "Transmitted"
    auto d = dialog("MSIDlg");
    EXPECT_EQ(label(d.get(), "upperLabel"), "Fixed Length 1:");
    EXPECT_EQ(label(d.get(), "lowerLabel"), "Fixed Length 2:");
    EXPECT_TRUE(button(d.get(), "fixedLengthRadio")->isChecked());
    EXPECT_TRUE(button(d.get(), "msiVerify1")->isChecked());
    EXPECT_TRUE(button(d.get(), "msiTransmit1")->isChecked());
    EXPECT_EQ(d->findChild<QCheckBox*>(), nullptr);
    button(d.get(), "maxMinRadio")->click();
    EXPECT_EQ(label(d.get(), "upperLabel"), "Max Length :");
    EXPECT_EQ(label(d.get(), "lowerLabel"), "Min Length :");
    EXPECT_EQ(edit(d.get(), "upperEdit")->text(), "32");
    button(d.get(), "msiVerify2")->click();
    button(d.get(), "msiTransmit2")->click();
    button(d.get(), "okButton")->click();
    // 0x59 is 01 01 1001 in binary. Both choices move from 1 to 2, giving 10 10 1001, or 0xA9. The
    // low four bits belong to the Plessey, UPCE and EAN 13 dialogs and must stay.
    EXPECT_EQ(b()[9], 0xA9);
    // Only the mode bit is added: 0x20 | 0x80, with the length still 32.
    EXPECT_EQ(b()[18], 0xA0);
    EXPECT_EQ(b()[19], 8);
}

TEST_F(BarcodePageTest, CodabarNoneClearsThePair) {
    b()[7] = 0xBF;  // "ABCD / TN*E" stored
    auto d = dialog("CodabarDlg");
    EXPECT_TRUE(button(d.get(), "codabar4")->isChecked());
    button(d.get(), "codabar0")->click();
    button(d.get(), "okButton")->click();
    // Bits 5..3 go from 111 to 000, while the others (0x87) are kept. Bit 3 says that a pair is
    // chosen and bits 5..4 say which.
    EXPECT_EQ(b()[7], 0x87);

    auto again = dialog("CodabarDlg");
    EXPECT_TRUE(button(again.get(), "codabar0")->isChecked());
    button(again.get(), "codabar3")->click();  // "ABCD / ABCD"
    button(again.get(), "okButton")->click();
    // Choice 3 sets bit 3 and stores 2 in bits 5..4, one less than its number: 0x87 | 0x08 | 0x20
    // = 0xAF.
    EXPECT_EQ(b()[7], 0xAF);
}

TEST_F(BarcodePageTest, TelepenFormat) {
    auto d = dialog("TelepenDlg");
    EXPECT_TRUE(button(d.get(), "telepenAim")->isChecked());
    button(d.get(), "telepenOriginal")->click();
    button(d.get(), "okButton")->click();
    // The format is bit 1 of byte 2, the same bit that the page's apply has to leave alone.
    EXPECT_EQ(b()[2], 0x02);
}

// Every "Parameters..." button opens its dialog, whether or not its symbology is ticked.
TEST_F(BarcodePageTest, EveryParametersButtonOpensItsDialog) {
    BarcodePage page(context);
    const char* resources[] = {
        "Code39Dlg",   "ItalyPharmaDlg", "FrenchPharmaDlg", "Industrial25Dlg", "Interleave25Dlg",
        "Matrix25Dlg", "CodabarDlg",     "MSIDlg",          "PlesseyDlg",      "UPCEDlg",
        "EAN8Dlg",     "EAN13Dlg",       "TelepenDlg"};
    for (const char* r : resources) {
        // The button's name is "params_" plus the dialog's resource name, which is also the object
        // name expected of the opened dialog.
        QAbstractButton* open = button(&page, (std::string("params_") + r).c_str());
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isEnabled());
        onModal([&] { open->click(); },
                [&](QDialog* d) {
                    EXPECT_EQ(d->objectName(), r);
                    d->reject();
                });
    }
}

// A parameter dialog writes at its own OK: the sheet's Cancel (the page not applied) keeps
// it, and the page's apply on the sheet's OK does not undo it.
TEST_F(BarcodePageTest, ParameterDialogKeptAfterSheetCancel) {
    {
        BarcodePage page(context);
        button(&page, "enable_0_7")->click();  // a page change the Cancel drops
        onModal([&] { button(&page, "params_Code39Dlg")->click(); },
                [&](QDialog* d) {
                    button(d, "option_5_6")->click();  // "Verify Checksum"
                    button(d, "okButton")->click();
                });
    }  // the sheet is cancelled: the page is dropped without apply
    // OK added bit 6 to 0x2D, and dropping the page did not take it back.
    EXPECT_EQ(b()[5], 0x6D);
    // The unticked Code 39 box was never applied, so bit 7 is still set.
    EXPECT_EQ(b()[0], 0x9B);

    // This page is built before the dialog changes byte 5. If apply wrote back a whole block
    // copied at construction, the byte would return to 0x6D; 0x7D shows that bit 4 survives.
    BarcodePage page(context);
    onModal([&] { button(&page, "params_Code39Dlg")->click(); },
            [&](QDialog* d) {
                button(d, "option_5_4")->click();  // "Code 39 Full ASCII"
                button(d, "okButton")->click();
            });
    page.apply();
    EXPECT_EQ(b()[5], 0x7D);
}
