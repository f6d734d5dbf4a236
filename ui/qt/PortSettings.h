#pragma once
// The serial port choices kept between runs in the shared settings file: the device each COM
// name stands for, the file the window's transfers write their byte trace to, and the
// records store the window's receives go into (never with a password).

#include <string>

#include "link/SerialDevices.h"
#include "ui/qt/AppSettings.h"

namespace kesta::ui {

struct PortChoices {
    link::ComDeviceChoices devices;  // empty: the COM name's own /dev/ttyS device
    std::string traceFile;           // empty: no trace
    std::string storeUri;            // the records store; empty: this PC's file

    bool operator==(const PortChoices&) const = default;
};

PortChoices readPortChoices(AppSettings& settings);
// False when the settings file could not be written.
bool writePortChoices(AppSettings& settings, const PortChoices& choices);

}  // namespace kesta::ui
