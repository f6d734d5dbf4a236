// The face to a screen reader, through Qt's accessibility interfaces: a panel of the LCD (a
// text of the screen's eight lines) and 20 push buttons named by their labels, which a screen
// reader can press. That the LCD's changes are told is seen over AT-SPI itself
// (tests/desktop/AtSpiTest.cpp): Qt sends no updates where no screen reader listens.

#include <QAccessible>
#include <QStringList>

#include "template/ApplicationTemplate.h"
#include "tests/shell/ShellFixture.h"

namespace kesta::test {
namespace {

// The screen-reader side of the face.
class FaceAccessibility : public ShellTest {
protected:
    FaceAccessibility() {
        window.show();
        faceSide = QAccessible::queryAccessibleInterface(&face());
    }
    QAccessibleInterface* lcd() const { return faceSide->child(0); }
    QString lcdText() const { return lcd()->textInterface()->text(0, -1); }

    QAccessibleInterface* faceSide = nullptr;
};

TEST_F(FaceAccessibility, TheFaceIsAPanelOfTheLcdAndTwentyNamedKeys) {
    ASSERT_NE(faceSide, nullptr);
    EXPECT_EQ(faceSide->role(), QAccessible::Pane);
    EXPECT_EQ(faceSide->text(QAccessible::Name), QStringLiteral("T20 terminal"));
    ASSERT_EQ(faceSide->childCount(), 21);

    ASSERT_NE(lcd(), nullptr);
    EXPECT_EQ(lcd()->role(), QAccessible::StaticText);
    EXPECT_EQ(lcd()->text(QAccessible::Name), QStringLiteral("LCD"));
    EXPECT_EQ(lcd()->parent(), faceSide);
    EXPECT_EQ(faceSide->indexOfChild(lcd()), 0);

    const QStringList labels = {"7 ABC", "8 DEF", "9 GHI", "4 JKL", "5 MNO", "6 PQR", "1 STU",
                                "2 VWX", "3 YZ*", "0 +$/", ". -%:", "Enter", "BS",    "SP",
                                "Up",    "Down",  "Alpha", "FN",    "ESC",   "PWR"};
    for (int k = 1; k <= 20; ++k) {
        QAccessibleInterface* key = faceSide->child(k);
        ASSERT_NE(key, nullptr) << k;
        EXPECT_EQ(key->role(), QAccessible::Button) << k;
        EXPECT_EQ(key->text(QAccessible::Name), labels[k - 1]) << k;
        EXPECT_EQ(key->parent(), faceSide);
        const auto& info = sim::keyInfo(static_cast<sim::KeyCode>(k));
        const QRect onScreen(face().mapToGlobal(QPoint(info.x, info.y)),
                             QSize(info.width, info.height));
        EXPECT_EQ(key->rect(), onScreen) << k;
        EXPECT_EQ(faceSide->childAt(onScreen.center().x(), onScreen.center().y()), key) << k;
        ASSERT_NE(key->actionInterface(), nullptr);
        EXPECT_EQ(key->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
    }
}

TEST_F(FaceAccessibility, TheLcdTextIsTheScreensEightLines) {
    const QStringList rows = lcdText().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.mid(0, 7), (QStringList{"1.Collect data ", "2.Upload data  ", "3.Utilities    ",
                                           QString(15, QLatin1Char(' ')), "", "", ""}));
    // The clock line: "MMM dd, ..." starts with the month.
    ASSERT_FALSE(rows[7].isEmpty());
    EXPECT_TRUE(rows[7].front().isLetter()) << rows[7].toStdString();
    EXPECT_EQ(lcd()->textInterface()->characterCount(), lcdText().size());
    EXPECT_EQ(lcd()->text(QAccessible::Value), lcdText());
    EXPECT_EQ(lcd()->textInterface()->text(2, 9), QStringLiteral("Collect"));
}

// A screen reader's press presses the key, and the LCD's text follows the screen.
TEST_F(FaceAccessibility, APressOfAKeyPressesItAndTheLcdTextFollows) {
    QAccessibleInterface* three = faceSide->child(9);  // "3 YZ*": the Utilities menu
    three->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(simulator().lastKey(), sim::kKey3);
    EXPECT_FALSE(face().keyDown());  // pressed and released
    const QString now = lcdText();
    EXPECT_TRUE(now.contains(QStringLiteral("1. System Settings"))) << now.toStdString();
    EXPECT_EQ(now.split(QLatin1Char('\n')).size(), 8);
}

// On a form: the caret stands at the terminal's cursor, a letter waiting in the multi-tap
// entry is in the text at the cursor, and Alpha is a switch that is checked while it is on.
TEST_F(FaceAccessibility, OnAFormTheCaretIsTheCursorAndAlphaIsASwitch) {
    store.data.startFrom = 0;
    FormRecord& form = store.data.forms[0];
    form.dataType[0] = kTypeText;
    form.inputSource[0] = 1;
    form.maxLength[0] = 10;
    pressKey(sim::kKey1);  // "1.Collect data": the form
    ASSERT_EQ(simulator().state(), sim::SimState::FormEntry);
    QAccessibleInterface* alpha = faceSide->child(sim::kKeyAlpha);
    EXPECT_TRUE(alpha->state().checkable);
    EXPECT_FALSE(alpha->state().checked);

    pressKey(sim::kKeyAlpha);
    EXPECT_TRUE(alpha->state().checked);
    pressKey(sim::kKey8);  // "8 DEF" once: D waits at the cursor
    ASSERT_TRUE(simulator().multiTapPending());
    const QStringList rows = lcdText().split(QLatin1Char('\n'));
    const int row = simulator().cursorRow(), column = simulator().cursorColumn();
    ASSERT_GT(rows.value(row).size(), column);
    EXPECT_EQ(rows[row][column], QLatin1Char('D')) << rows[row].toStdString();
    int offset = column;
    for (int r = 0; r < row; ++r) offset += int(rows[r].size()) + 1;
    EXPECT_EQ(lcd()->textInterface()->cursorPosition(), offset);
    EXPECT_EQ(lcd()->textInterface()->text(offset, offset + 1), QStringLiteral("D"));

    pressKey(sim::kKeyAlpha);
    EXPECT_FALSE(alpha->state().checked);
}

}  // namespace
}  // namespace kesta::test
