#include "editor/LookupPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/PropertiesRules.h"

namespace kesta::editor {
namespace {
constexpr int kTextLimit = 9;  // prefix and suffix
}  // namespace

LookupPropertiesDialog::LookupPropertiesDialog(FormRecord& record, int formNumber, int line,
                                               QWidget* parent)
    : PropertiesDialog(record, formNumber, line, parent) {
    setObjectName(QStringLiteral("LOOKUPPROPDLG"));

    auto* data = new QGroupBox(tr("Field data"));
    auto* d = new QGridLayout(data);
    // On a lookup line the initial-value flag means "Save field data".
    d->addWidget(flagBox("saveFieldData", tr("Save field data"), &FormRecord::initialFlag), 0, 0, 1,
                 2);
    fixLength_ = flagBox("fixLength", tr("Fix data length"), &FormRecord::fixLength);
    d->addWidget(fixLength_, 1, 0);
    fixedLength_ = numberEdit("fixedLength", &FormRecord::fixedLength, kFixedLengthRule);
    d->addWidget(fixedLength_, 1, 1);
    alignment_ = list("alignment", codes::kAlignment, &FormRecord::alignment);
    d->addWidget(alignment_, 2, 0, 1, 2);
    prefixFlag_ = flagBox("prefixFlag", tr("Add prefix code"), &FormRecord::prefixFlag);
    d->addWidget(prefixFlag_, 3, 0);
    prefixCode_ = textEdit("prefixCode", &FormRecord::prefixCode, kTextLimit, kTextLimit);
    d->addWidget(prefixCode_, 3, 1);
    suffixFlag_ = flagBox("suffixFlag", tr("Add suffix code"), &FormRecord::suffixFlag);
    d->addWidget(suffixFlag_, 4, 0);
    suffixCode_ = textEdit("suffixCode", &FormRecord::suffixCode, kTextLimit, kTextLimit);
    d->addWidget(suffixCode_, 4, 1);

    auto* content = new QVBoxLayout;
    content->addWidget(data);
    finish(content);
}

void LookupPropertiesDialog::updateEnables() {
    // Worked out from the record and not from the widgets, so a changed flag has to be in record_
    // before this runs for its new state to count.
    const LookupPropertiesEnables e = lookupPropertiesEnables(record_, line_);
    fixLength_->setEnabled(e.fixLength);
    prefixFlag_->setEnabled(e.prefixFlag);
    suffixFlag_->setEnabled(e.suffixFlag);
    fixedLength_->setEnabled(e.fixedLength);
    // Alignment has no rule of its own; it is open exactly when the fixed length can be typed.
    alignment_->setEnabled(e.fixedLength);
    prefixCode_->setEnabled(e.prefixCode);
    suffixCode_->setEnabled(e.suffixCode);
}

}  // namespace kesta::editor
