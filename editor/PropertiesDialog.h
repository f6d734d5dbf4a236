#pragma once
// What the two "Properties" dialogs of a form line share: they edit one line of the shown
// form in the form page's working copy as the user works, keep a backup of the whole record,
// and put it back on Cancel (button, Esc or closing the window).

#include <QDialog>
#include <cstddef>
#include <cstdint>

#include "editor/EditRules.h"
#include "template/ApplicationTemplate.h"
#include "template/CodeLists.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace kesta::editor {

class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    void reject() override;

protected:
    // `record` is the shown form in the working copy, `formNumber` 1-10, `line` 1-8.
    PropertiesDialog(FormRecord& record, int formNumber, int line, QWidget* parent);

    using Flags = std::uint8_t (FormRecord::*)[kLineCount];
    // A check box for a per-line flag: a click turns the flag over, then updateEnables().
    QCheckBox* flagBox(const char* name, const QString& label, Flags flags);
    // A number edit for a per-line byte, with the rule for text that is not a number.
    QLineEdit* numberEdit(const char* name, Flags field, PropertyNumberRule rule);
    // A text edit for a per-line slot of `Width` bytes. It takes at most `refuseAbove`
    // characters; with `cutAbove` a longer text is cut and shown cut instead.
    template <std::size_t Width>
    QLineEdit* textEdit(const char* name, char (FormRecord::*field)[kLineCount][Width],
                        int refuseAbove, int cutAbove);
    // A list whose selection stores its index in a per-line byte.
    QComboBox* list(const char* name, codes::Labels entries, Flags field);
    // The OK and Cancel buttons under `content`; call once, last.
    void finish(QLayout* content);

    virtual void updateEnables() = 0;

    FormRecord& record_;
    const FormRecord backup_;
    const int formNumber_;
    const int line_;
    const int index_;  // line_ - 1

private:
    QLineEdit* slotEdit(const char* name, char* slot, std::size_t width, int refuseAbove,
                        int cutAbove);
};

template <std::size_t Width>
QLineEdit* PropertiesDialog::textEdit(const char* name,
                                      char (FormRecord::*field)[kLineCount][Width], int refuseAbove,
                                      int cutAbove) {
    return slotEdit(name, (record_.*field)[index_], Width, refuseAbove, cutAbove);
}

}  // namespace kesta::editor
