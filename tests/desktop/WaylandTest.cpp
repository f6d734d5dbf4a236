// The generator on Wayland, under a headless compositor: its window maps as a top-level with
// the title "Application Generator" and the application id of its desktop entry (which is
// how a Wayland desktop finds its icon and name), and a picture of the face is handed over.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace kesta::test
