#pragma once
// "COM Port Settings": the COM port and the speed every transfer uses, the device each COM
// name stands for, and the byte trace of the transfers. The pair lives at the head of the
// template, so it is saved and loaded with the design, and changing it does not mark the
// design as modified; the devices, the trace file and the records store are the user's
// settings.

#include <QDialog>

#include "template/ApplicationTemplate.h"
#include "ui/qt/ComPortFields.h"
#include "ui/qt/PortSettings.h"

class QLabel;
class QLineEdit;

namespace kesta::shell {

class ComSettingDlg : public QDialog {
    Q_OBJECT

public:
    ComSettingDlg(ComSettings& settings, ui::PortChoices& choices, QWidget* parent = nullptr,
                  std::vector<link::SerialDevice> present = link::listSerialDevices());

    QComboBox* portList() const { return fields_->port(); }
    QComboBox* speedList() const { return fields_->speed(); }
    QComboBox* deviceList() const { return fields_->device(); }
    QLineEdit* traceFile() const { return trace_; }
    QLineEdit* recordsStore() const { return store_; }
    // Shown while the records store's URI holds a password, which is not kept.
    QLabel* passwordNote() const { return passwordNote_; }

    void accept() override;

private:
    ComSettings& settings_;
    ui::PortChoices& choices_;
    ui::ComPortFields* fields_;
    QLineEdit* trace_;
    QLineEdit* store_;
    QLabel* passwordNote_;
};

}  // namespace kesta::shell
