/*
 * Shows one check box per bit listed in the dialog's description, ticked from the barcode block,
 * and writes the ticks back only when the dialog is accepted.
 */
#include "editor/CheckParamDialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "editor/PageWidgets.h"

namespace kesta::editor {

CheckParamDialog::CheckParamDialog(const CheckDialogInfo& info, BarcodeSettings& block,
                                   QWidget* parent)
    : QDialog(parent), info_(info), block_(block) {
    setObjectName(fromBytes(info.resource));
    setWindowTitle(editorText(info.title));
    auto* layout = new QVBoxLayout(this);
    for (BitRef r : info.boxes) {
        auto* box = new QCheckBox(buttonText(optionLabel(r)), this);
        box->setObjectName(QString("option_%1_%2").arg(r.byte).arg(r.bit));
        box->setChecked(getFlag(block_, r));
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    layout->addWidget(makeOkCancel(this));
}

void CheckParamDialog::accept() {
    // The constructor filled boxes_ in the order of info_.boxes, so index i means the same bit in
    // both; info_ is a reference and must outlive the dialog.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        setFlag(block_, info_.boxes[i], boxes_[i]->isChecked());
    QDialog::accept();
}

}  // namespace kesta::editor
