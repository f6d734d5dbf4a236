#pragma once
// "Telepen Parameters": the Telepen format, "Original Telepen" or "AIM Telepen".

#include <QDialog>

#include "template/ApplicationTemplate.h"

class QRadioButton;

namespace kesta::editor {

class TelepenDialog : public QDialog {
    Q_OBJECT

public:
    TelepenDialog(BarcodeSettings& block, QWidget* parent = nullptr);
    void accept() override;

private:
    BarcodeSettings& block_;
    QRadioButton* original_ = nullptr;
};

}  // namespace kesta::editor
