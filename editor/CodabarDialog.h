#pragma once
// "Codabar Parameters": the start/stop character, "None" or one of the four pairs.

#include <QDialog>

#include "template/ApplicationTemplate.h"

class QButtonGroup;

namespace kesta::editor {

class CodabarDialog : public QDialog {
    Q_OBJECT

public:
    CodabarDialog(BarcodeSettings& block, QWidget* parent = nullptr);
    void accept() override;

private:
    BarcodeSettings& block_;
    QButtonGroup* choice_ = nullptr;
};

}  // namespace kesta::editor
