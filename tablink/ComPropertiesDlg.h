#pragma once
// "Comm Properties (Download Lookup 1.1)": the port, the speed and whether the serial IR
// transceiver is used, asked in interactive mode once the lookup file is chosen. A click on
// the check box changes the flag at once; OK takes the two list positions.

#include <QDialog>

#include "tablink/CommandLine.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kesta::tablink {

class ComPropertiesDlg : public QDialog {
public:
    explicit ComPropertiesDlg(TablinkSettings& settings, QWidget* parent = nullptr);

    QComboBox* portList() const { return port_; }
    QComboBox* speedList() const { return speed_; }
    QCheckBox* irCheck() const { return ir_; }
    QLabel* deviceLabel() const { return device_; }

    void accept() override;

private:
    void showDevice();

    TablinkSettings& settings_;
    QComboBox* port_;
    QComboBox* speed_;
    QCheckBox* ir_;
    QLabel* device_;
};

// Shows the dialog over `settings`; false when it was cancelled.
bool editTablinkSettings(TablinkSettings& settings);

}  // namespace kesta::tablink
