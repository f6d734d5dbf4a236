#include "editor/CheckParamDialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "editor/PageWidgets.h"

namespace kesta::editor {

CheckParamDialog::CheckParamDialog(const CheckDialogSpec& spec, BarcodeSettings& block,
                                   QWidget* parent)
    : QDialog(parent), spec_(spec), block_(block) {
    setObjectName(fromBytes(spec.resource));
    setWindowTitle(fromBytes(spec.title));
    auto* layout = new QVBoxLayout(this);
    for (BitRef r : spec.boxes) {
        auto* box = new QCheckBox(buttonText(optionLabel(r)), this);
        box->setObjectName(QString("option_%1_%2").arg(r.byte).arg(r.bit));
        box->setChecked(getFlag(block_, r));
        boxes_.push_back(box);
        layout->addWidget(box);
    }
    layout->addWidget(makeOkCancel(this));
}

void CheckParamDialog::accept() {
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        setFlag(block_, spec_.boxes[i], boxes_[i]->isChecked());
    QDialog::accept();
}

}  // namespace kesta::editor
