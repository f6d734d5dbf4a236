#include "editor/LengthParamDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/PageWidgets.h"
#include "template/CodeLists.h"

namespace kesta::editor {

namespace {
// A titled group of radio buttons with the stored value's button checked; a value without an
// entry checks none.
QButtonGroup* makeChoice(QDialog* owner, QLayout* into, const QString& title,
                         const QString& namePrefix, codes::Labels entries, int checked) {
    QButtonGroup* group = makeRadioGroup(owner, into, title, namePrefix, entries);
    checkInGroup(group, checked);
    return group;
}
}  // namespace

LengthParamDialog::LengthParamDialog(const LengthDialogInfo& info, BarcodeSettings& block,
                                     QWidget* parent)
    : QDialog(parent), info_(info), block_(block), values_(readLengthDialog(block, info)) {
    setObjectName(fromBytes(info.resource));
    setWindowTitle(editorText(info.title));
    auto* layout = new QVBoxLayout(this);

    if (info.msi) {
        msiVerify_ = makeChoice(this, layout, tr("Checksum Verification"), "msiVerify",
                                codes::kMsiVerify, values_.msiVerify);
        msiTransmit_ = makeChoice(this, layout, tr("Checksum Transmission"), "msiTransmit",
                                  codes::kMsiTransmit, values_.msiTransmit);
    } else {
        startStop_ = makeChoice(this, layout, tr("Start/Stop Selection"), "startStop",
                                codes::kStartStop25, values_.startStop);
        verify_ = new QCheckBox(buttonText(optionLabel(info.verify)), this);
        verify_->setObjectName("verifyBox");
        verify_->setChecked(values_.verify);
        transmit_ = new QCheckBox(buttonText(optionLabel(info.transmit)), this);
        transmit_->setObjectName("transmitBox");
        transmit_->setChecked(values_.transmit);
        layout->addWidget(verify_);
        layout->addWidget(transmit_);
    }

    auto* lengths = new QGroupBox(tr("Length Qualification"), this);
    auto* lengthLayout = new QGridLayout(lengths);
    fixed_ = new QRadioButton(tr("Fixed Length"), lengths);
    fixed_->setObjectName("fixedLengthRadio");
    maxMin_ = new QRadioButton(tr("Max / Min Length"), lengths);
    maxMin_->setObjectName("maxMinRadio");
    auto* modes = new QButtonGroup(this);
    modes->addButton(fixed_);
    modes->addButton(maxMin_);
    (values_.maxMin ? maxMin_ : fixed_)->setChecked(true);
    upperLabel_ = new QLabel(lengths);
    upperLabel_->setObjectName("upperLabel");
    lowerLabel_ = new QLabel(lengths);
    lowerLabel_->setObjectName("lowerLabel");
    upper_ = new QLineEdit(lengths);
    upper_->setObjectName("upperEdit");
    lower_ = new QLineEdit(lengths);
    lower_->setObjectName("lowerEdit");
    lengthLayout->addWidget(fixed_, 0, 0, 1, 2);
    lengthLayout->addWidget(maxMin_, 1, 0, 1, 2);
    lengthLayout->addWidget(upperLabel_, 2, 0);
    lengthLayout->addWidget(upper_, 2, 1);
    lengthLayout->addWidget(lowerLabel_, 3, 0);
    lengthLayout->addWidget(lower_, 3, 1);
    layout->addWidget(lengths);
    layout->addWidget(makeOkCancel(this));

    connect(maxMin_, &QRadioButton::toggled, this, [this](bool on) { showLabels(on); });
    connect(upper_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const LengthEditStep step = upperLengthEdit(toBytes(text));
        values_.upper = step.value;
        if (step.replaceText) upper_->setText(fromBytes(*step.replaceText));
    });
    connect(lower_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const LengthEditStep step = lowerLengthEdit(toBytes(text));
        values_.lower = step.value;
        if (step.replaceText) lower_->setText(fromBytes(*step.replaceText));
    });

    showLabels(values_.maxMin);
    const unsigned upper = values_.upper;
    const unsigned lower = values_.lower;
    putText(upper_, QString::number(upper));
    putText(lower_, QString::number(lower));
}

void LengthParamDialog::showLabels(bool maxMin) {
    const LengthLabels labels = lengthLabels(maxMin);
    upperLabel_->setText(editorText(labels.upper));
    lowerLabel_->setText(editorText(labels.lower));
}

void LengthParamDialog::accept() {
    if (info_.msi) {
        // checkedId() is -1 when no button is checked, as happens if the stored value had no entry
        // and the user chose none.
        values_.msiVerify = msiVerify_->checkedId();
        values_.msiTransmit = msiTransmit_->checkedId();
    } else {
        values_.startStop = startStop_->checkedId();
        values_.verify = verify_->isChecked();
        values_.transmit = transmit_->isChecked();
    }
    // The lengths are not read here, because their handlers have kept values_.upper and
    // values_.lower current.
    values_.maxMin = maxMin_->isChecked();
    writeLengthDialog(block_, info_, values_);
    QDialog::accept();
}

}  // namespace kesta::editor
