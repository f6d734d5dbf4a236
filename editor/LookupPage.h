#pragma once
// The "Lookup" page: the three lookup file definitions and their settings in the extra
// block, one file at a time, in copies that the sheet's OK lays out and writes back.

#include <cstdint>
#include <functional>

#include "editor/EditorPage.h"
#include "editor/LookupRules.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kesta::editor {

class LookupPage : public EditorPage {
    Q_OBJECT

public:
    explicit LookupPage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;
    QWidget* fieldFor(const check::Place& place) override;
    QWidget* reveal(const check::Place& place) override;

private:
    LookupDefinition& def() { return copy_.defs[shown_]; }
    std::uint8_t& delimiter() { return copy_.delimiter[shown_]; }
    void showFile(int index);
    void setMode(bool delimiterMode);
    void applyRowRules();
    QLineEdit* makeNumberEdit(const QString& name, unsigned limit,
                              std::function<void(std::uint8_t)> store);

    LookupCopy copy_;
    int shown_ = 0;
    bool delimiterMode_ = false;  // the mode shown, as last chosen or shown

    QComboBox* name_ = nullptr;
    QLineEdit* memberLength_ = nullptr;
    QComboBox* fieldCount_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QRadioButton* delimited_ = nullptr;
    QLineEdit* ascii_ = nullptr;
    QCheckBox* upload_ = nullptr;
    QComboBox* noMatch_ = nullptr;
    QLabel* lengthTitle_ = nullptr;
    QLineEdit* offset_[kLookupFieldCount] = {};
    QLineEdit* length_[kLookupFieldCount] = {};
    QRadioButton* key_[kLookupFieldCount] = {};
    QButtonGroup* keys_ = nullptr;
};

}  // namespace kesta::editor
