/*
 * Translates between the ways a serial port and its speed are named: COM indexes, COM names,
 * device paths, speed indexes and bit rates. An argument is first tested for a COM name; a match
 * goes on to the lookup by index, anything else passes through unchanged. Both speed lookups read
 * one table built at compile time from the speed list's labels, so a speed index is a position in
 * that list.
 */
#include "link/SerialPort.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "template/CodeLists.h"

namespace kesta::link {
namespace {

// The bit rate of each speed index is the number its label in the transmission speed list
// begins with ("115200 bps" ... "9600 bps").
constexpr std::uint32_t leadingNumber(std::string_view text) {
    std::uint32_t n = 0;
    for (char c : text) {
        // The space ends the number, so "9600 bps" gives 9600; a label without a leading digit
        // gives 0.
        if (c < '0' || c > '9') break;
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return n;
}

constexpr auto kBaudRates = [] {
    std::array<std::uint32_t, codes::kTransmissionSpeed.size()> rates{};
    for (std::size_t i = 0; i < rates.size(); ++i)
        rates[i] = leadingNumber(codes::kTransmissionSpeed[i]);
    return rates;
}();

}  // namespace

std::string comPortName(int portIndex) {
    return "COM" + std::to_string(portIndex + 1);
}

std::string comDevicePath(int portIndex, const ComDeviceChoices& chosen) {
    const std::string variable = "KESTA_" + comPortName(portIndex);
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
        return value;
    // The range is tested before the subscript; an index outside the choices or an empty entry
    // falls through to the default path.
    if (portIndex >= 0 && portIndex < static_cast<int>(chosen.size()) &&
        !chosen[static_cast<std::size_t>(portIndex)].empty())
        return chosen[static_cast<std::size_t>(portIndex)];
    return "/dev/ttyS" + std::to_string(portIndex);
}

std::string portLabel(const std::string& comName, const std::string& device) {
    if (comName.empty()) return device.empty() ? std::string("(no device)") : device;
    return comName + " (" + device + ")";
}

namespace {

// 0 for "COM1" (any case) ... 5 for "COM6"; -1 for anything else.
int comIndexOfArgument(const std::string& argument) {
    // The length test comes first so that the four subscripts are valid. "com3" gives '3' - '1' =
    // 2, while "COM7" and "COM10" give -1 and are then taken as device paths.
    if (argument.size() == 4 && std::toupper(static_cast<unsigned char>(argument[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(argument[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(argument[2])) == 'M' && argument[3] >= '1' &&
        argument[3] <= '6')
        return argument[3] - '1';
    return -1;
}

}  // namespace

std::string devicePathForPortArgument(const std::string& argument) {
    const int index = comIndexOfArgument(argument);
    return index >= 0 ? comDevicePath(index) : argument;
}

std::string comNameForPortArgument(const std::string& argument) {
    const int index = comIndexOfArgument(argument);
    return index >= 0 ? comPortName(index) : std::string();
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
