// The editing sheet: its tabs, pages made on first show, apply order, OK and Cancel.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editor/EditorSheet.h"
#include "editor/FormPage.h"
#include "template/PageTable.h"
#include "template/TextSlot.h"

namespace kesta::editor {
namespace {

using test::find;

// These tests drive EditorSheet over a fresh template store and check which pages get made, in
// what order they apply, and what OK and Cancel leave in the template. Some use the sheet's real
// pages. Others pass a page table of their own, whose pages report through these file-level
// variables. The fixture clears the variables before each test, and the sheet writes its results
// into the fixture's store and context.
std::vector<std::string> applied;  // names of the pages that applied, in order
// Counts constructor calls, including the pages the sheet makes only for measuring. A test must
// therefore note the count after building the sheet and compare against that.
int made = 0;

// A page that records its apply and, like the lookup page, defines lookup file 1.
class RecordingPage : public EditorPage {
public:
    RecordingPage(SheetContext& c, QWidget* parent) : EditorPage(c, parent) { ++made; }
    // Writes straight into the template. Member length and field count both become non-zero, which
    // is what makes lookup file 1 count as defined.
    void apply() override {
        applied.push_back("recording");
        tpl().lookups[0].memberLength = 12;
        tpl().lookups[0].fieldCount = 2;
    }
};

class FormProbe : public FormPage {
public:
    using FormPage::FormPage;
    // Records the call first and then runs the real apply, which works out utilityRows from the
    // lookup definitions as they stand at that moment.
    void apply() override {
        applied.push_back("form");
        FormPage::apply();
    }
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        applied.clear();
        made = 0;
    }
    TemplateStore store = test::newStore();
    // Built from store, so it has to be declared after it.
    SheetContext context{store};
};

TEST_F(SheetTest, SixTabsOpeningOnForm) {
    EditorSheet sheet(context);
    EXPECT_EQ(sheet.windowTitle(), "Application Template");
    QTabWidget* tabs = sheet.tabs();
    ASSERT_EQ(tabs->count(), 6);
    const char* titles[] = {"Form", "Menu", "Lookup", "Barcode", "Settings", "Startup"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tabs->tabText(i), titles[i]);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_NE(sheet.findChild<QWidget*>("FORMDLG"), nullptr);
    // Also shows that the Startup page made for measuring is no longer among the sheet's children.
    EXPECT_EQ(sheet.findChild<QWidget*>("STARTUPDLG"), nullptr);  // not shown yet
    tabs->setCurrentIndex(5);
    EXPECT_NE(sheet.findChild<QWidget*>("STARTUPDLG"), nullptr);
    EXPECT_EQ(sheet.findChild<QPushButton*>("applyButton"), nullptr);
}

TEST_F(SheetTest, PagesAreMadeOnFirstShowAndApplyFormFirst) {
    const SheetPageEntry pages[] = {
        {"Form", &makePage<FormProbe>},
        {"Empty", nullptr},
        {"Lookup", &makePage<RecordingPage>},
        {"Other", &makePage<RecordingPage>},
    };
    EditorSheet sheet(context, nullptr, pages);
    // The sheet measures every page once to size its tabs; those pages are thrown away.
    const int measured = made;
    EXPECT_EQ(sheet.page(2), nullptr);
    EXPECT_EQ(sheet.page(3), nullptr);
    sheet.tabs()->setCurrentIndex(1);  // a slot without a page shows nothing
    EXPECT_EQ(sheet.page(1), nullptr);
    sheet.tabs()->setCurrentIndex(2);
    EditorPage* lookup = sheet.page(2);
    ASSERT_NE(lookup, nullptr);
    sheet.tabs()->setCurrentIndex(0);
    sheet.tabs()->setCurrentIndex(2);
    EXPECT_EQ(sheet.page(2), lookup);  // once only
    // One more than the baseline: Lookup was made on its first show, and the second visit reused
    // it. "Other" has the same class and would have raised the count too.
    EXPECT_EQ(made, measured + 1);
    sheet.accept();
    // "Other" was never shown, so it did not apply.
    EXPECT_EQ(applied, (std::vector<std::string>{"form", "recording"}));
    // The form page judged lookup file 1 before the lookup page defined it.
    EXPECT_EQ(context.utilityRows, 7);
    // The definition is in place by now, yet utilityRows stayed at 7. Had the lookup page applied
    // first, the form page would have set 8.
    EXPECT_TRUE(isLookupDefined(store.data.lookups[0]));
}

// With member length 10 and field count 1, lookup file 1 is defined before the sheet opens, so the
// form page's apply gives 8 rows. No control is touched: OK alone sets both flags.
TEST_F(SheetTest, OkWithoutChangeMarksModifiedAndRestarts) {
    store.data.lookups[0].memberLength = 10;
    store.data.lookups[0].fieldCount = 1;
    EditorSheet sheet(context);
    find<QPushButton>(&sheet, "okButton")->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(store.modified);
    EXPECT_TRUE(context.restartRequested);
    EXPECT_EQ(context.utilityRows, 8);
}

TEST_F(SheetTest, CancelWritesNothingButKeepsPageEditorText) {
    const ApplicationTemplate before = store.data;
    EditorSheet sheet(context);
    test::choose(find<QComboBox>(&sheet, "dataType1"), kTypeText);
    sheet.tabs()->setCurrentIndex(5);
    test::choose(find<QComboBox>(&sheet, "startFrom"), 1);
    // Queued before the click, because the click does not return until the page editor has closed.
    test::whenModal([](QDialog* d) {
        test::retype(find<QLineEdit>(d, "row1"), "Pick one:");
        d->accept();
    });
    find<QPushButton>(&sheet, "DeletePageDlgButton")->click();
    find<QPushButton>(&sheet, "cancelButton")->click();

    EXPECT_FALSE(store.modified);
    EXPECT_FALSE(context.restartRequested);
    EXPECT_EQ(store.data.forms[0].dataType[0], kTypeNil);
    EXPECT_EQ(store.data.startFrom, 0);
    EXPECT_EQ(slotText(pageRow(store.data, PageId::DeleteMenu, 1), 16), "Pick one:");
    // Nothing else changed.
    ApplicationTemplate expect = before;
    setSlotText(pageRow(expect, PageId::DeleteMenu, 1), 16, "Pick one:");
    // Compares the raw bytes of the whole template, so a stray write to any field shows. The
    // expected row goes through setSlotText so that the bytes after its text can match as well.
    EXPECT_EQ(std::memcmp(&expect, &store.data, sizeof expect), 0);
}

TEST_F(SheetTest, OkAppliesFormAndStartup) {
    EditorSheet sheet(context);
    test::choose(find<QComboBox>(&sheet, "dataType1"), kTypeText);
    test::retype(find<QLineEdit>(&sheet, "prompt1"), "Item:");
    test::choose(find<QComboBox>(&sheet, "dataType2"), kTypeInteger);
    test::retype(find<QLineEdit>(&sheet, "maxLength2"), "5");
    // The Startup page does not exist until its tab is shown, so this has to come before looking
    // up startFrom.
    sheet.tabs()->setCurrentIndex(5);
    test::choose(find<QComboBox>(&sheet, "startFrom"), 1);
    sheet.accept();
    const FormRecord& f = store.data.forms[0];
    EXPECT_EQ(f.dataType[0], kTypeText);
    EXPECT_STREQ(f.prompt[0], "Item:");
    // Control names count lines from 1 and the arrays from 0, so dataType2 and maxLength2 land at
    // index 1.
    EXPECT_EQ(f.dataType[1], kTypeInteger);
    EXPECT_EQ(f.maxLength[1], 5);
    EXPECT_EQ(store.data.startFrom, 1);
    EXPECT_TRUE(store.modified);
}

TEST_F(SheetTest, RunEditorSheetReportsHowItClosed) {
    test::whenModal([](QDialog* d) { d->accept(); });
    EXPECT_TRUE(runEditorSheet(nullptr, context));
    EXPECT_TRUE(store.modified);
    // The first run left the flag set. Without this reset the check after reject could not tell
    // whether Cancel had touched it.
    store.modified = false;
    test::whenModal([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(runEditorSheet(nullptr, context));
    EXPECT_FALSE(store.modified);
}

}  // namespace
}  // namespace kesta::editor
