/*
 * Builds the form for one line of a form record: each control is tied to a record member by
 * pointer, and the finished groups go to the base class through finish(). Which edits are open
 * depends on flags in the record, so updateEnables() asks the rule function rather than the check
 * boxes. The partial barcode numbers are adjusted twice, before the controls are made and again on
 * accept.
 */
#include "editor/FieldPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/PropertiesRules.h"

namespace kesta::editor {
namespace {
constexpr int kTextLimit = 9;     // initial value, prefix and suffix
constexpr int kLeadingLimit = 6;  // leading code
// Stands for the leading code where the other texts pass kTextLimit twice, so the first of its two
// limits lies far above the second, which is 6.
constexpr int kNoRefusal = 32767;
}  // namespace

// All eight member edits have to be assigned before updateEnables() can run, because it uses their
// pointers unchecked. That is why finish() is the last call here.
FieldPropertiesDialog::FieldPropertiesDialog(FormRecord& record, int formNumber, int line,
                                             QWidget* parent)
    : PropertiesDialog(record, formNumber, line, parent) {
    setObjectName(QStringLiteral("FIELDPROPDLG"));
    // Before anything is shown, so the dialog shows usable numbers; Cancel undoes it too.
    adjustPartialBarcode(record_, line_);

    auto* data = new QGroupBox(tr("Field data"));
    auto* d = new QGridLayout(data);
    // The flag boxes are not kept in members: nothing here reads them back, as their state is
    // looked up in the record.
    d->addWidget(flagBox("fixLength", tr("Fix data length"), &FormRecord::fixLength), 0, 0);
    fixedLength_ = numberEdit("fixedLength", &FormRecord::fixedLength, kFixedLengthRule);
    d->addWidget(fixedLength_, 0, 1);
    alignment_ = list("alignment", codes::kAlignment, &FormRecord::alignment);
    d->addWidget(alignment_, 1, 0, 1, 2);
    d->addWidget(flagBox("initialFlag", tr("Initial value or text"), &FormRecord::initialFlag), 2,
                 0);
    initialText_ = textEdit("initialText", &FormRecord::initialText, kTextLimit, kTextLimit);
    d->addWidget(initialText_, 2, 1);
    d->addWidget(flagBox("prefixFlag", tr("Add prefix code"), &FormRecord::prefixFlag), 3, 0);
    prefixCode_ = textEdit("prefixCode", &FormRecord::prefixCode, kTextLimit, kTextLimit);
    d->addWidget(prefixCode_, 3, 1);
    d->addWidget(flagBox("suffixFlag", tr("Add suffix code"), &FormRecord::suffixFlag), 4, 0);
    suffixCode_ = textEdit("suffixCode", &FormRecord::suffixCode, kTextLimit, kTextLimit);
    d->addWidget(suffixCode_, 4, 1);

    auto* barcode = new QGroupBox(tr("Barcode input"));
    auto* b = new QGridLayout(barcode);
    b->addWidget(flagBox("partialFlag", tr("Read partial barcode"), &FormRecord::partialFlag), 0, 0,
                 1, 2);
    partialStart_ = numberEdit("partialStart", &FormRecord::partialStart, kPartialStartRule);
    b->addWidget(new QLabel(tr("Start position :")), 1, 0);
    b->addWidget(partialStart_, 1, 1);
    partialMaxLength_ =
        numberEdit("partialMaxLength", &FormRecord::partialMaxLength, kPartialMaxLengthRule);
    b->addWidget(new QLabel(tr("Maximum length :")), 2, 0);
    b->addWidget(partialMaxLength_, 2, 1);
    b->addWidget(flagBox("leadingFlag", tr("Check leading code"), &FormRecord::leadingFlag), 3, 0);
    leadingCode_ = textEdit("leadingCode", &FormRecord::leadingCode, kNoRefusal, kLeadingLimit);
    b->addWidget(leadingCode_, 3, 1);
    b->addWidget(new QLabel(tr("Auto ENTER :")), 4, 0);
    // This list needs no member either, since updateEnables() never switches it.
    b->addWidget(list("autoEnter", codes::kAutoEnter, &FormRecord::autoEnter), 4, 1);

    auto* content = new QVBoxLayout;
    content->addWidget(data);
    content->addWidget(barcode);
    finish(content);
}

void FieldPropertiesDialog::updateEnables() {
    const FieldPropertiesEnables e = fieldPropertiesEnables(record_, line_);
    fixedLength_->setEnabled(e.fixedLength);
    // The alignment has no flag of its own and opens together with the fixed length.
    alignment_->setEnabled(e.fixedLength);
    initialText_->setEnabled(e.initialText);
    prefixCode_->setEnabled(e.prefixCode);
    suffixCode_->setEnabled(e.suffixCode);
    // One flag governs both numbers of the partial barcode, its start and its maximum length.
    partialStart_->setEnabled(e.partial);
    partialMaxLength_->setEnabled(e.partial);
    leadingCode_->setEnabled(e.leadingCode);
}

// The start and length may have been edited since the constructor adjusted them, so the record is
// adjusted again before the base class completes the dialog.
void FieldPropertiesDialog::accept() {
    adjustPartialBarcode(record_, line_);
    PropertiesDialog::accept();
}

}  // namespace kesta::editor
