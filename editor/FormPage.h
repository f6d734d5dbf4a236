#pragma once
// The "Form" page: edits the ten forms one at a time, a row of header lists for the shown
// form and a row of controls for each of its eight lines. It works on a working copy of the
// ten records, which the field properties dialogs edit too, and writes it back on apply.

#include <array>
#include <cstdint>

#include "editor/EditorPage.h"
#include "editor/FormRules.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kesta::editor {

class FormPage : public EditorPage {
    Q_OBJECT

public:
    FormPage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;
    QWidget* fieldFor(const check::Place& place) override;
    QWidget* reveal(const check::Place& place) override;

    // The working copy and the shown form (0-9), for the properties dialogs and for tests.
    FormSet& workingCopy() { return work_; }
    int shownForm() const { return shown_; }

private:
    struct LineRow {
        QComboBox* dataType = nullptr;
        QLineEdit* prompt = nullptr;
        QComboBox* inputSource = nullptr;
        QLineEdit* minLength = nullptr;
        QLineEdit* maxLength = nullptr;
        QComboBox* lineLookup = nullptr;
        QPushButton* more = nullptr;
    };
    FormRecord& form() { return work_[static_cast<std::size_t>(shown_)]; }
    void showForm(int index);
    void applyEnables(int line);
    void applyFontRule();
    void promptChanged(int line);
    void lengthChanged(int line, QLineEdit* edit, std::uint8_t (&field)[kLineCount]);
    void openProperties(int line);

    FormSet work_{};
    int shown_ = 0;
    int lineWidth_ = 20;
    QComboBox* name_ = nullptr;
    QComboBox* font_ = nullptr;
    QComboBox* esc_ = nullptr;
    QComboBox* next_ = nullptr;
    QComboBox* date_ = nullptr;
    QComboBox* time_ = nullptr;
    QComboBox* lookupFile_ = nullptr;
    QComboBox* record_ = nullptr;
    std::array<LineRow, kLineCount> rows_;
};

}  // namespace kesta::editor
