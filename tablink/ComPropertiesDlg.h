#pragma once
// "Comm Properties (Download Lookup 1.1)": the port, the speed and whether the serial IR
// transceiver is used, asked in interactive mode once the lookup file is chosen. A click on
// the check box changes the flag at once; OK takes the two list positions.

#include <QDialog>

#include "tablink/CommandLine.h"
#include "ui/qt/ComPortFields.h"
#include "ui/qt/PortSettings.h"

class QCheckBox;

namespace kesta::tablink {

class ComPropertiesDlg : public QDialog {
    Q_OBJECT

public:
    // `devices`: the device each COM name stands for, changed on OK.
    ComPropertiesDlg(TablinkSettings& settings, link::ComDeviceChoices& devices,
                     QWidget* parent = nullptr,
                     std::vector<link::SerialDevice> present = link::listSerialDevices());

    QComboBox* portList() const { return fields_->port(); }
    QComboBox* speedList() const { return fields_->speed(); }
    QCheckBox* irCheck() const { return ir_; }
    QComboBox* deviceList() const { return fields_->device(); }

    void accept() override;

private:
    TablinkSettings& settings_;
    link::ComDeviceChoices& devices_;
    ui::ComPortFields* fields_;
    QCheckBox* ir_;
};

// Shows the dialog over `settings` and the devices kept in the user's settings (shared with
// the generator); false when it was cancelled.
bool editTablinkSettings(TablinkSettings& settings);

}  // namespace kesta::tablink
