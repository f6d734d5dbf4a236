// Keyboard reach of the editor: every label beside a control is its buddy with a letter of
// its own, Alt and that letter put the focus there, a dialog opens on its first field, and
// the sheet keeps one size on every page, with the Startup page's lists as wide as their
// entries.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "editor/BarcodePage.h"
#include "editor/EditorSheet.h"
#include "editor/FieldLabels.h"
#include "editor/FieldPropertiesDialog.h"
#include "editor/KeyboardWedgeDialog.h"
#include "editor/LookupPropertiesDialog.h"
#include "editor/PageEditorDialog.h"
#include "template/BarcodeFields.h"
#include "template/PageTable.h"

namespace kesta::editor {
namespace {

bool visibleIn(QWidget* w, QWidget* root) {
    return w->isVisibleTo(root);
}

// The labels of `root` that name a control (a text ending in ":", a "#n" row, a column
// heading): each must have a buddy, and the buddy's mnemonic must be its own.
void expectReach(QWidget* window, QWidget* root, const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<std::pair<QChar, QObject*>> letters;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!visibleIn(label, window) || label->text().isEmpty()) continue;
        const QString plain = QString(label->text()).remove(QLatin1Char('&')).trimmed();
        const bool namesAField = plain.endsWith(QLatin1Char(':')) ||
                                 plain.startsWith(QLatin1Char('#')) || label->buddy();
        if (!namesAField) continue;
        EXPECT_NE(label->buddy(), nullptr) << plain.toStdString();
        const QChar c = mnemonicOf(label->text());
        EXPECT_FALSE(c.isNull()) << plain.toStdString();
        if (!c.isNull() && label->buddy()) letters.push_back({c, label});
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!visibleIn(b, window)) continue;
        if (QChar c = mnemonicOf(b->text()); !c.isNull()) letters.push_back({c, b});
    }
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (std::size_t j = i + 1; j < letters.size(); ++j)
            EXPECT_NE(letters[i].first, letters[j].first)
                << "Alt+" << QString(letters[i].first).toStdString() << " twice";
}

// Alt and each label's letter focus the label's control.
void expectAltReaches(QWidget* window, QWidget* root, const std::string& where) {
    SCOPED_TRACE(where);
    for (QLabel* label : root->findChildren<QLabel*>()) {
        const QChar c = mnemonicOf(label->text());
        if (!label->buddy() || c.isNull() || !visibleIn(label, window)) continue;
        if (!label->buddy()->isEnabled()) continue;
        QTest::keyClick(window, c.toLatin1(), Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), label->buddy())
            << "Alt+" << QString(c).toStdString() << " for " << label->text().toStdString();
    }
}

void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(KeyboardReach, EveryPageOfTheSheet) {
    TemplateStore store = test::newStore();
    SheetContext context{store};
    EditorSheet sheet(context);
    showActive(&sheet);
    // Opened on the Form page's first field, not on OK.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), QStringLiteral("formName"));
    // Ctrl+Tab and Ctrl+Shift+Tab still turn the pages from there (a list takes the key
    // for itself otherwise).
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.tabs()->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.tabs()->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.tabs()->currentIndex(), 5);  // round to the last
    sheet.tabs()->setCurrentIndex(0);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr);
    const QSize size = sheet.size();
    for (int i = 0; i < sheet.tabs()->count(); ++i) {
        sheet.tabs()->setCurrentIndex(i);
        QApplication::processEvents();
        const std::string name = sheet.tabs()->tabText(i).toStdString();
        QWidget* page = sheet.page(i);
        ASSERT_NE(page, nullptr) << name;
        expectReach(&sheet, page, name);
        expectAltReaches(&sheet, page, name);
        // One size on every page, Menu and Lookup shown for the first time included.
        EXPECT_EQ(sheet.size(), size) << name;
    }
}

// The fields of the form page's lines and the menu page's items have no label of their own:
// a screen reader names them by their column and their row (lists: in their description).
TEST(KeyboardReach, TableFieldsAreNamedByTheirColumnAndRow) {
    TemplateStore store = test::newStore();
    SheetContext context{store};
    EditorSheet sheet(context);
    showActive(&sheet);
    const struct {
        int page;
        const char* field;
        const char* name;
    } cases[] = {
        {0, "prompt1", "Prompt #1"},        {0, "prompt3", "Prompt #3"},
        {0, "dataType8", "Data type #8"},   {0, "minLength2", "Min length #2"},
        {0, "maxLength5", "Max length #5"}, {0, "inputSource4", "Input source #4"},
        {0, "lineLookup6", "Lookup #6"},    {0, "more7", "Properties #7"},
        {1, "itemName1", "Item Name #1"},   {1, "itemName10", "Item Name #10"},
        {1, "itemNext2", "Next #2"},
    };
    for (const auto& c : cases) {
        sheet.tabs()->setCurrentIndex(c.page);
        QApplication::processEvents();
        auto* field = sheet.page(c.page)->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(spoken, nullptr) << c.field;
        // A list speaks its choice as its name on Linux, and the place in its description.
        const bool list = qobject_cast<QComboBox*>(field) != nullptr;
        EXPECT_EQ(spoken->text(list ? QAccessible::Description : QAccessible::Name).toStdString(),
                  c.name)
            << c.field;
    }
}

TEST(KeyboardReach, StartupListsAreAsWideAsTheirEntries) {
    TemplateStore store = test::newStore();
    SheetContext context{store};
    EditorSheet sheet(context);
    sheet.tabs()->setCurrentIndex(5);
    showActive(&sheet);
    int lists = 0;
    for (QComboBox* list : sheet.page(5)->findChildren<QComboBox*>()) {
        SCOPED_TRACE(list->objectName().toStdString());
        ++lists;
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        EXPECT_GE(list->width(), widest);
        EXPECT_EQ(list->width(), list->sizeHint().width());  // not stretched to the page
        EXPECT_LT(list->width(), sheet.page(5)->width() / 2);
    }
    EXPECT_EQ(lists, 2);
}

TEST(KeyboardReach, EveryDialogOpensOnItsFirstField) {
    TemplateStore store = test::newStore();
    ApplicationTemplate& t = store.data;
    t.forms[0].dataType[0] = kTypeText;
    const std::vector<std::pair<std::string, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {"field properties",
         [&] { return std::make_unique<FieldPropertiesDialog>(t.forms[0], 1, 1); }},
        {"lookup properties",
         [&] { return std::make_unique<LookupPropertiesDialog>(t.forms[0], 1, 1); }},
        {"keyboard wedge", [&] { return std::make_unique<KeyboardWedgeDialog>(t); }},
        {"page editor", [&] { return std::make_unique<PageEditorDialog>(t, pageTable()[0].id); }},
        {"check parameters",
         [&] { return makeParameterDialog(kCheckDialogs[0].resource, t.barcode, nullptr); }},
        {"length parameters",
         [&] { return makeParameterDialog(kLengthDialogs[0].resource, t.barcode, nullptr); }},
        {"Codabar", [&] { return makeParameterDialog("CodabarDlg", t.barcode, nullptr); }},
        {"Telepen", [&] { return makeParameterDialog("TelepenDlg", t.barcode, nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> dialog = make();
        ASSERT_NE(dialog, nullptr);
        showActive(dialog.get());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->window(), dialog.get());
        EXPECT_FALSE(qobject_cast<QAbstractButton*>(focus) &&
                     qobject_cast<QDialogButtonBox*>(focus->parentWidget()))
            << "the focus is on " << focus->objectName().toStdString();
        // The first field in the focus order (OK and Cancel may come before it).
        QWidget* first = dialog->nextInFocusChain();
        while (first != dialog.get() &&
               (!(first->focusPolicy() & Qt::TabFocus) || !first->isVisibleTo(dialog.get()) ||
                !first->isEnabled() || qobject_cast<QDialogButtonBox*>(first->parentWidget())))
            first = first->nextInFocusChain();
        EXPECT_EQ(focus, first) << focus->objectName().toStdString();
        expectReach(dialog.get(), dialog.get(), name);
        expectAltReaches(dialog.get(), dialog.get(), name);
        dialog->reject();
    }
}

}  // namespace
}  // namespace kesta::editor
