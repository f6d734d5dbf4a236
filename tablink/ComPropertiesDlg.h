#pragma once
// "Comm Properties (Download Lookup 1.1)": the port, the speed and whether the serial IR
// transceiver is used, asked in interactive mode once the lookup file is chosen. A click on
// the check box changes the flag at once; OK takes the two list positions.

#include <QDialog>

#include "tablink/CommandLine.h"
#include "ui/qt/ComPortFields.h"

class QCheckBox;

namespace kesta::tablink {

class ComPropertiesDlg : public QDialog {
public:
    explicit ComPropertiesDlg(TablinkSettings& settings, QWidget* parent = nullptr);

    QComboBox* portList() const { return fields_->port(); }
    QComboBox* speedList() const { return fields_->speed(); }
    QCheckBox* irCheck() const { return ir_; }
    QLabel* deviceLabel() const { return fields_->device(); }

    void accept() override;

private:
    TablinkSettings& settings_;
    ui::ComPortFields* fields_;
    QCheckBox* ir_;
};

// Shows the dialog over `settings`; false when it was cancelled.
bool editTablinkSettings(TablinkSettings& settings);

}  // namespace kesta::tablink
