#pragma once
// The COM port and speed lists that the generator's "COM Port Settings" and the utility's
// "Comm Properties" dialogs share. On Linux a COM name stands for a device: each entry of
// the COM list shows its device beside the name, and the device row lets the user choose the
// one the selected COM name stands for from the serial devices present, or type a path.

#include <QObject>
#include <vector>

#include "link/SerialDevices.h"
#include "template/ApplicationTemplate.h"

class QComboBox;
class QFormLayout;
class QWidget;

namespace kesta::ui {

class ComPortFields : public QObject {
    Q_OBJECT

public:
    // Adds the rows "&COM port :", "&Device :", "&Baud rate :" to `form`, Tab going through
    // them in that order; the dialog then chains its own controls after speed(). A stored index
    // beyond the lists (a damaged file) shows no entry. `devices` are the choices so far;
    // `present` the devices to offer (listSerialDevices() by default).
    ComPortFields(QWidget* owner, QFormLayout* form, const ComSettings& initial,
                  const link::ComDeviceChoices& devices = {},
                  std::vector<link::SerialDevice> present = link::listSerialDevices());

    // Writes the chosen positions; a list without a choice keeps the stored value.
    void store(ComSettings& settings) const;
    // The device chosen for each COM name; empty where it is the COM name's own.
    link::ComDeviceChoices devices() const;

    QComboBox* port() const { return port_; }
    QComboBox* speed() const { return speed_; }
    QComboBox* device() const { return device_; }

private:
    void showDevice();
    void takeTypedDevice();

    QComboBox* port_;
    QComboBox* speed_;
    QComboBox* device_;
    link::ComDeviceChoices devices_;
    std::vector<link::SerialDevice> present_;
    int shownPort_ = -1;
};

// The text of a COM list entry in the open list: "COM2   /dev/ttyUSB0".
QString comEntryText(int portIndex, const link::ComDeviceChoices& devices);

}  // namespace kesta::ui
