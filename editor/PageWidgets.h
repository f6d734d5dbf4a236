#pragma once
// Small helpers the editor pages share for wiring widgets to the
// template: lists filled from the code lists, radio groups, OK and Cancel. Texts go through
// EditText.h (single bytes, and text put in by the program handled as typed).

#include <string_view>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

#include "editor/EditText.h"
#include "editor/FieldLabels.h"
#include "template/CodeLists.h"
#include "ui/qt/LabelText.h"

namespace kesta::editor {

// The text of a button label from the editor's tables, translated and shown as it is
// (ui/qt/LabelText.h).
inline QString buttonText(std::string_view label) {
    return ui::literalLabel(editorText(label));
}

inline QComboBox* makeList(QWidget* parent, const QString& name, codes::Labels entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (std::string_view e : entries) list->addItem(editorText(e));
    return list;
}

// Selects the entry of a stored value; a value the list has no entry for selects nothing.
inline void selectEntry(QComboBox* list, unsigned value) {
    list->setCurrentIndex(value < static_cast<unsigned>(list->count()) ? static_cast<int>(value)
                                                                       : -1);
}

// Checks the button with id `id` of an exclusive group, or none when no button has it.
inline void checkInGroup(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

// A titled group of radio buttons, added to `into`, whose ids are the list positions; the
// buttons are named namePrefix + position.
inline QButtonGroup* makeRadioGroup(QWidget* owner, QLayout* into, const QString& title,
                                    const QString& namePrefix, codes::Labels entries) {
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* radio = new QRadioButton(buttonText(entries[i]), box);
        radio->setObjectName(namePrefix + QString::number(i));
        group->addButton(radio, static_cast<int>(i));
        layout->addWidget(radio);
    }
    into->addWidget(box);
    return group;
}

// "OK" and "Cancel" for a dialog, named so that tests find them. The dialog opens with its
// labels tied to their controls and the focus on its first field (editor/FieldLabels.h).
inline QDialogButtonBox* makeOkCancel(QDialog* dialog) {
    openOnFirstField(dialog);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    box->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

}  // namespace kesta::editor
