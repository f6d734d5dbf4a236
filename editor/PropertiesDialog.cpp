#include "editor/PropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "editor/EditText.h"
#include "editor/PageWidgets.h"
#include "editor/PropertiesRules.h"
#include "template/TextSlot.h"

namespace kesta::editor {

PropertiesDialog::PropertiesDialog(FormRecord& record, int formNumber, int line, QWidget* parent)
    : QDialog(parent),
      record_(record),
      backup_(record),
      formNumber_(formNumber),
      line_(line),
      index_(line - 1) {
    setWindowTitle(tr("Properties"));
    setModal(true);
}

QCheckBox* PropertiesDialog::flagBox(const char* name, const QString& label, Flags flags) {
    auto* box = new QCheckBox(label);
    box->setObjectName(QLatin1String(name));
    box->setChecked((record_.*flags)[index_] != 0);
    connect(box, &QCheckBox::clicked, this, [this, box, flags] {
        std::uint8_t& flag = (record_.*flags)[index_];
        toggleFlag(flag);
        box->setChecked(flag != 0);
        updateEnables();
    });
    return box;
}

QLineEdit* PropertiesDialog::numberEdit(const char* name, Flags field, PropertyNumberRule rule) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(60);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field, rule] {
        const NumberOutcome out = propertyNumberEdit(toBytes(edit->text()), rule);
        if (out.replaceText) {
            // The replacement text goes through this handler in turn, and that run does the
            // storing, hence the return.
            putText(edit, fromBytes(*out.replaceText));
            return;
        }
        if (out.store) (record_.*field)[index_] = static_cast<std::uint8_t>(*out.store);
    });
    // The handler is connected by now, so the stored number passes the same rule as typed text.
    putText(edit, QString::number((record_.*field)[index_]));
    return edit;
}

QLineEdit* PropertiesDialog::slotEdit(const char* name, char* slot, std::size_t width,
                                      int refuseAbove, int cutAbove) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(refuseAbove);
    // When the cut limit reaches the slot width, a text may fill the slot with no ending 0: width
    // 10 with a limit of 10 allows it, a limit of 9 does not.
    const bool fullAllowed = static_cast<std::size_t>(cutAbove) >= width;
    connect(edit, &QLineEdit::textChanged, this, [edit, slot, width, cutAbove, fullAllowed] {
        const TextOutcome out =
            limitedTextEdit(toBytes(edit->text()), static_cast<std::size_t>(cutAbove));
        if (out.replaceText) {
            putText(edit, fromBytes(*out.replaceText));
            return;
        }
        setSlotText(slot, width, out.store, fullAllowed);
    });
    putText(edit, fromBytes(slotText(slot, width)));
    return edit;
}

QComboBox* PropertiesDialog::list(const char* name, codes::Labels entries, Flags field) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    for (std::string_view e : entries) box->addItem(editorText(e));
    showSelection(box, (record_.*field)[index_]);
    connect(box, &QComboBox::currentIndexChanged, this, [this, field](int index) {
        if (index >= 0) (record_.*field)[index_] = static_cast<std::uint8_t>(index);
    });
    return box;
}

void PropertiesDialog::finish(QLayout* content) {
    auto* header = new QHBoxLayout;
    auto* formLabel = new QLabel(tr("Form #%1").arg(formNumber_));
    formLabel->setObjectName(QStringLiteral("formNumber"));
    auto* lineLabel = new QLabel(tr("Line #%1").arg(line_));
    lineLabel->setObjectName(QStringLiteral("lineNumber"));
    header->addWidget(formLabel);
    header->addWidget(lineLabel);
    header->addStretch();
    auto* buttons = makeOkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(content);
    layout->addWidget(buttons);
    updateEnables();
}

void PropertiesDialog::reject() {
    // Assigned into the same object, so the references and slot pointers held by the handlers stay
    // valid.
    record_ = backup_;
    QDialog::reject();
}

}  // namespace kesta::editor
