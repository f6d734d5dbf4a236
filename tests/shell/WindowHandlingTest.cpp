// The window on the desktop: where it opens (its last place on the same screen, a second
// window offset from the first), its shape, a design dropped on the face, and Ctrl+Q.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <memory>

#include "shell/FaceArt.h"
#include "shell/WindowPlacement.h"
#include "shell/WindowShape.h"
#include "template/TextSlot.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaptionedDesign.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

using shell::CommandId;
using shell::ScreenArea;
using shell::windowPosition;
using ui::Answer;
using Place = ui::AppSettings::WindowPlace;

// ---- where the window opens -----------------------------------------------------------

TEST(WindowPlacement, TheLastPlaceOnAScreenStillThereElseTheFirstPlace) {
    const QSize size(180, 400);
    const std::vector<ScreenArea> two = {{"HDMI-1", QRect(0, 0, 1920, 1050)},
                                         {"DP-2", QRect(1920, 0, 1280, 1024)}};
    const std::vector<ScreenArea> one = {{"HDMI-1", QRect(0, 0, 1920, 1050)}};
    const struct {
        const char* what;
        Place saved;
        std::vector<ScreenArea> screens;
        int slot;
        QPoint expected;
    } cases[] = {
        {"nothing kept", {}, two, 0, {300, 50}},
        {"kept on the first screen", {"HDMI-1", {640, 300}}, two, 0, {640, 300}},
        {"kept on the second screen", {"DP-2", {2500, 400}}, two, 0, {2500, 400}},
        {"its screen is gone", {"DP-2", {2500, 400}}, one, 0, {300, 50}},
        {"the screen shrank: kept whole on it", {"HDMI-1", {1900, 900}}, one, 0, {1740, 650}},
        {"a second window, offset", {"HDMI-1", {640, 300}}, two, 1, {672, 332}},
        {"a third window, offset again", {}, two, 2, {364, 114}},
        {"offset but kept on its screen", {"DP-2", {3020, 600}}, two, 1, {3020, 624}},
        {"no screens known", {"DP-2", {2500, 400}}, {}, 0, {300, 50}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowPosition(c.saved, c.screens, size, c.slot), c.expected) << c.what;
}

TEST(WindowPlacement, EachWindowRunningTakesTheNextSlotAndTheFirstIsFreedWithIt) {
    TempDir runtime;
    const QString folder = QString::fromStdString(runtime.path());
    auto first = std::make_unique<shell::WindowSlot>(folder);
    const shell::WindowSlot second(folder);
    EXPECT_EQ(first->number(), 0);
    EXPECT_TRUE(first->first());
    EXPECT_EQ(second.number(), 1);
    first.reset();  // the first window closes (or its program ends in any way)
    const shell::WindowSlot third(folder);
    EXPECT_EQ(third.number(), 0);
}

TEST(WindowPlacement, AWindowOpensWhereTheFirstWindowLastStood) {
    TempDir home;
    const QString file = QString::fromStdString(home.file("kesta.conf"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QPoint moved = area.topLeft() + QPoint(40, 30);
    {
        ui::AppSettings settings(file);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(180, 400);
        shell::placeWindow(window, settings, 0);
        EXPECT_EQ(window.pos(), QPoint(300, 50));  // nothing kept yet
        window.move(moved);
        shell::keepWindowPlace(window, settings);
    }
    ui::AppSettings settings(file);  // the next run
    EXPECT_FALSE(settings.windowPlace().screen.isEmpty());
    EXPECT_EQ(settings.windowPlace().position, moved);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(180, 400);
    shell::placeWindow(window, settings, 0);
    EXPECT_EQ(window.pos(), moved);
    shell::placeWindow(window, settings, 1);
    EXPECT_EQ(window.pos(), moved + shell::kNextWindowOffset);

    // A place kept on a screen that is not there any more is not used.
    settings.setWindowPlace({QStringLiteral("no such screen"), moved});
    shell::placeWindow(window, settings, 0);
    EXPECT_EQ(window.pos(), QPoint(300, 50));
}

// ---- the shape of the window ---------------------------------------------------------------

// The case's rounded corners are clear in its picture; the window lets them through: blended
// where a compositor runs, cut out by a mask where none does (as here, offscreen).
TEST_F(ShellTest, TheCornersOfTheCaseLetTheDesktopThrough) {
    const QImage& body = face().art().picture(sim::face::kPictureBody);
    EXPECT_EQ(qAlpha(body.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(body.pixel(179, 399)), 0);
    EXPECT_EQ(qAlpha(body.pixel(90, 200)), 255);
    EXPECT_EQ(qAlpha(body.pixel(0, 200)), 255);  // the straight edges stay

    EXPECT_FALSE(shell::compositorRuns());
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    const QRegion shape = window.mask();
    for (const QPoint corner : {QPoint(0, 0), QPoint(179, 0), QPoint(0, 399), QPoint(179, 399),
                                QPoint(2, 2), QPoint(177, 397)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(90, 200), QPoint(0, 200), QPoint(90, 0), QPoint(14, 14)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    // The mask is the picture's own case at every device pixel ratio.
    EXPECT_EQ(shell::opaqueRegion(shell::FaceArt(2.0).picture(sim::face::kPictureBody)), shape);

    QWidget composited(nullptr, Qt::Window | Qt::FramelessWindowHint);
    shell::shapeWindow(composited, body, true);
    EXPECT_TRUE(composited.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(composited.mask().isEmpty());
}

// ---- a design dropped on the face --------------------------------------------------------

class DroppedDesigns : public ShellTest {
protected:
    // Drags `paths` over the face and drops them there; true when the face took the drag.
    bool drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        const QPoint at(90, 100);  // the LCD: the drop lands on the face
        QWidget* target = window.childAt(at);
        EXPECT_EQ(target, &face());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        // The design opens once the drop is over.
        QCoreApplication::processEvents();
        return true;
    }
    std::string caption() const { return std::string(slotText(store.data.menus[0].caption)); }
    TempDir dir;
};

TEST_F(DroppedDesigns, ADroppedDesignOpensAsOpenDoesTheSaveQuestionFirst) {
    const std::string path = saveCaptionedDesign(dir.file("stock.atx"), "Stock");
    store.modified = true;

    prompter.answers = {Answer::Cancel};
    ASSERT_TRUE(drop({QString::fromStdString(path)}));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].kind, "ask");
    EXPECT_EQ(prompter.calls[0].text, "Save current program ?");
    EXPECT_NE(caption(), "Stock");
    EXPECT_EQ(window.sheetOpenings, 0);

    prompter.calls.clear();
    prompter.answers = {Answer::No};
    ASSERT_TRUE(
        drop({QString::fromStdString(dir.file("notes.txt")), QString::fromStdString(path)}));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(caption(), "Stock");
    EXPECT_EQ(store.currentFileName, path);
    EXPECT_EQ(window.sheetOpenings, 1);
    EXPECT_EQ(window.settings().recentFiles().value(0), QString::fromStdString(path));
}

TEST_F(DroppedDesigns, OtherFilesAreRefusedAndAnUnreadableDesignSaysSo) {
    test::writeBytes(dir.file("DATA.TXT"), {'1', '\r', '\n'});
    EXPECT_FALSE(drop({QString::fromStdString(dir.file("DATA.TXT"))}));
    EXPECT_FALSE(drop({}));
    EXPECT_TRUE(prompter.calls.empty());

    test::writeBytes(dir.file("SHORT.ATX"), {'T', '2'});
    ASSERT_TRUE(drop({QString::fromStdString(dir.file("SHORT.ATX"))}));
    EXPECT_EQ(window.sheetOpenings, 0);
    ASSERT_FALSE(prompter.texts().empty());
    EXPECT_EQ(prompter.calls.back().caption, "Error");
}

// ---- Ctrl+Q --------------------------------------------------------------------------------

TEST_F(ShellTest, CtrlQQuitsAsExitDoesAndTheMenuKeepsItsText) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    store.modified = true;
    prompter.answers = {Answer::Cancel};
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, "Save the program ?");
    EXPECT_TRUE(window.isVisible());

    store.modified = false;
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(simulator().lastKey(), sim::kNoKey);  // no key of the terminal was pressed

    QStringList texts;
    for (QAction* a : window.contextMenu().actions()) texts << a->text();
    EXPECT_EQ(texts.last(), QStringLiteral("&Exit\tAlt+F4"));
}

}  // namespace
}  // namespace kesta::test
