#pragma once
// "COM Port Settings": the COM port and the speed every transfer uses. The pair lives at
// the head of the template, so it is saved and loaded with the design; changing it does not
// mark the design as modified.

#include <QDialog>

#include "template/ApplicationTemplate.h"
#include "ui/qt/ComPortFields.h"

namespace kesta::shell {

class ComSettingDlg : public QDialog {
public:
    ComSettingDlg(ComSettings& settings, QWidget* parent = nullptr);

    QComboBox* portList() const { return fields_->port(); }
    QComboBox* speedList() const { return fields_->speed(); }
    QLabel* deviceLabel() const { return fields_->device(); }

    void accept() override;

private:
    ComSettings& settings_;
    ui::ComPortFields* fields_;
};

}  // namespace kesta::shell
