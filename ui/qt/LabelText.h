#pragma once
// Text from a design, a page, a file name or the user, shown as it is where Qt reads "&" as
// the mark of a shortcut letter: buttons, check boxes, actions and menus, tab and group
// titles, and labels that have a buddy. Labels without a buddy show "&" as it is already, and
// would show "&&" doubled.

#include <QString>

namespace kesta::ui {

// `text` with every "&" doubled, so that it shows as one "&" and marks no letter.
QString literalLabel(const QString& text);

}  // namespace kesta::ui
