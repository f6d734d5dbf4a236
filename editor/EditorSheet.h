#pragma once
// The "Application Template" sheet: six pages in tabs with OK and Cancel. Each page is made
// the first time its tab is shown, each tab sized for the largest page; OK applies every page that
// was made, in tab order (the Form page, always made because the sheet opens on it, is first),
// Cancel applies nothing.

#include <QDialog>
#include <span>
#include <vector>

#include "editor/EditorPage.h"

class QTabWidget;

namespace kesta::editor {

// One tab: its title and how its page is made. A null factory leaves the tab empty.
struct SheetPageEntry {
    const char* title;
    EditorPage* (*make)(SheetContext& context, QWidget* parent);
};

template <class Page>
EditorPage* makePage(SheetContext& context, QWidget* parent) {
    return new Page(context, parent);
}

// The sheet's tabs in order.
std::span<const SheetPageEntry> sheetPages();

class EditorSheet : public QDialog {
    Q_OBJECT

public:
    EditorSheet(SheetContext& context, QWidget* parent = nullptr,
                std::span<const SheetPageEntry> pages = sheetPages());

    void accept() override;

    QTabWidget* tabs() const { return tabs_; }
    // The page of tab `index`, or nullptr when it was not made yet (or has no factory).
    EditorPage* page(int index) const;

private:
    void ensurePage(int index);
    void keepOneSize();

    SheetContext& context_;
    std::span<const SheetPageEntry> entries_;
    QTabWidget* tabs_ = nullptr;
    std::vector<EditorPage*> pages_;  // by tab, nullptr until made
};

// Runs the sheet modally over `parent`. True when it was closed with OK; then the template
// is marked modified, and `context` holds the simulator's utility rows and restart request.
bool runEditorSheet(QWidget* parent, SheetContext& context);

}  // namespace kesta::editor
