/*
 * Offers the Codabar start/stop choices as radio buttons whose ids are the choice numbers, so
 * codabarChoice and setCodabarChoice take them unconverted; the block changes only when the dialog
 * is accepted.
 */
#include "editor/CodabarDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/BarcodeRules.h"
#include "editor/PageWidgets.h"
#include "template/CodeLists.h"

namespace kesta::editor {

CodabarDialog::CodabarDialog(BarcodeSettings& block, QWidget* parent)
    : QDialog(parent), block_(block) {
    setObjectName("CodabarDlg");
    setWindowTitle(tr("Codabar Parameters"));
    auto* group = new QGroupBox(tr("Start/Stop Character"), this);
    auto* groupLayout = new QVBoxLayout(group);
    choice_ = new QButtonGroup(this);
    auto add = [&](int id, std::string_view label) {
        auto* radio = new QRadioButton(buttonText(label), group);
        radio->setObjectName(QString("codabar%1").arg(id));
        choice_->addButton(radio, id);
        groupLayout->addWidget(radio);
    };
    add(0, "None");
    // Id 0 belongs to "None", so the pair at index i gets id i + 1: index 0 becomes choice 1,
    // index 3 choice 4.
    for (std::size_t i = 0; i < codes::kCodabarPair.size(); ++i)
        add(static_cast<int>(i) + 1, codes::kCodabarPair[i]);
    checkInGroup(choice_, codabarChoice(block_));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(makeOkCancel(this));
}

void CodabarDialog::accept() {
    // checkedId() is -1 while no button is checked; the block then keeps its stored choice.
    if (choice_->checkedId() >= 0) setCodabarChoice(block_, choice_->checkedId());
    QDialog::accept();
}

}  // namespace kesta::editor
