#pragma once
// "Properties" of a lookup line: whether and how the looked-up data is saved in the record.

#include "editor/PropertiesDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kesta::editor {

class LookupPropertiesDialog : public PropertiesDialog {
    Q_OBJECT

public:
    LookupPropertiesDialog(FormRecord& record, int formNumber, int line, QWidget* parent = nullptr);

private:
    void updateEnables() override;

    QCheckBox* fixLength_ = nullptr;
    QCheckBox* prefixFlag_ = nullptr;
    QCheckBox* suffixFlag_ = nullptr;
    QLineEdit* fixedLength_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QLineEdit* prefixCode_ = nullptr;
    QLineEdit* suffixCode_ = nullptr;
};

}  // namespace kesta::editor
