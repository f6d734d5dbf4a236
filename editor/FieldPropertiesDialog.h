#pragma once
// "Properties" of a line of type text, integer, real, letter, fixed data or boolean: how its
// data is shaped in the record and how barcode input is taken.

#include "editor/PropertiesDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kesta::editor {

class FieldPropertiesDialog : public PropertiesDialog {
    Q_OBJECT

public:
    FieldPropertiesDialog(FormRecord& record, int formNumber, int line, QWidget* parent = nullptr);
    void accept() override;

private:
    void updateEnables() override;

    QLineEdit* fixedLength_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QLineEdit* initialText_ = nullptr;
    QLineEdit* prefixCode_ = nullptr;
    QLineEdit* suffixCode_ = nullptr;
    QLineEdit* partialStart_ = nullptr;
    QLineEdit* partialMaxLength_ = nullptr;
    QLineEdit* leadingCode_ = nullptr;
};

}  // namespace kesta::editor
