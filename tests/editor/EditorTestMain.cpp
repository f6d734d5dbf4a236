// The widget tests need a QApplication; test discovery runs this binary without the test
// environment, so the offscreen platform is chosen here when none is set.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/ConfigHome.h"
#include <cstdlib>

int main(int argc, char** argv) {
    const kesta::test::PrivateConfigHome configHome;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
