// The findings panel of the editing sheet, in a real window: a finding appears shortly after
// the edit that makes it and goes when it is mended, an error marks its field, activating a
// finding goes to its page, form and field, and the panel can be folded away for good.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorTestSupport.h"
#include "editor/EditorSheet.h"
#include "editor/FindingsPanel.h"
#include "editor/FormPage.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"
#include "ui/qt/AppSettings.h"

namespace kesta::editor {
namespace {

using test::find;

// Form 1 takes an item: a design the check finds nothing in.
TemplateStore runnableStore() {
    TemplateStore store = test::newStore();
    store.data.forms[0].dataType[0] = kTypeText;
    setSlotText(store.data.forms[0].prompt[0], "Item:");
    return store;
}

std::vector<std::string> codesShown(const FindingsPanel* panel) {
    std::vector<std::string> out;
    for (int i = 0; i < panel->list()->topLevelItemCount(); ++i)
        out.push_back(panel->list()->topLevelItem(i)->text(0).toStdString());
    return out;
}

bool isMarked(QWidget* w) {
    return w->property("kestaFinding").isValid() && w->styleSheet().contains("border");
}

void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(FindingsPanel, AnErrorShowsWithinASecondOfTheEditAndGoesWhenMended) {
    TemplateStore store = runnableStore();
    SheetContext context{store};
    EditorSheet sheet(context);
    showActive(&sheet);
    FindingsPanel* panel = sheet.findingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(codesShown(panel).empty());
    EXPECT_TRUE(panel->titleButton()->text().startsWith("Fin&dings (0)"))
        << panel->titleButton()->text().toStdString();

    // Line 1 looks up "field 2", but the form has no lookup file chosen: an error.
    auto* lookup = find<QComboBox>(&sheet, "lineLookup1");
    QElapsedTimer clock;
    clock.start();
    test::choose(lookup, 2);
    EXPECT_TRUE(codesShown(panel).empty());  // not at once: the check waits for a pause
    QTRY_COMPARE_WITH_TIMEOUT(codesShown(panel), std::vector<std::string>{"K115"}, 1000);
    EXPECT_LT(clock.elapsed(), 1000);
    const QTreeWidgetItem* row = panel->list()->topLevelItem(0);
    EXPECT_EQ(row->text(1), "form 1 line 1: lookup field");
    EXPECT_TRUE(row->text(2).contains("no lookup file chosen")) << row->text(2).toStdString();
    EXPECT_EQ(row->toolTip(0), "error");
    EXPECT_FALSE(row->icon(0).isNull());
    EXPECT_TRUE(panel->titleButton()->text().startsWith("Fin&dings (1): errors 1, warnings 0"))
        << panel->titleButton()->text().toStdString();
    EXPECT_TRUE(isMarked(lookup));
    EXPECT_TRUE(lookup->toolTip().contains("K115"));
    // Nothing of it is in the template: the panel checks the pages' working copies.
    EXPECT_EQ(store.data.forms[0].lineLookup[0], 0);

    // Mended by choosing the form's lookup file... which is not defined: another error.
    test::choose(find<QComboBox>(&sheet, "lookupFile"), 1);
    QTRY_COMPARE_WITH_TIMEOUT(codesShown(panel), std::vector<std::string>{"K116"}, 1000);
    test::choose(lookup, 0);
    QTRY_VERIFY_WITH_TIMEOUT(codesShown(panel).empty(), 1000);
    EXPECT_FALSE(isMarked(lookup));
    EXPECT_TRUE(lookup->toolTip().isEmpty());

    // OK stays possible with errors, as it always was.
    test::choose(lookup, 2);
    test::choose(find<QComboBox>(&sheet, "lookupFile"), 0);
    sheet.checkNow();
    ASSERT_EQ(codesShown(panel), std::vector<std::string>{"K115"});
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(store.data.forms[0].lineLookup[0], 2);
}

TEST(FindingsPanel, AnErrorInAnEditGetsTheErrorIcon) {
    TemplateStore store = runnableStore();
    LookupDefinition& d = store.data.lookups[0];
    d.memberLength = 10;
    d.fieldCount = 1;
    d.fieldOffset[0] = 1;
    d.fieldLength[0] = 5;
    SheetContext context{store};
    EditorSheet sheet(context);
    showActive(&sheet);
    sheet.tabs()->setCurrentIndex(2);
    auto* member = find<QLineEdit>(&sheet, "memberLengthEdit");
    test::retype(member, "3");  // field 1 takes characters 1 to 5
    QTRY_COMPARE_WITH_TIMEOUT(codesShown(sheet.findingsPanel()), std::vector<std::string>{"K120"},
                              1000);
    EXPECT_TRUE(isMarked(member));
    ASSERT_EQ(member->actions().size(), 1);
    EXPECT_FALSE(member->actions()[0]->icon().isNull());
    EXPECT_TRUE(member->actions()[0]->toolTip().contains("K120"));
    test::retype(member, "10");
    QTRY_VERIFY_WITH_TIMEOUT(codesShown(sheet.findingsPanel()).empty(), 1000);
    EXPECT_TRUE(member->actions().isEmpty());
    EXPECT_FALSE(isMarked(member));
}

TEST(FindingsPanel, DoubleClickGoesToThePageTheFormAndTheField) {
    TemplateStore store = runnableStore();
    store.data.forms[2].dataType[1] = kTypeText;
    store.data.forms[2].lineLookup[1] = 3;  // "field 3", on form 3 without a lookup file
    SheetContext context{store};
    EditorSheet sheet(context);
    showActive(&sheet);
    FindingsPanel* panel = sheet.findingsPanel();
    ASSERT_EQ(codesShown(panel), std::vector<std::string>{"K115"});
    // Form 1 is shown: form 3's field is not marked yet.
    auto* lookup = find<QComboBox>(&sheet, "lineLookup2");
    EXPECT_FALSE(isMarked(lookup));

    sheet.tabs()->setCurrentIndex(1);  // away on the Menu page
    QTreeWidget* list = panel->list();
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    // As a double-click comes: a click, then the second press that makes it double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(sheet.tabs()->currentIndex(), 0);
    auto* form = static_cast<FormPage*>(sheet.page(0));
    EXPECT_EQ(form->shownForm(), 2);
    EXPECT_EQ(find<QComboBox>(&sheet, "formName")->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), lookup);
    EXPECT_TRUE(isMarked(lookup));

    // The start, on the Startup page, by Enter on its row.
    store.data.forms[0].dataType[0] = kTypeNil;
    EditorSheet fresh(context);
    showActive(&fresh);
    ASSERT_EQ(codesShown(fresh.findingsPanel()).front(), "K101");
    QTreeWidget* rows = fresh.findingsPanel()->list();
    rows->setFocus();
    rows->setCurrentItem(rows->topLevelItem(0));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_TRUE(fresh.isVisible());  // Enter on a finding is not the sheet's OK
    EXPECT_EQ(fresh.tabs()->currentIndex(), 5);
    EXPECT_EQ(QApplication::focusWidget(), find<QComboBox>(&fresh, "startFrom"));

    // Two fields of lookup file 2 that overlap: the place is the second field's offset.
    TemplateStore lookups = runnableStore();
    LookupDefinition& d = lookups.data.lookups[1];
    d.memberLength = 10;
    d.fieldCount = 2;
    d.fieldOffset[0] = 1;
    d.fieldLength[0] = 6;
    d.fieldOffset[1] = 5;
    d.fieldLength[1] = 5;
    SheetContext lookupContext{lookups};
    EditorSheet third(lookupContext);
    showActive(&third);
    ASSERT_EQ(codesShown(third.findingsPanel()), std::vector<std::string>{"K122"});
    third.goTo(third.findingsPanel()->findings()[0].place);
    EXPECT_EQ(third.tabs()->currentIndex(), 2);
    EXPECT_EQ(find<QComboBox>(&third, "nameList")->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(&third, "offset2"));
}

TEST(FindingsPanel, FoldedAwayItStaysFoldedInTheNextSheet) {
    TemplateStore store = test::newStore();
    SheetContext context{store};
    {
        EditorSheet sheet(context);
        showActive(&sheet);
        FindingsPanel* panel = sheet.findingsPanel();
        EXPECT_TRUE(panel->list()->isVisible());
        QTest::mouseClick(panel->titleButton(), Qt::LeftButton);
        EXPECT_FALSE(panel->list()->isVisible());
        EXPECT_FALSE(context.findingsShown);
        // The count stays in sight.
        EXPECT_TRUE(panel->titleButton()->isVisible());
        EXPECT_TRUE(panel->titleButton()->text().startsWith("Fin&dings (1)"));
        sheet.reject();
    }
    EditorSheet again(context);
    showActive(&again);
    EXPECT_FALSE(again.findingsPanel()->list()->isVisible());
    QTest::keyClick(&again, Qt::Key_D, Qt::AltModifier);  // the title's letter
    QTRY_VERIFY_WITH_TIMEOUT(again.findingsPanel()->list()->isVisible(), 1000);
    EXPECT_TRUE(context.findingsShown);
}

// The choice outlives the program: it is kept in the settings file.
TEST(FindingsPanel, TheSettingsFileKeepsWhetherItIsOpen) {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.file("kesta.conf"));
    EXPECT_TRUE(ui::AppSettings(path).findingsShown());
    ui::AppSettings(path).setFindingsShown(false);
    EXPECT_FALSE(ui::AppSettings(path).findingsShown());
    ui::AppSettings(path).setFindingsShown(true);
    EXPECT_TRUE(ui::AppSettings(path).findingsShown());
}

}  // namespace
}  // namespace kesta::editor
