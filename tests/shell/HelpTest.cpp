// Help: F1 and the menu's Help open the user guide, rendered from its Markdown with its
// pictures, at the section about the window in use; the guide is found in the source tree
// from the build folder, and under an install prefix or the XDG data folders elsewhere.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTextBrowser>
#include <filesystem>

#include "editor/EditorSheet.h"
#include "shell/ComSettingDlg.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/PressHelp.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "ui/qt/FileOpener.h"
#include "viewer/DataViewer.h"

namespace kesta::test {
namespace {

using ui::HelpWindow;

TEST_F(ShellTest, F1AndTheMenusHelpOpenTheGuideAtTheFace) {
    HelpWindow* help = pressHelp(&window);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->shownSection(), QStringLiteral("The terminal face and its keys"));
    // The Markdown rendered: headings as headings, not "##" lines; the pictures beside it.
    const QTextDocument* doc = help->browser()->document();
    EXPECT_TRUE(doc->toPlainText().startsWith(QStringLiteral("User guide")));
    EXPECT_FALSE(doc->toPlainText().contains(QStringLiteral("## ")));
    const QVariant picture = help->browser()->loadResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("images/face-main-menu.png")));
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull());

    // The menu's entry, right after About, opens the same window there again.
    help->showSection({});
    QAction* entry = nullptr;
    const QList<QAction*> actions = window.contextMenu().actions();
    for (qsizetype i = 1; i < actions.size(); ++i)
        if (actions[i - 1]->data().toInt() == int(shell::CommandId::About)) entry = actions[i];
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data().toInt(), int(shell::CommandId::Help));
    entry->trigger();
    EXPECT_EQ(window.findChildren<HelpWindow*>().size(), 1);
    EXPECT_EQ(help->shownSection(), QStringLiteral("The terminal face and its keys"));
    // Escape closes it, as it closes a dialog.
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

TEST_F(ShellTest, F1InTheSheetOpensTheSectionOfThePageInUse) {
    editor::SheetContext context{store, simulator().utilityRows()};
    editor::EditorSheet sheet(context);
    const struct {
        int tab;
        const char* section;  // "" the guide's start
    } cases[] = {
        {0, "Designing a form"}, {1, "Designing a menu"}, {2, "Sending a lookup file"}, {4, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        sheet.tabs()->setCurrentIndex(c.tab);
        HelpWindow* help = pressHelp(&sheet);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->shownSection().toStdString(), c.section);
        // A window of the modal sheet's own, so that it takes input while the sheet is up.
        EXPECT_EQ(help->parentWidget(), &sheet);
        EXPECT_TRUE(help->isWindow());
    }
}

TEST_F(ShellTest, F1InTheViewerAndTheComDialogOpensTheirSections) {
    TempDir dir;
    ScriptedPrompter viewerPrompter;
    ui::DesktopFileOpener opener;
    viewer::DataViewer viewer(viewerPrompter, opener, dir.file("archive"));
    HelpWindow* help = pressHelp(&viewer);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shownSection(), QStringLiteral("The data viewer and the spreadsheet"));
    viewer.close();

    ui::PortChoices choices;
    shell::ComSettingDlg com(store.data.comSettings, choices, nullptr, {});
    help = pressHelp(&com);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shownSection(), QStringLiteral("The COM ports"));
}

// Every section a window names is a heading of the guide, so F1 never lands at the start
// because a heading was renamed.
TEST(HelpWindow, EverySectionTheWindowsNameIsInTheGuide) {
    HelpWindow help;
    ASSERT_TRUE(help.load(ui::guidePath()));
    help.show();
    QStringList sections = {QString::fromLatin1(shell::kFaceHelpSection),
                            QStringLiteral("The data viewer and the spreadsheet"),
                            QStringLiteral("The COM ports")};
    for (const editor::SheetPageEntry& e : editor::sheetPages())
        if (*e.helpSection) sections << QString::fromLatin1(e.helpSection);
    for (const QString& s : sections) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(help.showSection(s));
        EXPECT_EQ(help.shownSection(), s);
    }
    EXPECT_FALSE(help.showSection(QStringLiteral("No such section")));
    EXPECT_EQ(help.shownSection(), QString());
}

// Run from the build folder, the guide of the source tree; installed, the one under the
// prefix the program runs from, else the one in the XDG data folders.
TEST(HelpWindow, TheGuideIsFoundInTheTreeUnderThePrefixAndInTheDataFolders) {
    EXPECT_EQ(ui::guidePath(), QDir::cleanPath(QStringLiteral(KESTA_SOURCE_DIR "/docs/guide.md")));

    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path prefix = fs::path(dir.path()) / "prefix";
    const fs::path xdg = fs::path(dir.path()) / "xdg";
    for (const fs::path& share : {prefix / "share", xdg}) {
        fs::create_directories(share / "doc/kesta");
        fs::copy_file(KESTA_SOURCE_DIR "/docs/guide.md", share / "doc/kesta/guide.md");
    }
    fs::create_directories(prefix / "bin");
    fs::copy_file(KESTA_TRANSLATION_PROBE, prefix / "bin/probe");
    fs::copy_file(KESTA_TRANSLATION_PROBE, fs::path(dir.path()) / "probe");
    const char* oldDirs = std::getenv("XDG_DATA_DIRS");
    const std::string kept = oldDirs ? oldDirs : "";
    ::setenv("XDG_DATA_DIRS", xdg.c_str(), 1);
    const ProgramRun underPrefix = runProgram({(prefix / "bin/probe").string()});
    const ProgramRun elsewhere = runProgram({(fs::path(dir.path()) / "probe").string()});
    if (oldDirs)
        ::setenv("XDG_DATA_DIRS", kept.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
    EXPECT_NE(underPrefix.out.find(
                  "guide=" +
                  (prefix / "bin/../share/doc/kesta/guide.md").lexically_normal().string() + "\n"),
              std::string::npos)
        << underPrefix.out << underPrefix.err;
    EXPECT_NE(elsewhere.out.find("guide=" + (xdg / "doc/kesta/guide.md").string() + "\n"),
              std::string::npos)
        << elsewhere.out << elsewhere.err;
}

}  // namespace
}  // namespace kesta::test
