// The listing of serial devices, over a folder laid out like /dev and /sys/class/tty.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/SerialDevices.h"
#include "link/SerialLink.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

struct FakeMachine {
    TempDir dir;
    link::DeviceFolders folders{dir.file("dev"), dir.file("sys")};

    FakeMachine() {
        fs::create_directories(folders.dev + "/serial/by-id");
        fs::create_directories(folders.sys);
    }
    void device(const std::string& name) { std::ofstream(folders.dev + "/" + name) << ""; }
    void uart(const std::string& name, int type) {
        device(name);
        fs::create_directories(folders.sys + "/" + name);
        std::ofstream(folders.sys + "/" + name + "/type") << type << "\n";
    }
    void byId(const std::string& name, const std::string& target) {
        fs::create_symlink("../../" + target, folders.dev + "/serial/by-id/" + name);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const auto& d : link::listSerialDevices(folders))
            out.push_back(link::describeSerialDevice(d));
        return out;
    }
};

TEST(SerialDevices, ByIdFirstThenUsbAcmAndRealUartsInNumberOrder) {
    FakeMachine m;
    m.device("ttyUSB1");
    m.device("ttyUSB0");
    m.device("ttyACM0");
    m.device("tty0");    // a virtual console, not a serial port
    m.device("ttyUSB");  // no number: not a device node of a port
    m.uart("ttyS0", 4);  // a 16550A
    m.uart("ttyS1", 0);  // a slot with no UART behind it
    m.uart("ttyS10", 4);
    m.uart("ttyS2", 4);
    m.device("ttyS3");  // its type cannot be read: listed rather than missed
    m.byId("usb-FTDI_FT232R_A1B2-if00-port0", "ttyUSB1");
    m.byId("usb-Prolific-if00-port0", "ttyUSB9");  // its adapter is gone
    const std::string dev = m.folders.dev;
    EXPECT_EQ(m.listed(), (std::vector<std::string>{
                              dev + "/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0 (" +
                                  fs::weakly_canonical(dev + "/ttyUSB1").string() + ")",
                              dev + "/ttyUSB0",
                              dev + "/ttyACM0",
                              dev + "/ttyS0",
                              dev + "/ttyS2",
                              dev + "/ttyS3",
                              dev + "/ttyS10",
                          }));
}

TEST(SerialDevices, AMachineWithoutSerialDevicesListsNone) {
    TempDir dir;
    EXPECT_TRUE(link::listSerialDevices({dir.file("dev"), dir.file("sys")}).empty());
}

// The device of a COM name: the environment over the settings' choice over /dev/ttyS(n-1).
TEST(SerialDevices, ChosenDeviceStandsForItsComNameUnlessTheEnvironmentSaysOtherwise) {
    ::unsetenv("KESTA_COM2");
    link::ComDeviceChoices chosen{};
    chosen[1] = "/dev/serial/by-id/usb-FTDI-if00-port0";
    EXPECT_EQ(link::comDevicePath(0, chosen), "/dev/ttyS0");
    EXPECT_EQ(link::comDevicePath(1, chosen), "/dev/serial/by-id/usb-FTDI-if00-port0");
    ::setenv("KESTA_COM2", "/dev/pts/7", 1);
    EXPECT_EQ(link::comDevicePath(1, chosen), "/dev/pts/7");
    ::unsetenv("KESTA_COM2");

    const link::TransferTarget target = link::transferTargetFor({1, 2}, false, chosen);
    EXPECT_EQ(target.device, "/dev/serial/by-id/usb-FTDI-if00-port0");
    EXPECT_EQ(target.speedIndex, 2);
    EXPECT_EQ(target.label(), "COM2 (/dev/serial/by-id/usb-FTDI-if00-port0)");
    EXPECT_EQ(link::TransferTarget{"/dev/pts/3"}.label(), "/dev/pts/3");
}

}  // namespace
}  // namespace kesta::test
