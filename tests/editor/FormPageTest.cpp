// The form page: lists, prompt and length edits, the enable table and the font rule.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "EditorTestSupport.h"
#include "editor/FormPage.h"
#include "template/TextSlot.h"

namespace kesta::editor {
namespace {

using test::choose;
using test::find;
using test::retype;

// These tests operate FormPage through its named controls and compare the result with the page's
// working copy of the forms, and with the template once apply() has run. A test first arranges the
// template in the store, then calls open(), then finds controls by name and line number. Choices
// and edits go to the working copy of the form being shown, and the template stays as it was until
// apply().
class FormPageTest : public ::testing::Test {
protected:
    TemplateStore store = test::newStore();
    SheetContext context{store};
    // Left empty until open(), so a test can change the template before the page reads it.
    // Declared last, so the page is destroyed before the context and store it uses.
    std::unique_ptr<FormPage> page;

    void open() { page = std::make_unique<FormPage>(context); }
    // Joins the name and the line number: "dataType" and 2 find "dataType2". Lines count from 1,
    // while the record arrays count from 0.
    template <class W>
    W* at(const char* name, int line) {
        return find<W>(page.get(), QString("%1%2").arg(name).arg(line));
    }
    QComboBox* list(const char* name) { return find<QComboBox>(page.get(), name); }
    // Looks up the shown form on each call, so after a switch in formName it gives the new form's
    // record. A reference kept from before the switch still points at the old one.
    FormRecord& work() { return page->workingCopy()[static_cast<std::size_t>(page->shownForm())]; }

    // Enabled state of a line's seven controls: type, prompt, source, min, max, lookup, more.
    std::string enables(int line) {
        // One character for each control, in the order of the list below. "1100011", for example,
        // means type, prompt, lookup and more are enabled, while source, min and max are not.
        std::string s;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 at<QComboBox>("dataType", line), at<QLineEdit>("prompt", line),
                 at<QComboBox>("inputSource", line), at<QLineEdit>("minLength", line),
                 at<QLineEdit>("maxLength", line), at<QComboBox>("lineLookup", line),
                 at<QPushButton>("more", line)})
            s += w->isEnabled() ? '1' : '0';
        return s;
    }
};

TEST_F(FormPageTest, NewTemplateShowsFormOne) {
    open();
    EXPECT_EQ(page->objectName(), "FORMDLG");
    EXPECT_EQ(list("formName")->currentText(), "form  1");
    EXPECT_EQ(list("formName")->count(), 10);
    EXPECT_EQ(list("font")->currentText(), "small");
    EXPECT_EQ(list("escTarget")->currentText(), "Main");
    EXPECT_EQ(list("nextTarget")->currentText(), "form  1");
    EXPECT_EQ(list("nextTarget")->count(), 21);
    EXPECT_EQ(list("dateStamp")->currentText(), "nil");
    EXPECT_EQ(list("timeStamp")->currentText(), "nil");
    EXPECT_EQ(list("lookupFile")->currentText(), "nil");
    EXPECT_EQ(list("recordAction")->currentText(), "save");
    EXPECT_EQ(at<QComboBox>("lineLookup", 1)->count(), 25);
    EXPECT_EQ(at<QComboBox>("lineLookup", 1)->itemText(24), "+field 8");
    // On a nil line just the type list is enabled, since choosing a type is what opens the other
    // controls. The disabled ones still show their stored values, as the next two checks confirm.
    for (int line = 1; line <= 8; ++line) EXPECT_EQ(enables(line), "1000000") << line;
    EXPECT_EQ(at<QLineEdit>("maxLength", 1)->text(), "50");
    EXPECT_EQ(at<QComboBox>("inputSource", 1)->currentText(), "both");
}

TEST_F(FormPageTest, EnableRulesFollowTheType) {
    open();
    choose(at<QComboBox>("dataType", 1), kTypeText);
    EXPECT_EQ(enables(1), "1111111");
    // The second choice on the same line has to take controls away again: the text type had
    // enabled all seven.
    choose(at<QComboBox>("dataType", 1), kTypePrompt);
    EXPECT_EQ(enables(1), "1100000");
    choose(at<QComboBox>("dataType", 2), kTypeExtension);
    EXPECT_EQ(enables(2), "1000000");
    choose(at<QComboBox>("dataType", 2), kTypeFixedData);
    EXPECT_EQ(enables(2), "1100001");
    EXPECT_EQ(work().dataType[1], kTypeFixedData);
}

TEST_F(FormPageTest, PromptIsCutToTheLineWidth) {
    open();
    const QString prompt25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    choose(at<QComboBox>("dataType", 1), kTypeText);
    retype(at<QLineEdit>("prompt", 1), prompt25);
    EXPECT_EQ(at<QLineEdit>("prompt", 1)->text(), prompt25.left(20));
    EXPECT_EQ(slotText(work().prompt[0]), "ABCDEFGHIJKLMNOPQRST");

    // Entry 1 is the large font, which narrows a prompt from 20 characters to 15.
    choose(list("font"), 1);
    // Already longer than the new width: kept until edited again.
    EXPECT_EQ(at<QLineEdit>("prompt", 1)->text(), prompt25.left(20));
    retype(at<QLineEdit>("prompt", 1), prompt25);
    EXPECT_EQ(at<QLineEdit>("prompt", 1)->text(), prompt25.left(15));
    EXPECT_EQ(slotText(work().prompt[0]), "ABCDEFGHIJKLMNO");
}

TEST_F(FormPageTest, MaxLengthEdit) {
    open();
    // The length edits are disabled on a nil line and a disabled edit ignores typed keys, so the
    // type has to be chosen first.
    choose(at<QComboBox>("dataType", 1), kTypeInteger);
    QLineEdit* max = at<QLineEdit>("maxLength", 1);
    retype(max, "abc");
    EXPECT_EQ(max->text(), "0");
    EXPECT_EQ(work().maxLength[0], 0);
    retype(max, "30");
    EXPECT_EQ(work().maxLength[0], 30);
    max->selectAll();
    max->insert("70");  // pasted: refused, the edit keeps it, marked, the field keeps 30
    EXPECT_EQ(max->text(), "70");
    EXPECT_EQ(work().maxLength[0], 30);
    EXPECT_EQ(max->toolTip(), "at most 50");
    retype(max, "70");  // typed digit by digit, the 7 is taken before the 70 is refused
    EXPECT_EQ(work().maxLength[0], 7);
    retype(max, "");
    // An emptied edit stores 0 and drops the "at most 50" mark left by the refused 70.
    EXPECT_EQ(work().maxLength[0], 0);
    EXPECT_TRUE(max->toolTip().isEmpty());
}

TEST_F(FormPageTest, BooleanLinesGetLengthsOfOneWhenShown) {
    store.data.forms[1].dataType[0] = kTypeBoolean;  // lengths 0 and 50 in the template
    store.data.forms[1].dataType[1] = kTypeBoolean;
    store.data.forms[1].minLength[1] = 0;
    store.data.forms[1].maxLength[1] = 0;
    // Makes the edit hold "0" before and after the switch. QLineEdit sends no textChanged when the
    // new text equals the old, so the boolean rule must not depend on that signal.
    store.data.forms[0].maxLength[1] = 0;  // form 1 shows "0" on line 2 before the switch
    open();
    choose(list("formName"), 1);
    EXPECT_EQ(work().minLength[0], 1);
    EXPECT_EQ(work().maxLength[0], 1);
    // The edits already showed "0": the handling runs all the same.
    EXPECT_EQ(work().minLength[1], 1);
    EXPECT_EQ(work().maxLength[1], 1);
    EXPECT_EQ(enables(1), "1110011");
    // The length edits of a boolean line are disabled, so the 9 never arrives and the length stays
    // 1.
    retype(at<QLineEdit>("maxLength", 1), "9");
    EXPECT_EQ(work().maxLength[0], 1);
}

TEST_F(FormPageTest, LargeFontDisablesLinesFiveToEightAndSmallBringsThemBack) {
    for (int i = 0; i < 8; ++i) {
        store.data.forms[0].dataType[i] = kTypeText;
        setSlotText(store.data.forms[0].prompt[i], "Line " + std::to_string(i + 1));
    }
    open();
    choose(list("font"), 1);
    for (int line = 5; line <= 8; ++line) EXPECT_EQ(enables(line), "0000000") << line;
    EXPECT_EQ(enables(4), "1111111");
    choose(list("font"), 0);
    for (int line = 5; line <= 8; ++line) {
        EXPECT_EQ(enables(line), "1111111") << line;
        EXPECT_EQ(at<QComboBox>("dataType", line)->currentText(), "text");
        EXPECT_EQ(at<QLineEdit>("prompt", line)->text(), QString("Line %1").arg(line));
    }
    choose(list("font"), 1);
    page->apply();
    const FormRecord& f = store.data.forms[0];
    EXPECT_EQ(f.font, 1);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(f.dataType[i], kTypeNil);
        EXPECT_EQ(f.prompt[i][0], '\0');
    }
    EXPECT_EQ(f.dataType[3], kTypeText);
}

TEST_F(FormPageTest, SwitchingToASmallFormShowsWholePrompts) {
    store.data.forms[0].font = 1;
    store.data.forms[0].dataType[0] = kTypeText;
    store.data.forms[1].dataType[0] = kTypeText;
    setSlotText(store.data.forms[1].prompt[0], "12345678901234567890");
    open();
    // Goes from a large-font form to a small-font one. The new form's font has to take effect
    // before its prompts are shown, or this 20-character prompt would be cut to 15.
    choose(list("formName"), 1);
    EXPECT_EQ(at<QLineEdit>("prompt", 1)->text(), "12345678901234567890");
    EXPECT_EQ(list("font")->currentText(), "small");
    // And back to the large form: its own prompt is cut to 15 when shown.
    setSlotText(page->workingCopy()[0].prompt[0], "12345678901234567890");
    choose(list("formName"), 0);
    EXPECT_EQ(at<QLineEdit>("prompt", 1)->text(), "123456789012345");
    EXPECT_EQ(enables(5), "0000000");
}

TEST_F(FormPageTest, ListsStoreIntoTheShownForm) {
    open();
    choose(list("formName"), 3);
    choose(list("escTarget"), 12);
    choose(list("recordAction"), 4);
    choose(at<QComboBox>("dataType", 3), kTypeLookup);
    choose(at<QComboBox>("lineLookup", 3), 19);
    EXPECT_EQ(enables(3), "1100011");
    const FormRecord& f = page->workingCopy()[3];
    EXPECT_EQ(f.escTarget, 12);
    EXPECT_EQ(f.recordAction, 4);
    EXPECT_EQ(f.lineLookup[2], 19);
    EXPECT_EQ(page->workingCopy()[0].escTarget, 0);
    EXPECT_EQ(store.data.forms[3].escTarget, 0);  // nothing reaches the template before apply
}

TEST_F(FormPageTest, StoredValueOutsideItsListShowsNoSelection) {
    store.data.forms[0].dateStamp = 40;
    open();
    // No entry matches 40, so the list shows nothing selected. Showing the form must not write
    // that -1 or any other value back, and the stored 40 survives.
    EXPECT_EQ(list("dateStamp")->currentIndex(), -1);
    EXPECT_EQ(page->workingCopy()[0].dateStamp, 40);
}

TEST_F(FormPageTest, MoreOpensTheDialogOfTheLineType) {
    open();
    choose(at<QComboBox>("dataType", 2), kTypeLookup);
    choose(at<QComboBox>("dataType", 3), kTypeReal);
    QString seen;
    test::whenModal([&](QDialog* d) {
        seen = d->objectName() + " " + find<QLabel>(d, "lineNumber")->text();
        d->reject();
    });
    // The click returns once the queued action has closed the dialog, so seen is filled in by the
    // next line.
    at<QPushButton>("more", 2)->click();
    EXPECT_EQ(seen, "LOOKUPPROPDLG Line #2");
    test::whenModal([&](QDialog* d) {
        seen = d->objectName() + " " + find<QLabel>(d, "lineNumber")->text();
        find<QLineEdit>(d, "fixedLength")->setText("12");
        d->accept();
    });
    at<QPushButton>("more", 3)->click();
    EXPECT_EQ(seen, "FIELDPROPDLG Line #3");
    EXPECT_EQ(work().fixedLength[2], 12);  // the dialog works on the page's copy
}

}  // namespace
}  // namespace kesta::editor
