#pragma once
// The "Barcode" page: scan mode, read redundancy, read time-out and the enable flags of the
// barcode block. It keeps no copy: it shows the block as it was when created and writes its
// own fields on the sheet's OK. Its "Parameters..." buttons open the parameter dialogs,
// which write their own bits into the block at their own OK.

#include <memory>
#include <string_view>

#include <QDialog>

#include "editor/BarcodeRules.h"
#include "editor/EditorPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kesta::editor {

// The parameter dialog of a resource name ("Code39Dlg" .. "TelepenDlg"), or null.
std::unique_ptr<QDialog> makeParameterDialog(std::string_view resource, BarcodeSettings& block,
                                             QWidget* parent = nullptr);

class BarcodePage : public EditorPage {
    Q_OBJECT

public:
    explicit BarcodePage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;

private:
    QComboBox* scanMode_ = nullptr;
    QComboBox* redundancy_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QCheckBox* enabled_[kPageSymbologyCount] = {};
    QCheckBox* negative_ = nullptr;
};

}  // namespace kesta::editor
