#pragma once
// The "Application Template" sheet: six pages in tabs with OK and Cancel. Each page is made
// the first time its tab is shown, each tab sized for the largest page; OK applies every page that
// was made, in tab order (the Form page, always made because the sheet opens on it, is first),
// Cancel applies nothing. Under the pages, the findings panel shows what the design check
// finds in the design as the pages hold it, checked again shortly after every edit; a field
// with an error is marked where it is shown. OK stays possible whatever it finds: the editors
// accept these designs on purpose.

#include <QDialog>
#include <QPointer>
#include <span>
#include <vector>

#include "editor/EditorPage.h"

class QAction;
class QTabWidget;
class QTimer;

namespace kesta::editor {

// One tab: its title and how its page is made. A null factory leaves the tab empty.
struct SheetPageEntry {
    const char* title;
    EditorPage* (*make)(SheetContext& context, QWidget* parent);
    const char* helpSection = "";  // the user guide's section about the page; "" none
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
    class FindingsPanel* findingsPanel() const {
        return panel_;
    }

    // The design as the pages hold it, checked now (an edit starts the check after a pause).
    void checkNow();
    // Shows the page, the form or menu and the control of `place`, and gives it the focus.
    void goTo(const check::Place& place);

    // How long after the last edit the check runs.
    static constexpr int kCheckDelayMs = 150;

private:
    struct Mark {
        QPointer<QWidget> widget;
        QString styleSheet;
        QString toolTip;
        QPointer<QAction> icon;
    };

    void ensurePage(int index);
    void keepOneSize();
    void watchEdits(QWidget* page);
    void markFields();
    void clearMarks();

    SheetContext& context_;
    std::span<const SheetPageEntry> entries_;
    QTabWidget* tabs_ = nullptr;
    std::vector<EditorPage*> pages_;  // by tab, nullptr until made
    FindingsPanel* panel_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    std::vector<Mark> marks_;
};

// Runs the sheet modally over `parent`. True when it was closed with OK; then the template
// is marked modified, and `context` holds the simulator's utility rows and restart request.
bool runEditorSheet(QWidget* parent, SheetContext& context);

}  // namespace kesta::editor
