#pragma once
// One page of the editing sheet. The sheet creates a page the first time its tab is shown
// and, on OK, calls apply() on every page it created: Form first, then in tab order.

#include <QWidget>

#include "template/ApplicationTemplate.h"
#include "template/DesignCheck.h"

namespace kesta::editor {

// What a page needs besides the template. The form page's apply fills in the two results,
// which the shell hands to the simulator after the sheet closed with OK.
struct SheetContext {
    TemplateStore& store;
    int utilityRows = 7;            // rows of the simulated utility menu (7 or 8)
    bool restartRequested = false;  // the simulator goes back to its main menu
    bool findingsShown = true;      // the findings panel is open; the sheet keeps the choice here
};

class EditorPage : public QWidget {
public:
    explicit EditorPage(SheetContext& context, QWidget* parent = nullptr)
        : QWidget(parent), context_(context) {}
    // Writes the page's working copy back into the template.
    virtual void apply() = 0;
    // Writes the working copy into `t` as apply() writes it into the template, and does
    // nothing else: the design as the user sees it, for the findings panel.
    virtual void preview(ApplicationTemplate& t) { (void)t; }
    // The control that edits `place` while it is shown, or nullptr (another form or menu is
    // shown, or the place is not this page's).
    virtual QWidget* fieldFor(const check::Place& place) {
        (void)place;
        return nullptr;
    }
    // Shows the form, menu or lookup file of `place` and returns its control, or nullptr.
    virtual QWidget* reveal(const check::Place& place) { return fieldFor(place); }

protected:
    SheetContext& context_;
    ApplicationTemplate& tpl() { return context_.store.data; }
};

}  // namespace kesta::editor
