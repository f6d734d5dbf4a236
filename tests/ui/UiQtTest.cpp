// The Qt side of the ui layer: message boxes, file dialog settings, the progress window,
// the counter box and the input that a transfer must not let through.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "ui/qt/CounterBox.h"
#include "ui/qt/FileDialogRules.h"
#include "ui/qt/InputBlocker.h"
#include "ui/qt/QtProgress.h"
#include "ui/qt/QtPrompter.h"
#include "tests/support/TempDir.h"

namespace kesta::ui {
namespace {

// Runs `act` on the modal window once it is up; rejects it when it is not what `act` wants.
template <typename W>
void whenModalOpens(std::function<void(W&)> act) {
    // A modal window runs its own event loop and blocks its caller, so the action has to be queued
    // before the window is opened. The zero timer then fires inside that loop, when
    // activeModalWidget() can find the window.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        // qobject_cast gives null both for no window at all and for one of another type, so both
        // cases end in the failure below.
        if (auto* w = qobject_cast<W*>(modal)) return act(*w);
        ADD_FAILURE() << "the expected window is not up";
        // A window left open would keep its event loop running and the test would hang; rejecting
        // it lets the blocked call return.
        if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    });
}

TEST(QtPrompter, MessageShowsTextCaptionIconAndOk) {
    QtPrompter prompter;
    // Queued ahead of message(), which does not return until the click at the end of this action
    // closes the box.
    whenModalOpens<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("Can't open the COM port!"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->click();
    });
    prompter.message("Can't open the COM port!", "Error", Icon::Exclamation);
}

TEST(QtPrompter, QuestionsGiveTheButtonChosen) {
    QtPrompter prompter;
    // Each case names the buttons offered, the one clicked and the answer that must come back. The
    // last case offers no Cancel, so the box may hold Yes and No only.
    const struct {
        bool withCancel;
        QMessageBox::StandardButton click;
        Answer expected;
    } cases[] = {{true, QMessageBox::Cancel, Answer::Cancel},
                 {true, QMessageBox::Yes, Answer::Yes},
                 {false, QMessageBox::No, Answer::No}};
    for (const auto& c : cases) {
        // A new action is queued for each case, since one action serves one window. The case is
        // captured by value and so does not depend on the loop variable.
        whenModalOpens<QMessageBox>([c](QMessageBox& box) {
            QMessageBox::StandardButtons want = QMessageBox::Yes | QMessageBox::No;
            if (c.withCancel) want |= QMessageBox::Cancel;
            EXPECT_EQ(box.standardButtons(), want);
            EXPECT_EQ(box.icon(), QMessageBox::Warning);
            EXPECT_EQ(box.text(), QStringLiteral("Save the program ?"));
            box.button(c.click)->click();
        });
        EXPECT_EQ(prompter.ask("Save the program ?", "Daventrix's T20 Application Generator",
                               Icon::Exclamation, c.withCancel),
                  c.expected);
    }
}

// Sets KESTA_QT_FILE_DIALOG for the life of the object (the test main turns it on).
class QtDialogSwitch {
public:
    explicit QtDialogSwitch(bool on) : saved_(qgetenv("KESTA_QT_FILE_DIALOG")) {
        qputenv("KESTA_QT_FILE_DIALOG", on ? "1" : "");
    }
    ~QtDialogSwitch() { qputenv("KESTA_QT_FILE_DIALOG", saved_); }

private:
    QByteArray saved_;
};

FileRequest dataFileRequest() {
    FileRequest request;
    request.filters = {{"Data files {*.TXT}", "*.TXT"}, {"All files {*.*}", "*.*"}};
    request.defaultExtension = "TXT";
    request.confirmOverwrite = true;
    return request;
}

TEST(QtPrompter, SaveDialogTakesFiltersDefaultExtensionAndOverwriteQuestion) {
    const QtDialogSwitch qtDialog(true);
    QtPrompter prompter;
    whenModalOpens<QFileDialog>([](QFileDialog& dlg) {
        EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_GE(dlg.width(), 820);  // its columns not cut
        EXPECT_GE(dlg.height(), 520);
        EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dlg.nameFilters(), QStringList({QStringLiteral("Data files (*.TXT)"),
                                                  QStringLiteral("All files (*)")}));
        EXPECT_EQ(dlg.selectedNameFilter(), QStringLiteral("Data files (*.TXT)"));
        EXPECT_EQ(dlg.defaultSuffix(), QStringLiteral("TXT"));
        EXPECT_FALSE(dlg.testOption(QFileDialog::DontConfirmOverwrite));
        dlg.reject();
    });
    EXPECT_FALSE(prompter.chooseSaveFile(dataFileRequest()).has_value());
}

// Without the switch the desktop's dialog is asked for. It asks about replacing the name as
// typed, so the extension is added afterwards and the question about that name asked here;
// No offers the dialog again.
TEST(QtPrompter, TheDesktopsSaveDialogGetsTheExtensionAndTheReplaceQuestionAfterwards) {
    const QtDialogSwitch desktopDialog(false);
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    test::writeBytes(dir.file("DATA.TXT"), {'k', 'e', 'p', 't'});
    QtPrompter prompter;
    const auto typeName = [folder](const QString& name) {
        return [folder, name](QFileDialog& dlg) {
            EXPECT_FALSE(dlg.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dlg.defaultSuffix(), QString());
            EXPECT_FALSE(dlg.testOption(QFileDialog::DontConfirmOverwrite));
            dlg.setDirectory(folder);
            dlg.selectFile(folder + QLatin1Char('/') + name);
            static_cast<QDialog&>(dlg).accept();  // as the dialog's Save button
        };
    };
    const auto answer = [](QMessageBox::StandardButton button) {
        return [button](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("DATA.TXT already exists.\nDo you want to "
                                                 "replace it?"));
            box.button(button)->click();
        };
    };

    // A new name gains the extension and no question.
    whenModalOpens<QFileDialog>(typeName(QStringLiteral("COUNT")));
    EXPECT_EQ(prompter.chooseSaveFile(dataFileRequest()), dir.file("COUNT.TXT"));

    // "DATA" names DATA.TXT, which exists: Yes replaces it ...
    whenModalOpens<QFileDialog>([&](QFileDialog& dlg) {
        whenModalOpens<QMessageBox>(answer(QMessageBox::Yes));
        typeName(QStringLiteral("DATA"))(dlg);
    });
    EXPECT_EQ(prompter.chooseSaveFile(dataFileRequest()), dir.file("DATA.TXT"));

    // ... No shows the dialog again on that name, and Cancel there ends the choice.
    whenModalOpens<QFileDialog>([&](QFileDialog& dlg) {
        whenModalOpens<QMessageBox>([&](QMessageBox& box) {
            whenModalOpens<QFileDialog>([](QFileDialog& again) {
                EXPECT_EQ(QFileInfo(again.selectedFiles().value(0)).fileName(),
                          QStringLiteral("DATA.TXT"));
                again.reject();
            });
            answer(QMessageBox::No)(box);
        });
        typeName(QStringLiteral("DATA"))(dlg);
    });
    EXPECT_FALSE(prompter.chooseSaveFile(dataFileRequest()).has_value());
    EXPECT_EQ(test::readBytes(dir.file("DATA.TXT")).size(), 4u);
}

TEST(QtPrompter, OpenDialogOfAnExistingFile) {
    QtPrompter prompter;
    FileRequest request;
    request.filters = {{"Application Template Files (*.ATX)", "*.ATX"}, {"All files (*.*)", "*.*"}};
    request.mustExist = true;
    whenModalOpens<QFileDialog>([](QFileDialog& dlg) {
        EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dlg.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dlg.nameFilters(),
                  QStringList({QStringLiteral("Application Template Files (*.ATX)"),
                               QStringLiteral("All files (*)")}));
        dlg.reject();
    });
    EXPECT_FALSE(prompter.chooseOpenFile(request).has_value());
}

TEST(QtProgress, ProgressWindowHasItsTextsAndTheBarInPlace) {
    QtProgress progress;
    progress.open("Progress", "Downloading...");
    ProgressDlg* dlg = progress.dialog();
    // An ASSERT, because the lines below use the pointer and must not run on null.
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->objectName(), QStringLiteral("ProgressDlg"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Progress"));
    EXPECT_EQ(dlg->text(), QStringLiteral("Downloading..."));
    EXPECT_TRUE(dlg->isVisible());
    const QSize client = dlg->size();
    // The bar starts at half the height and keeps 14 pixels free on both sides, hence the width
    // less 28. A client area of 300 by 100 would give a bar at (14, 50), 272 wide and 20 high.
    EXPECT_EQ(dlg->bar()->geometry(), QRect(14, client.height() / 2, client.width() - 28, 20));
    EXPECT_EQ(dlg->position(), 0);
    progress.setPosition(42);
    EXPECT_EQ(dlg->position(), 42);
    progress.setPosition(140);
    // Positions above the range are held at its end: 140 shows as 100.
    EXPECT_EQ(dlg->position(), 100);
    // The user cannot close it; the transfer does.
    dlg->close();
    // close() asks the window through a close event and does not force it, so a dialog that
    // refuses the event stays visible.
    EXPECT_TRUE(dlg->isVisible());
    progress.close();
    // The dialog is given up on close(), so a pointer taken from dialog() earlier is not to be
    // used from here on.
    EXPECT_EQ(progress.dialog(), nullptr);
}

TEST(QtProgress, CounterBoxIsLightYellowWithABlackBorder) {
    QtProgress progress;
    progress.showCount(0);
    CounterBox* box = progress.counter();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Data received : 0"));
    progress.showCount(17);
    EXPECT_EQ(box->text(), QStringLiteral("Data received : 17"));
    EXPECT_EQ(box->size(), counterBoxSize(box->fontMetrics()));
    EXPECT_EQ(box->height(), 40);
    EXPECT_EQ(box->width(),
              box->fontMetrics().horizontalAdvance(QStringLiteral("Data received : 0   ")) + 20);

    const QImage img = box->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(box->width() - 1, box->height() - 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 255, 100));
    progress.hideCount();
    EXPECT_EQ(progress.counter(), nullptr);
}

// A count is painted in a later wait, at most every 50 ms, never on the way to the record's
// answer; the last count is painted before the box goes.
TEST(QtProgress, CountsArePaintedInTheWaitsAndTheLastOneAlways) {
    // Notes the text the box holds at the moment of each paint event. It is declared before the
    // QtProgress object and therefore outlives the box it watches.
    struct PaintLog : QObject {
        std::vector<QString> painted;
        CounterBox* box = nullptr;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) painted.push_back(box->text());
            // False lets the event go on to the box, so watching does not stop the painting.
            return false;
        }
    } log;
    QtProgress progress;
    progress.showCount(1);
    // The box exists only after the first showCount(), so the filter cannot be installed earlier.
    // Clearing the log afterwards makes the checks start from nothing.
    log.box = progress.counter();
    log.box->installEventFilter(&log);
    log.painted.clear();
    // These 499 counts follow one another with no idle() between them, so they may change the text
    // but must not paint it.
    for (int n = 2; n <= 500; ++n) progress.showCount(n);
    EXPECT_TRUE(log.painted.empty()) << "a count was painted before its answer";

    // The waits go on until the interval since the last repaint is over.
    QElapsedTimer waited;
    // The limit of 5000 ms turns a repaint that never comes into a failed check instead of an
    // endless loop.
    waited.start();
    while (log.painted.empty() && waited.elapsed() < 5000) progress.idle();
    // back() on an empty vector is undefined, so the test has to stop here when nothing was
    // painted.
    ASSERT_FALSE(log.painted.empty());
    // Only the newest count reaches the screen; those from 2 to 499 were replaced before a repaint
    // was due.
    EXPECT_EQ(log.painted.back(), QStringLiteral("Data received : 500"));

    // Right after a repaint, a new count waits for the next interval.
    QElapsedTimer sincePaint;
    sincePaint.start();
    const std::size_t paints = log.painted.size();
    progress.showCount(600);
    progress.idle();
    // On a slow machine the interval may already be over when idle() runs, and a repaint would
    // then be right. The check therefore counts only while the measured time is below the
    // interval.
    if (sincePaint.elapsed() < QtProgress::kIdleIntervalMs) {
        EXPECT_EQ(log.painted.size(), paints);
    }

    // No idle() follows this count, so hideCount() itself has to paint it before it removes the
    // box.
    progress.showCount(501);
    progress.hideCount();
    EXPECT_EQ(log.painted.back(), QStringLiteral("Data received : 501"));
}

// The counter is part of the receive's progress window, not a window of its own (which
// Wayland would place anywhere): it stands in a strip below the bar and Cancel, which keep
// their places, and goes with its strip.
TEST(QtProgress, TheCounterLivesInsideTheProgressWindow) {
    QtProgress progress;
    progress.begin("Upload Data", "COM1 (/dev/ttyS0)");
    ProgressDlg* dlg = progress.dialog();
    ASSERT_NE(dlg, nullptr);
    const QRect bar = dlg->bar()->geometry(), cancel = dlg->cancelButton()->geometry();
    EXPECT_EQ(dlg->size(), kProgressClient);
    const auto windowsShown = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += w->isVisible();
        return n;
    };
    const int before = windowsShown();

    progress.showCount(1);
    CounterBox* box = progress.counter();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isWindow());
    EXPECT_EQ(box->window(), dlg);
    EXPECT_EQ(windowsShown(), before) << "the counter opened a window of its own";
    EXPECT_EQ(dlg->text(), QStringLiteral("Receiving..."));
    EXPECT_TRUE(QRect(QPoint(0, 0), dlg->size()).contains(box->geometry()));
    EXPECT_FALSE(box->geometry().intersects(bar));
    EXPECT_FALSE(box->geometry().intersects(cancel));
    EXPECT_GT(box->geometry().top(), cancel.top());
    EXPECT_EQ(box->geometry().left(), (dlg->width() - box->width()) / 2);  // centred
    EXPECT_EQ(dlg->bar()->geometry(), bar);
    EXPECT_EQ(dlg->cancelButton()->geometry(), cancel);
    EXPECT_EQ(dlg->height(), kProgressClient.height() + box->height() + 8);

    progress.hideCount();
    EXPECT_EQ(progress.counter(), nullptr);
    EXPECT_EQ(dlg->size(), kProgressClient);
    progress.end();
    EXPECT_EQ(progress.dialog(), nullptr);
}

// Every filter text the programs ask for, as the dialog shows it.
TEST(FileDialogRules, FiltersAreWrittenAsALinuxDialogShowsThem) {
    const struct {
        FileFilter filter;
        const char* shown;
    } cases[] = {
        {{"Application Template Files (*.ATX)", "*.ATX"}, "Application Template Files (*.ATX)"},
        {{"Application Template (*.ATX)", "*.ATX"}, "Application Template (*.ATX)"},
        {{"All files (*.*)", "*.*"}, "All files (*)"},
        {{"Data files {*.TXT}", "*.TXT"}, "Data files (*.TXT)"},
        {{"Lookup data files {*.TXT}", "*.TXT"}, "Lookup data files (*.TXT)"},
        {{"All files {*.*}", "*.*"}, "All files (*)"},
        {{"CSV files {*.csv}", "*.csv"}, "CSV files (*.csv)"},
        {{"Excel workbooks {*.xlsx}", "*.xlsx"}, "Excel workbooks (*.xlsx)"},
        // A text that does not write its pattern gets it.
        {{"Lookup data files", "*.TXT"}, "Lookup data files (*.TXT)"},
        {{"Data files {*.DAT}", "*.TXT"}, "Data files {*.DAT} (*.TXT)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtNameFilter(c.filter), QString::fromLatin1(c.shown)) << c.filter.description;
}

TEST(FileDialogRules, DefaultExtensionGoesOnANameWithoutOne) {
    EXPECT_EQ(withDefaultExtension("/home/u/DATA", "TXT"), QStringLiteral("/home/u/DATA.TXT"));
    EXPECT_EQ(withDefaultExtension("/home/u/DATA.csv", "TXT"), QStringLiteral("/home/u/DATA.csv"));
    EXPECT_EQ(withDefaultExtension("/home/u.d/DATA", "TXT"), QStringLiteral("/home/u.d/DATA.TXT"));
    EXPECT_EQ(withDefaultExtension("/home/u/DATA", ""), QStringLiteral("/home/u/DATA"));
}

TEST(FileDialogRules, OneSwitchKeepsQtsOwnDialog) {
    for (const auto& [value, qt] : {std::pair{"", false}, std::pair{"0", false},
                                    std::pair{"1", true}, std::pair{"yes", true}}) {
        qputenv("KESTA_QT_FILE_DIALOG", value);
        EXPECT_EQ(useQtFileDialog(), qt) << value;
    }
    qputenv("KESTA_QT_FILE_DIALOG", "1");
}

// The portal's theme is chosen only where the user chose none and the switch is off, and the
// choice is not handed on to the programs we start.
TEST(FileDialogRules, ThePortalsThemeIsChosenOnlyWhereNothingElseIs) {
    const QByteArray savedTheme = qgetenv("QT_QPA_PLATFORMTHEME");
    qputenv("KESTA_QT_FILE_DIALOG", "1");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    EXPECT_FALSE(preferPortalDialogs());
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"));

    qputenv("KESTA_QT_FILE_DIALOG", "");
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    EXPECT_FALSE(preferPortalDialogs());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "gtk3");
    forgetThemeChoice();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "gtk3");

    qunsetenv("QT_QPA_PLATFORMTHEME");
    EXPECT_TRUE(preferPortalDialogs());  // qt6-xdgdesktopportal-platformtheme is installed
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORMTHEME"), "xdgdesktopportal");
    forgetThemeChoice();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME"));

    qputenv("KESTA_QT_FILE_DIALOG", "1");
    if (!savedTheme.isNull()) qputenv("QT_QPA_PLATFORMTHEME", savedTheme);
}

TEST(InputBlocker, InputQueuedDuringATransferIsDroppedOtherEventsStay) {
    // Counts the events that really reach the widget: a mouse press stands for user input, a User
    // event for everything else.
    struct Target : QWidget {
        int presses = 0, others = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++presses;
            if (e->type() == QEvent::User) ++others;
            return QWidget::event(e);
        }
    } target;
    {
        InputBlocker blocker;
        // postEvent() only queues the event and takes ownership of it, which is why it is created
        // with new.
        QCoreApplication::postEvent(
            &target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    }
    // Nothing has called processEvents() yet, so the User event counted below was delivered by the
    // end of the blocker's scope. The press was in the same queue and had to be dropped there.
    EXPECT_EQ(target.presses, 0);
    EXPECT_EQ(target.others, 1);
    // Afterwards input flows again.
    QCoreApplication::postEvent(
        &target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // With no blocker to empty the queue, the posted press arrives only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.presses, 1);
}

}  // namespace
}  // namespace kesta::ui
