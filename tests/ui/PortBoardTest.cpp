// The console lines of many ports in a log: a line when a port's step or text changes, its
// share at each tenth, a record count every hundred and the last one.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ui/PortBoard.h"

namespace kesta::test {
namespace {

std::string logOf(const std::function<void(ui::PortBoard&)>& act) {
    std::FILE* f = std::tmpfile();
    {
        ui::PortBoard board({"COM1 (/dev/ttyS0)", "/dev/pts/4"}, f, false);
        act(board);
    }
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

TEST(PortBoard, ALogGetsALineForEachChangeAndEachTenth) {
    const std::string log = logOf([](ui::PortBoard& b) {
        b.setStep(1, "program");
        b.progress(1).open("Progress", "Downloading...");
        for (int p = 0; p <= 25; ++p) b.progress(1).setPosition(p);
        b.progress(1).close();
        b.setText(1, "Downloaded completely!\nthe second line too");
        b.setStep(0, "receiving");
        for (int n = 1; n <= 250; ++n) b.progress(0).showCount(n);
        b.progress(0).hideCount();
    });
    EXPECT_EQ(log,
              "/dev/pts/4         program\n"
              "/dev/pts/4         program  Downloading... 0%\n"
              "/dev/pts/4         program  Downloading... 10%\n"
              "/dev/pts/4         program  Downloading... 20%\n"
              "/dev/pts/4         program  Downloaded completely! | the second line too\n"
              "COM1 (/dev/ttyS0)  receiving\n"
              "COM1 (/dev/ttyS0)  receiving  Data received : 100\n"
              "COM1 (/dev/ttyS0)  receiving  Data received : 200\n"
              "COM1 (/dev/ttyS0)  receiving  Data received : 250\n");
}

}  // namespace
}  // namespace kesta::test
