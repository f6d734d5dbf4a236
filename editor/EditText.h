#pragma once
// Small helpers shared by the editor's widgets: template texts are single bytes, one per
// character (Latin-1), and text put in by the program must run the same handling as typing.

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <string>
#include <string_view>

namespace kesta::editor {

inline std::string toBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

inline QString fromBytes(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A label of the editor's tables (the code lists, the page and dialog titles, marked for
// context "Editor") in the user's language; a label that is not in the catalogue (a name such
// as "Code 39", a number) as it stands.
inline QString editorText(std::string_view label) {
    return QCoreApplication::translate("Editor", std::string(label).c_str());
}

// Puts `text` into `edit` and runs its textChanged handling even when the edit already shows
// that text (setText alone stays silent then, and a handler such as "a boolean line stores 1"
// would be skipped).
inline void putText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text)
        emit edit->textChanged(text);
    else
        edit->setText(text);
}

// Selects entry `index` without running the list's handler; a value outside the list shows
// no selection.
inline void showSelection(QComboBox* list, int index) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

}  // namespace kesta::editor
