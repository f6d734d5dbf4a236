// The generator on Wayland, under a headless compositor: its window maps as a top-level with
// the title "Application Generator" and the application id of its desktop entry (which is
// how a Wayland desktop finds its icon and name), a picture of the face is handed over, and
// the case's rounded corners let the desktop show through.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Polls `path` (up to `limitMs`) until it holds every one of `parts`.
bool waitForText(const std::string& path, const std::vector<std::string>& parts, int limitMs) {
    for (int waited = 0; waited <= limitMs; waited += 50) {
        const std::string text = readFileBytes(path).value_or("");
        bool all = true;
        for (const auto& p : parts) all = all && text.find(p) != std::string::npos;
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(Wayland, TheWindowMapsWithItsTitleAndApplicationId) {
    const char* weston = "/usr/bin/weston";
    const char* plugin = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so";
    if (::access(weston, X_OK) != 0 || ::access(plugin, R_OK) != 0)
        GTEST_SKIP() << "weston or Qt's Wayland platform is not installed";
    TempDir runtime, config;
    ::chmod(runtime.path().c_str(), 0700);
    const std::string socket = "kesta-test";
    ChildProcess compositor({{weston, "--backend=headless-backend.so", "--socket=" + socket,
                              "--idle-time=0", "--shell=kiosk-shell.so"},
                             {{"XDG_RUNTIME_DIR", runtime.path()}},
                             "/dev/null",
                             runtime.file("weston.out"),
                             runtime.file("weston.err")});
    ASSERT_TRUE(compositor.running()) << compositor.error();
    bool up = false;
    for (int waited = 0; waited < 10000 && !up; waited += 50) {
        up = std::filesystem::exists(runtime.file(socket));
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << readFileBytes(runtime.file("weston.err")).value_or("");

    const std::string log = runtime.file("kesta.err");
    ChildProcess kesta({{KESTA_PROGRAM},
                        {{"XDG_RUNTIME_DIR", runtime.path()},
                         {"WAYLAND_DISPLAY", socket},
                         {"QT_QPA_PLATFORM", "wayland"},
                         {"WAYLAND_DEBUG", "1"},
                         {"XDG_CONFIG_HOME", config.path()}},
                        "/dev/null",
                        runtime.file("kesta.out"),
                        log});
    ASSERT_TRUE(kesta.running()) << kesta.error();
    EXPECT_TRUE(
        waitForText(log,
                    {".set_title(\"Application Generator\")", ".set_app_id(\"org.kesta.kesta\")",
                     ".create_buffer(", ".attach(wl_buffer", "xdg_toplevel@"},
                    20000))
        << readFileBytes(log).value_or("").substr(0, 4000);
    EXPECT_TRUE(kesta.running());  // it runs on; it did not give up on the platform
    kesta.signal(SIGTERM);
    kesta.wait(10000);
    compositor.signal(SIGTERM);
    compositor.wait(10000);
}

// The face on a compositing desktop (weston's desktop shell over a magenta background,
// photographed by its screenshooter): the case's rounded corners show the background, its
// straight edges and its inside do not.
TEST(Wayland, TheCornersOfTheCaseShowTheDesktopBehindThem) {
    const char* weston = "/usr/bin/weston";
    const char* shooter = "/usr/bin/weston-screenshooter";
    const char* plugin = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so";
    for (const char* tool : {weston, shooter, plugin})
        if (::access(tool, R_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    TempDir runtime, config, shots;
    ::chmod(runtime.path().c_str(), 0700);
    // No fade from black at start and no zoom as a window maps: the picture is of the
    // desktop as it stands, not of an animation's frame.
    writeFileBytes(config.file("weston.ini"),
                   "[shell]\nbackground-color=0xffff00ff\npanel-position=none\n"
                   "startup-animation=none\nanimation=none\n");
    const std::string socket = "kesta-corners";
    ChildProcess compositor(
        {{weston, "--config=" + config.file("weston.ini"), "--backend=headless-backend.so",
          "--use-pixman", "--debug", "--width=400", "--height=460", "--socket=" + socket,
          "--idle-time=0", "--shell=desktop-shell.so"},
         {{"XDG_RUNTIME_DIR", runtime.path()}},
         "/dev/null",
         runtime.file("weston.out"),
         runtime.file("weston.err")});
    ASSERT_TRUE(compositor.running()) << compositor.error();
    bool up = false;
    for (int waited = 0; waited < 10000 && !up; waited += 50) {
        up = std::filesystem::exists(runtime.file(socket));
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << readFileBytes(runtime.file("weston.err")).value_or("");
    const std::vector<std::pair<std::string, std::string>> desktop = {
        {"XDG_RUNTIME_DIR", runtime.path()}, {"WAYLAND_DISPLAY", socket}};
    std::vector<std::pair<std::string, std::string>> kestaEnv = desktop;
    kestaEnv.push_back({"QT_QPA_PLATFORM", "wayland"});
    kestaEnv.push_back({"XDG_CONFIG_HOME", config.path()});
    ChildProcess kesta({{KESTA_PROGRAM},
                        kestaEnv,
                        "/dev/null",
                        runtime.file("kesta.out"),
                        runtime.file("kesta.err")});
    ASSERT_TRUE(kesta.running()) << kesta.error();

    // The screenshooter writes its picture into the folder it runs in. The face is found by
    // the top-left corner of its LCD, at (24, 50) on the face.
    const QColor magenta(255, 0, 255), lcd(150, 222, 214);
    QImage shot;
    QPoint face(-1, -1);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(shots.path());
    for (int attempt = 0; attempt < 200 && face.x() < 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ChildProcess take({{shooter},
                           desktop,
                           "/dev/null",
                           shots.file("shooter.out"),
                           shots.file("shooter.err")});
        take.wait(10000);
        for (const auto& entry : std::filesystem::directory_iterator(shots.path()))
            if (entry.path().extension() == ".png") {
                shot.load(QString::fromStdString(entry.path().string()));
                std::filesystem::remove(entry.path());
            }
        for (int y = 0; y < shot.height() && face.x() < 0; ++y)
            for (int x = 0; x < shot.width() && face.x() < 0; ++x)
                if (shot.pixelColor(x, y) == lcd) face = QPoint(x - 24, y - 50);
    }
    std::filesystem::current_path(here);
    ASSERT_GE(face.x(), 0) << "no face on the screen; kesta said: "
                           << readFileBytes(runtime.file("kesta.err")).value_or("");
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(QRect(face, QSize(180, 400))));
    for (const QPoint corner : {QPoint(0, 0), QPoint(179, 0), QPoint(0, 399), QPoint(179, 399)})
        EXPECT_EQ(shot.pixelColor(face + corner), magenta) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(90, 200), QPoint(1, 200), QPoint(90, 1), QPoint(20, 20)})
        EXPECT_NE(shot.pixelColor(face + inside), magenta) << inside.x() << "," << inside.y();
    kesta.signal(SIGTERM);
    kesta.wait(10000);
    compositor.signal(SIGTERM);
    compositor.wait(10000);
}

}  // namespace
}  // namespace kesta::test
