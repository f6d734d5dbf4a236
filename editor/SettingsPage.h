#pragma once
// The "Settings" page: the password, the security flags and the terminal's initial system
// settings, in a copy that the sheet's OK writes back. Its button opens the keyboard wedge
// dialog, which writes the template at its own OK.

#include "editor/EditorPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kesta::editor {

class SettingsPage : public EditorPage {
    Q_OBJECT

public:
    explicit SettingsPage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;
    QWidget* fieldFor(const check::Place& place) override;

private:
    void passwordChanged();

    SystemSettingsBlock copy_;
    QLineEdit* password_ = nullptr;
    QPushButton* wedge_ = nullptr;
};

}  // namespace kesta::editor
