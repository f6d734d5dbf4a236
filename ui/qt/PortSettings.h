#pragma once
// The serial port choices kept between runs in the shared settings file: the device each COM
// name stands for, and the file the window's transfers write their byte trace to.

#include <string>

#include "link/SerialDevices.h"
#include "ui/qt/AppSettings.h"

namespace kesta::ui {

struct PortChoices {
    link::ComDeviceChoices devices;  // empty: the COM name's own /dev/ttyS device
    std::string traceFile;           // empty: no trace

    bool operator==(const PortChoices&) const = default;
};

PortChoices readPortChoices(AppSettings& settings);
// False when the settings file could not be written.
bool writePortChoices(AppSettings& settings, const PortChoices& choices);

}  // namespace kesta::ui
