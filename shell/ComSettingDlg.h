#pragma once
// "COM Port Settings": the COM port and the speed every transfer uses. The pair lives at
// the head of the template, so it is saved and loaded with the design; changing it does not
// mark the design as modified.

#include <QDialog>

#include "template/ApplicationTemplate.h"

class QComboBox;
class QLabel;

namespace kesta::shell {

class ComSettingDlg : public QDialog {
public:
    ComSettingDlg(ComSettings& settings, QWidget* parent = nullptr);

    QComboBox* portList() const { return port_; }
    QComboBox* speedList() const { return speed_; }
    QLabel* deviceLabel() const { return device_; }

    void accept() override;

private:
    void showDevice();

    ComSettings& settings_;
    QComboBox* port_;
    QComboBox* speed_;
    QLabel* device_;
};

}  // namespace kesta::shell
