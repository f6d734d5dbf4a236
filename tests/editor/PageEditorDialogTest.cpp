// The 18 prompt and message page editors.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "EditorTestSupport.h"
#include "editor/PageEditorDialog.h"
#include "template/PageTable.h"
#include "template/TextSlot.h"
#include "tests/support/ShownText.h"

namespace kesta::editor {
namespace {

using test::find;
using test::shownText;

// Reads a row from the template and not from a widget, so the tests see what was really stored.
// The page's slot width bounds the read, so a row without a NUL ends with its slot.
std::string row(const ApplicationTemplate& t, PageId id, int r) {
    return std::string(slotText(pageRow(t, id, r), static_cast<std::size_t>(pageInfo(id).width)));
}

TEST(PageEditorDialog, EveryEditorShowsItsPage) {
    ApplicationTemplate t{};
    newTemplate(t);
    for (const PageInfo& info : pageTable()) {
        SCOPED_TRACE(std::string(info.resourceName));
        PageEditorDialog d(t, info.id);
        d.show();  // the labels get their buddies and letters
        EXPECT_EQ(d.objectName().toStdString(), info.resourceName);
        EXPECT_EQ(d.windowTitle().toStdString(), info.editorTitle);
        EXPECT_TRUE(d.font().fixedPitch());
        EXPECT_EQ(d.findChildren<QLineEdit*>().size(), info.rowsShown);
        for (int r = 1; r <= info.rowsShown; ++r) {
            auto* edit = find<QLineEdit>(&d, QString("row%1").arg(r));
            auto* label = find<QLabel>(&d, QString("label%1").arg(r));
            ASSERT_TRUE(edit && label);
            EXPECT_EQ(edit->text().toStdString(), row(t, info.id, r));
            // The label is compared with the page table and the edit with the template, since the
            // two texts may differ for the same row.
            EXPECT_EQ(shownText(label).toStdString(), info.label(r));
            EXPECT_EQ(label->buddy(), edit);
        }
        EXPECT_EQ(d.findChild<QLineEdit*>(QString("row%1").arg(info.rowsShown + 1)), nullptr);
    }
}

TEST(PageEditorDialog, AnAmpersandOfAPageIsShownAndMarksNoLetter) {
    ApplicationTemplate t{};
    newTemplate(t);
    const struct {
        PageId page;
        const char* label;
        int row;
        const char* shown;
        Qt::Key letter;
    } cases[] = {
        {PageId::UtilityMenu, "label5", 5, "5. Set Date & Time  ", Qt::Key_5},
        {PageId::UtilityMenu, "label7", 7, "7. Memory & Battery ", Qt::Key_7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        PageEditorDialog d(t, c.page);
        d.show();
        auto* label = find<QLabel>(&d, c.label);
        // A QLabel with a buddy takes a lone "&" as the mark of a letter and "&&" as a printed
        // ampersand. So the shown text is compared here, and the raw text serves only to find the
        // letter.
        EXPECT_EQ(shownText(label).toStdString(), c.shown);
        // Its letter, given by the dialog, is the row's first: "5", never the blank after "&".
        EXPECT_EQ(QKeySequence::mnemonic(label->text()), QKeySequence(Qt::ALT | c.letter));
        EXPECT_EQ(label->buddy(), find<QLineEdit>(&d, QString("row%1").arg(c.row)));
    }
}

TEST(PageEditorDialog, LabelsDifferFromTheTemplateTwice) {
    ApplicationTemplate t{};
    newTemplate(t);
    // Neither dialog is shown in this test, so the labels have not been given their letters yet
    // and text() can be compared as it is.
    PageEditorDialog download(t, PageId::DownloadMenu);
    EXPECT_EQ(find<QLabel>(&download, "label1")->text(), "Download new program");
    EXPECT_EQ(find<QLineEdit>(&download, "row1")->text(), "Download new Program");
    PageEditorDialog prompt(t, PageId::RecordPrompt);
    EXPECT_EQ(find<QLabel>(&prompt, "label4")->text(), " screen : __00 ms   ");
    EXPECT_EQ(find<QLineEdit>(&prompt, "row4")->text(), " screen :   00 ms   ");
}

TEST(PageEditorDialog, TypingIsCutToTheVisibleWidth) {
    ApplicationTemplate t{};
    newTemplate(t);
    PageEditorDialog d(t, PageId::DeleteMenu);
    auto* edit = find<QLineEdit>(&d, "row1");
    // The row is already full: "Delete data:" has 12 characters and 3 blanks pad it to 15. The
    // cursor goes behind them with nothing selected, since a key typed over a selection would
    // replace it.
    edit->end(false);
    QTest::keyClicks(edit, "X");  // the 16th character
    EXPECT_EQ(edit->text(), "Delete data:   ");

    PageEditorDialog u(t, PageId::UtilityMenu);
    auto* urow = find<QLineEdit>(&u, "row3");
    urow->selectAll();
    urow->insert("abcdefghijklmnopqrstuvwxyz0123");  // a paste of 30
    // The paste keeps its first 20 characters, a to t. The page above stopped at 15, so the limit
    // follows the page's own width.
    EXPECT_EQ(urow->text(), "abcdefghijklmnopqrst");
    u.accept();
    EXPECT_EQ(row(t, PageId::UtilityMenu, 3), "abcdefghijklmnopqrst");
}

TEST(PageEditorDialog, OkStoresAsTypedAndKeepsTheRest) {
    ApplicationTemplate t{};
    newTemplate(t);
    PageEditorDialog d(t, PageId::MainMenu);
    test::retype(find<QLineEdit>(&d, "row2"), "Hi");
    test::retype(find<QLineEdit>(&d, "row3"), "");
    d.accept();
    const char* r2 = pageRow(t, PageId::MainMenu, 2);
    // A string comparison would stop at the NUL, so 16 bytes are compared: "Hi" and its NUL take
    // the first three, the old text stays from "p" on, and the literal's own terminator is the
    // sixteenth.
    EXPECT_EQ(std::memcmp(r2, "Hi\0pload data  ", 16), 0);  // behind the NUL: what it held
    EXPECT_EQ(pageRow(t, PageId::MainMenu, 3)[0], '\0');
    EXPECT_EQ(row(t, PageId::MainMenu, 4), std::string(15, ' '));  // not shown, not changed
}

TEST(PageEditorDialog, CancelStoresNothing) {
    ApplicationTemplate t{};
    newTemplate(t);
    PageEditorDialog d(t, PageId::Confirm);
    test::retype(find<QLineEdit>(&d, "row1"), "Sure?");
    d.reject();
    EXPECT_EQ(row(t, PageId::Confirm, 1), "Are you sure?  ");
}

TEST(PageEditorDialog, ConfirmOkLeavesRowFour) {
    ApplicationTemplate t{};
    newTemplate(t);
    // The text has 15 characters, so copying 16 bytes brings its terminator along.
    std::memcpy(pageRow(t, PageId::Confirm, 4), "from a file!!!!", 16);
    PageEditorDialog d(t, PageId::Confirm);
    d.accept();
    EXPECT_EQ(row(t, PageId::Confirm, 4), "from a file!!!!");
}

TEST(PageEditorDialog, WelcomeFixedRowsComeBackOnOpen) {
    ApplicationTemplate t{};
    newTemplate(t);
    setSlotText(pageRow(t, PageId::Welcome, 1), 16, "ACME");
    setSlotText(pageRow(t, PageId::Welcome, 4), 16, "v1");
    setSlotText(pageRow(t, PageId::Welcome, 2), 16, "hello");
    {
        PageEditorDialog d(t, PageId::Welcome);
        EXPECT_FALSE(find<QLineEdit>(&d, "row1")->isEnabled());
        EXPECT_FALSE(find<QLineEdit>(&d, "row4")->isEnabled());
        EXPECT_TRUE(find<QLineEdit>(&d, "row2")->isEnabled());
        EXPECT_EQ(find<QLineEdit>(&d, "row1")->text(), "   DAVENTRIX   ");
        d.reject();
    }
    // The dialog was rejected, yet both fixed rows are back in the template: they are restored
    // without waiting for OK. Row 2 can be edited and keeps the text it had.
    EXPECT_EQ(row(t, PageId::Welcome, 1), "   DAVENTRIX   ");
    EXPECT_EQ(row(t, PageId::Welcome, 4), "  Version 4.10 ");
    EXPECT_EQ(row(t, PageId::Welcome, 2), "hello");
}

TEST(PageEditorDialog, RowWithoutTerminatorIsReadWithinItsSlot) {
    ApplicationTemplate t{};
    newTemplate(t);
    std::memset(pageRow(t, PageId::Memory, 1), 'M', 16);  // no NUL in the slot
    PageEditorDialog d(t, PageId::Memory);
    // Only 15 of the 16 bytes are shown, as the last place of the slot belongs to the NUL. OK then
    // writes that NUL and must leave row 2 as it was.
    EXPECT_EQ(find<QLineEdit>(&d, "row1")->text(), QString(15, 'M'));
    d.accept();
    EXPECT_EQ(pageRow(t, PageId::Memory, 1)[15], '\0');
    EXPECT_EQ(row(t, PageId::Memory, 2), "Battery voltage");
}

}  // namespace
}  // namespace kesta::editor
