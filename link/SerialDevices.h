#pragma once
// The serial devices present on this machine, in the order a person looks for them: the
// stable names of /dev/serial/by-id first (a USB adapter keeps its name whichever socket it
// is in), then /dev/ttyUSB*, /dev/ttyACM* and the /dev/ttyS* that stand for a real UART.

#include <array>
#include <string>
#include <vector>

namespace kesta::link {

struct SerialDevice {
    std::string path;    // what to open: "/dev/serial/by-id/usb-FTDI_..." or "/dev/ttyUSB0"
    std::string target;  // for a by-id name the device it leads to ("/dev/ttyUSB0"), else empty
};

// Where to look; tests point both at a folder of their own.
struct DeviceFolders {
    std::string dev = "/dev";
    // The kernel's tty classes: <sys>/ttyS0/type is 0 for a /dev/ttyS* with no UART behind it.
    std::string sys = "/sys/class/tty";
};

// Each device once: a /dev/ttyUSB0 that a by-id name leads to is listed under that name.
// Within a kind by number (ttyS2 before ttyS10).
std::vector<SerialDevice> listSerialDevices(const DeviceFolders& folders = {});

// "/dev/ttyUSB0" or "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0 (/dev/ttyUSB0)".
std::string describeSerialDevice(const SerialDevice& device);

// The device chosen for each of COM1 to COM6; empty where none was chosen.
using ComDeviceChoices = std::array<std::string, 6>;

}  // namespace kesta::link
