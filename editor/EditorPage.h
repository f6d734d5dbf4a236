#pragma once
// One page of the editing sheet. The sheet creates a page the first time its tab is shown
// and, on OK, calls apply() on every page it created: Form first, then in tab order.

#include <QWidget>

#include "template/ApplicationTemplate.h"

namespace kesta::editor {

// What a page needs besides the template: the shell's state and the simulator's restart.
struct SheetContext {
    TemplateStore& store;
    // The utility rows of the simulated terminal (7 or 8) and the restart request; set by
    // the form page's apply.
    int* utilityRows = nullptr;
    bool restartRequested = false;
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
