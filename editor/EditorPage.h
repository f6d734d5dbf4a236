#pragma once
// One page of the editing sheet. The sheet creates a page the first time its tab is shown
// and, on OK, calls apply() on every page it created: Form first, then in tab order.

#include <QWidget>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

// What a page needs besides the template. The form page's apply fills in the two results,
// which the shell hands to the simulator after the sheet closed with OK.
struct SheetContext {
    TemplateStore& store;
    int utilityRows = 7;            // rows of the simulated utility menu (7 or 8)
    bool restartRequested = false;  // the simulator goes back to its main menu
};

class EditorPage : public QWidget {
public:
    explicit EditorPage(SheetContext& context, QWidget* parent = nullptr)
        : QWidget(parent), context_(context) {}
    // Writes the page's working copy back into the template.
    virtual void apply() = 0;

protected:
    SheetContext& context_;
    ApplicationTemplate& tpl() { return context_.store.data; }
};

}  // namespace kesta::editor
