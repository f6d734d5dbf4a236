#pragma once
// The "Startup" page: where the program starts, the data field delimiters, and the buttons
// of the 18 prompt and message page editors.

#include <array>
#include <cstdint>

#include "editor/EditorPage.h"

class QComboBox;
class QLineEdit;

namespace kesta::editor {

class StartupPage : public EditorPage {
    Q_OBJECT

public:
    StartupPage(SheetContext& context, QWidget* parent = nullptr);
    void apply() override;
    void preview(ApplicationTemplate& t) override;
    QWidget* fieldFor(const check::Place& place) override;

private:
    // One delimiter with its Value and Text edits.
    struct Pair {
        std::uint8_t code = 0;
        QLineEdit* value = nullptr;
        QLineEdit* text = nullptr;
    };
    void valueChanged(Pair& pair);
    void textChanged(Pair& pair);
    void updateEnables();

    std::uint8_t start_ = 0;
    int delimiterCount_ = 0;
    std::array<Pair, 2> pairs_;
    bool syncGuard_ = false;  // one flag for both pairs: set while an edit updates its partner
    QComboBox* startFrom_ = nullptr;
    QComboBox* delimiters_ = nullptr;
};

}  // namespace kesta::editor
