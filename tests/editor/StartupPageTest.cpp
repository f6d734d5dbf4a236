// The startup page: start entry, delimiter count, Value and Text pairs kept in step, and the
// buttons of the page editors.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QPushButton>

#include "EditorTestSupport.h"
#include "editor/StartupPage.h"
#include "template/PageTable.h"
#include "tests/support/ShownText.h"

namespace kesta::editor {
namespace {

using test::choose;
using test::find;
using test::retype;

// Drives a StartupPage built on an in-memory template store, changes its widgets and checks both
// what the partner widgets show and what reaches the store. A test sets up the store's bytes
// first, then calls open(), which builds the page and looks up its widgets by object name. Edits
// stay in the page until apply() writes them to store.data, so the tests that check stored bytes
// call it first.
class StartupPageTest : public ::testing::Test {
protected:
    TemplateStore store = test::newStore();
    SheetContext context{store};
    // Declared after store and context, so it is destroyed before them.
    std::unique_ptr<StartupPage> page;

    void open() {
        page = std::make_unique<StartupPage>(context);
        start = find<QComboBox>(page.get(), "startFrom");
        count = find<QComboBox>(page.get(), "delimiterCount");
        value1 = find<QLineEdit>(page.get(), "value1");
        value2 = find<QLineEdit>(page.get(), "value2");
        text1 = find<QLineEdit>(page.get(), "text1");
        text2 = find<QLineEdit>(page.get(), "text2");
    }
    // These point into the current page: after page.reset() they dangle until open() looks them up
    // again.
    QComboBox* start = nullptr;
    QComboBox* count = nullptr;
    QLineEdit *value1 = nullptr, *value2 = nullptr, *text1 = nullptr, *text2 = nullptr;
};

TEST_F(StartupPageTest, NewTemplate) {
    open();
    EXPECT_EQ(page->objectName(), "STARTUPDLG");
    EXPECT_EQ(start->currentText(), "form 1");
    EXPECT_EQ(count->currentText(), " 1 ");
    EXPECT_EQ(value1->text(), "44");
    EXPECT_EQ(text1->text(), ",");
    EXPECT_TRUE(value1->isEnabled() && text1->isEnabled());
    EXPECT_FALSE(value2->isEnabled() || text2->isEnabled());
    // A delimiter byte of 0 shows as "0" in the value field and as an empty text field.
    EXPECT_EQ(value2->text(), "0");
    EXPECT_EQ(text2->text(), "");
}

TEST_F(StartupPageTest, DelimiterCountFollowsTheStoredBytes) {
    store.data.fieldDelimiters[0] = 0;
    store.data.fieldDelimiters[1] = 9;  // ignored while the first is 0
    open();
    EXPECT_EQ(count->currentIndex(), 0);
    EXPECT_FALSE(value1->isEnabled());
    page.reset();
    // The second byte is still 9, as nothing was applied, so two non-zero bytes now select index
    // 2.
    store.data.fieldDelimiters[0] = ';';
    open();
    EXPECT_EQ(count->currentIndex(), 2);
    EXPECT_TRUE(value2->isEnabled() && text2->isEnabled());
    choose(count, 1);
    EXPECT_FALSE(value2->isEnabled());
    EXPECT_TRUE(value1->isEnabled());
}

TEST_F(StartupPageTest, ValueAndTextKeptInStep) {
    open();
    retype(value1, "59");
    EXPECT_EQ(text1->text(), ";");
    retype(text1, "A");
    EXPECT_EQ(value1->text(), "65");
    page->apply();
    EXPECT_EQ(store.data.fieldDelimiters[0], 65);
}

TEST_F(StartupPageTest, MoreThanOneCharacterIsCutToTheFirst) {
    open();
    // setText delivers all three characters in one change, which typing would not; X is code 88.
    text1->setText("XYZ");  // a paste
    EXPECT_EQ(text1->text(), "X");
    EXPECT_EQ(value1->text(), "88");
}

TEST_F(StartupPageTest, NumberAbove255KeepsTheLastAccepted) {
    open();
    retype(value1, "300");  // digit by digit: 3, 30, then 300 is refused
    // The field goes on showing the refused number, while its partner and apply() stay with 30,
    // the last value in range.
    EXPECT_EQ(value1->text(), "300");
    EXPECT_EQ(text1->text(), QString(QChar(30)));
    page->apply();
    EXPECT_EQ(store.data.fieldDelimiters[0], 30);
}

TEST_F(StartupPageTest, NotANumberBecomesZero) {
    open();
    retype(value1, "x");
    EXPECT_EQ(value1->text(), "0");
    EXPECT_EQ(text1->text(), "");
    retype(value1, "");  // empty: nothing happens
    EXPECT_EQ(text1->text(), "");
    page->apply();
    EXPECT_EQ(store.data.fieldDelimiters[0], 0);
}

// The partner's text may already be what it would be given; the pair must still work on the
// next change (the guard is never left set).
TEST_F(StartupPageTest, GuardDoesNotStickWhenThePartnerAlreadyShowsTheText) {
    open();
    // Two delimiters, so that the second pair is enabled for the last step.
    choose(count, 2);
    retype(text1, "");  // value becomes "0"
    EXPECT_EQ(value1->text(), "0");
    retype(value1, "");   // empty: nothing
    // Setting a QLineEdit to the text it already has emits no textChanged, so a guard cleared just
    // by the partner's signal would stay set here and block the next edit.
    retype(value1, "0");  // partner text already ""
    retype(text1, "A");
    EXPECT_EQ(value1->text(), "65");
    retype(value2, "66");  // the guard is one flag for both pairs
    EXPECT_EQ(text2->text(), "B");
}

TEST_F(StartupPageTest, ApplyStoresByCount) {
    store.data.fieldDelimiters[1] = ';';
    open();
    choose(start, 1);
    // Both bytes are stored as 0 although the edits still hold 44 and 59.
    choose(count, 0);  // "nil"
    page->apply();
    EXPECT_EQ(store.data.startFrom, 1);
    EXPECT_EQ(store.data.fieldDelimiters[0], 0);
    EXPECT_EQ(store.data.fieldDelimiters[1], 0);

    choose(count, 1);  // " 1 ": the second byte is cleared
    page->apply();
    EXPECT_EQ(store.data.fieldDelimiters[0], 44);
    EXPECT_EQ(store.data.fieldDelimiters[1], 0);

    // The store's second byte was cleared by the applies before, so the ';' comes back from the
    // page's own field.
    choose(count, 2);
    page->apply();
    EXPECT_EQ(store.data.fieldDelimiters[1], ';');
}

TEST_F(StartupPageTest, EighteenButtonsInThreeColumnsOfSix) {
    open();
    auto* grid = page->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    const char* captions[] = {"Welcome ...", "Utility ...", "Miscellaneous ..."};
    // Row and column, filled down each column: index 17 gives row 17 % 6 = 5 and column 17 / 6 =
    // 2.
    const int at[][2] = {{0, 0}, {2, 0}, {5, 2}};
    const int index[] = {0, 2, 17};
    for (int k = 0; k < 3; ++k) {
        const PageInfo& info = pageTable()[static_cast<std::size_t>(index[k])];
        auto* b = find<QPushButton>(
            page.get(),
            QString::fromLatin1(info.resourceName.data(), info.resourceName.size()) + "Button");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), captions[k]);
        int row, col, rs, cs;
        grid->getItemPosition(grid->indexOf(b), &row, &col, &rs, &cs);
        EXPECT_EQ(row, at[k][0]);
        EXPECT_EQ(col, at[k][1]);
    }
    EXPECT_EQ(page->findChildren<QPushButton*>().size(), kPageCount);
    // Shown with its ampersand, not as a mnemonic.
    EXPECT_EQ(test::shownText(find<QPushButton>(page.get(), "MemoryPageDlgButton")),
              "Memory & Battery...");
}

TEST_F(StartupPageTest, ButtonOpensItsPageEditor) {
    open();
    QString opened;
    // Set up before the click, because the dialog has to open and be dismissed before click()
    // returns for the check below to see its title.
    test::whenModal([&](QDialog* d) {
        opened = d->objectName() + " " + d->windowTitle();
        d->reject();
    });
    find<QPushButton>(page.get(), "BaudRatePageDlgButton")->click();
    EXPECT_EQ(opened, "BaudRatePageDlg Baud rate menu (5x20)");
}

}  // namespace
}  // namespace kesta::editor
