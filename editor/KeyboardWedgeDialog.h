#pragma once
// "Keyboard Wedge Settings": the five places of the wedge settings (barcode bytes 3, 4, 8,
// 23 and extra byte 1). Nothing is stored until OK, which writes the template at once,
// whatever the sheet does afterwards.

#include <QDialog>

#include "template/ApplicationTemplate.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kesta::editor {

class KeyboardWedgeDialog : public QDialog {
    Q_OBJECT

public:
    KeyboardWedgeDialog(ApplicationTemplate& t, QWidget* parent = nullptr);
    void accept() override;

private:
    ApplicationTemplate& tpl_;
    QComboBox* type_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QCheckBox* keypad_ = nullptr;
    QCheckBox* returnLineFeed_ = nullptr;
    QButtonGroup* digits_ = nullptr;
    QButtonGroup* lock_ = nullptr;
    QButtonGroup* capital_ = nullptr;
};

}  // namespace kesta::editor
