#pragma once
// The text a user sees on a label, button or menu entry, as Qt's accessibility tells it to a
// screen reader: a mnemonic's "&" dropped, "&&" shown as one "&", and a label without a buddy
// as it stands. Tests compare it with the text that came from the design, page or file.

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace kesta::test {

inline QString shownText(QObject* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The entries of `menu` as shown, top to bottom (separators give empty texts).
inline QStringList shownEntries(QMenu* menu) {
    QStringList out;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; face && i < face->childCount(); ++i)
        out.push_back(face->child(i)->text(QAccessible::Name));
    return out;
}

}  // namespace kesta::test
