#pragma once
// The length dialogs of Industrial 25, Interleave 25, Matrix 25 and MSI: start/stop choice
// and checksum boxes (MSI: its two checksum lists), the length mode and a pair of lengths.
// Typed values live in the dialog; OK brings them into range and writes the block at once.

#include <QDialog>

#include "editor/BarcodeRules.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kesta::editor {

class LengthParamDialog : public QDialog {
    Q_OBJECT

public:
    LengthParamDialog(const LengthDialogInfo& info, BarcodeSettings& block,
                      QWidget* parent = nullptr);
    void accept() override;

private:
    void showLabels(bool maxMin);

    const LengthDialogInfo& info_;
    BarcodeSettings& block_;
    LengthValues values_;
    QButtonGroup* startStop_ = nullptr;
    QButtonGroup* msiVerify_ = nullptr;
    QButtonGroup* msiTransmit_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QCheckBox* transmit_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QRadioButton* maxMin_ = nullptr;
    QLabel* upperLabel_ = nullptr;
    QLabel* lowerLabel_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLineEdit* lower_ = nullptr;
};

}  // namespace kesta::editor
