#pragma once
// The editor of one prompt or message page: a label with the factory wording and an edit for
// each shown row. The edits work on the template itself; OK stores the rows as typed.

#include <QDialog>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/PageTable.h"

class QLineEdit;

namespace kesta::editor {

class PageEditorDialog : public QDialog {
public:
    PageEditorDialog(ApplicationTemplate& tpl, PageId page, QWidget* parent = nullptr);

    void accept() override;

private:
    bool isFixed(int row) const;

    ApplicationTemplate& tpl_;
    const PageInfo& info_;
    std::vector<QLineEdit*> edits_;  // one per shown row, row 1 first
};

// Shows the editor of `page` modally; its effect is on the template.
void openPageEditor(ApplicationTemplate& tpl, PageId page, QWidget* parent);

}  // namespace kesta::editor
