#pragma once
// The "Menu" page: the ten menus, one at a time, and the template-wide separate-files flag,
// edited in a working copy that the sheet's OK writes back.

#include <cstdint>

#include "editor/EditorPage.h"
#include "editor/MenuRules.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kesta::editor {

class MenuPage : public EditorPage {
    Q_OBJECT

public:
    explicit MenuPage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;
    QWidget* fieldFor(const check::Place& place) override;
    QWidget* reveal(const check::Place& place) override;

private:
    MenuRecord& shown() { return menus_[shown_]; }
    void showMenu(int index);
    void fontChosen(int index);
    void captionChanged();
    void itemChanged(int item);
    void applyPassDown();

    MenuCopy menus_;
    std::uint8_t separateDataFiles_ = 0;
    int shown_ = 0;
    int lineWidth_ = 20;

    QComboBox* name_ = nullptr;
    QComboBox* font_ = nullptr;
    QComboBox* esc_ = nullptr;
    QCheckBox* captionOn_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QCheckBox* saveCaption_ = nullptr;
    QCheckBox* saveSelected_ = nullptr;
    QCheckBox* passDown_ = nullptr;
    QCheckBox* separateFiles_ = nullptr;
    QLineEdit* itemName_[kItemCount] = {};
    QComboBox* itemNext_[kItemCount] = {};
};

}  // namespace kesta::editor
