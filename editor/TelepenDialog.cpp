/*
 * Offers the two Telepen formats as radio buttons over a single flag in the caller's settings. The
 * constructor reads the flag and only accept() writes it, so cancelling changes nothing.
 */
#include "editor/TelepenDialog.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/BarcodeRules.h"
#include "editor/PageWidgets.h"

namespace kesta::editor {

// The block is held by reference and must outlive the dialog.
TelepenDialog::TelepenDialog(BarcodeSettings& block, QWidget* parent)
    : QDialog(parent), block_(block) {
    setObjectName("TelepenDlg");
    setWindowTitle(tr("Telepen Parameters"));
    original_ = new QRadioButton(buttonText(symbologyLabel(kTelepenOriginal)), this);
    original_->setObjectName("telepenOriginal");
    auto* aim = new QRadioButton(tr("AIM Telepen"), this);
    aim->setObjectName("telepenAim");
    auto* group = new QButtonGroup(this);
    group->addButton(original_);
    group->addButton(aim);
    (getFlag(block_, kTelepenOriginal) ? original_ : aim)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(original_);
    layout->addWidget(aim);
    layout->addWidget(makeOkCancel(this));
}

// One button is enough to read: the group is exclusive, so original_ unchecked means AIM.
void TelepenDialog::accept() {
    setFlag(block_, kTelepenOriginal, original_->isChecked());
    QDialog::accept();
}

}  // namespace kesta::editor
