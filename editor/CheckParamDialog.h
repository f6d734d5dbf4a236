#pragma once
// A barcode parameter dialog made of check boxes only (Code 39, the two pharmacodes,
// Plessey, UPCE, EAN 8, EAN 13 and UPCA). OK writes every box's bit into the block at once.

#include <vector>

#include <QDialog>

#include "editor/BarcodeRules.h"

class QCheckBox;

namespace kesta::editor {

class CheckParamDialog : public QDialog {
    Q_OBJECT

public:
    CheckParamDialog(const CheckDialogInfo& info, BarcodeSettings& block,
                     QWidget* parent = nullptr);
    void accept() override;

private:
    const CheckDialogInfo& info_;
    BarcodeSettings& block_;
    std::vector<QCheckBox*> boxes_;
};

}  // namespace kesta::editor
