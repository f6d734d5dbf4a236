#pragma once
// Keyboard reach of a page or dialog, done once for all of them: every label that stands
// beside a control (left of it in its row, or at the head of its column) becomes that
// control's buddy, and every such label and every check box, radio button and push button
// gets an underlined letter of its own, so Alt and that letter reach the control. The fields
// of a table (the form page's lines, the menu page's items) are named for screen readers by
// their column and row ("Prompt #3"). A dialog then opens with the focus on its first field
// rather than on OK.

#include <QString>

class QDialog;
class QWidget;

namespace kesta::editor {

// Pairs the labels of `root` with their controls and gives each one a free mnemonic;
// letters in `reserved` (and any a text already marks with "&") are left to others.
void labelFields(QWidget* root, const QString& reserved = {});

// When `dialog` is first shown: labelFields over it, and the focus on its first field (the
// first control in the focus order that is not a tab bar or a button of its button box).
void openOnFirstField(QDialog* dialog);

// The letter Alt reaches `text` with ("&Name :" gives N), or a null character.
QChar mnemonicOf(const QString& text);

}  // namespace kesta::editor
