#include "link/SerialPort.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace kesta::link {
namespace {

constexpr std::array<std::uint32_t, 5> kBaudRates{115200, 57600, 38400, 19200, 9600};

}  // namespace

std::string comPortName(int portIndex) {
    return "COM" + std::to_string(portIndex + 1);
}

std::string comDevicePath(int portIndex, const ComDeviceChoices& chosen) {
    const std::string variable = "KESTA_" + comPortName(portIndex);
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
        return value;
    if (portIndex >= 0 && portIndex < static_cast<int>(chosen.size()) &&
        !chosen[static_cast<std::size_t>(portIndex)].empty())
        return chosen[static_cast<std::size_t>(portIndex)];
    return "/dev/ttyS" + std::to_string(portIndex);
}

std::string portLabel(const std::string& comName, const std::string& device) {
    if (comName.empty()) return device.empty() ? std::string("(no device)") : device;
    return comName + " (" + device + ")";
}

std::string devicePathForPortArgument(const std::string& argument) {
    if (argument.size() == 4 && std::toupper(static_cast<unsigned char>(argument[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(argument[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(argument[2])) == 'M' && argument[3] >= '1' &&
        argument[3] <= '6')
        return comDevicePath(argument[3] - '1');
    return argument;
}

std::uint32_t baudRateForSpeedIndex(int speedIndex) {
    if (speedIndex < 0 || speedIndex >= static_cast<int>(kBaudRates.size())) return 0;
    return kBaudRates[static_cast<std::size_t>(speedIndex)];
}

int speedIndexForBaudRate(std::uint32_t baudRate) {
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == baudRate) return static_cast<int>(i);
    return -1;
}

}  // namespace kesta::link
