// The main of the Qt tests: the offscreen platform unless the caller chose one (test
// discovery runs the binary without the tests' environment), Qt's own file dialog, private
// settings, and one QApplication.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/ConfigHome.h"

int main(int argc, char** argv) {
    const kesta::test::PrivateConfigHome configHome;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own file dialog, the same on every machine (ui/qt/FileDialogRules.h).
    qputenv("KESTA_QT_FILE_DIALOG", "1");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
