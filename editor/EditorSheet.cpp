#include "editor/EditorSheet.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

#include "editor/BarcodePage.h"
#include "editor/FieldLabels.h"
#include "editor/FormPage.h"
#include "editor/LookupPage.h"
#include "editor/MenuPage.h"
#include "editor/PageWidgets.h"
#include "editor/SettingsPage.h"
#include "editor/StartupPage.h"

namespace kesta::editor {
namespace {

// Adding a page is one line here (and its include above).
const std::array<SheetPageEntry, 6> kPages = {{
    {QT_TRANSLATE_NOOP("Editor", "Form"), &makePage<FormPage>},
    {QT_TRANSLATE_NOOP("Editor", "Menu"), &makePage<MenuPage>},
    {QT_TRANSLATE_NOOP("Editor", "Lookup"), &makePage<LookupPage>},
    {QT_TRANSLATE_NOOP("Editor", "Barcode"), &makePage<BarcodePage>},
    {QT_TRANSLATE_NOOP("Editor", "Settings"), &makePage<SettingsPage>},
    {QT_TRANSLATE_NOOP("Editor", "Startup"), &makePage<StartupPage>},
}};

}  // namespace

std::span<const SheetPageEntry> sheetPages() {
    return kPages;
}

EditorSheet::EditorSheet(SheetContext& context, QWidget* parent,
                         std::span<const SheetPageEntry> pages)
    : QDialog(parent), context_(context), entries_(pages), pages_(pages.size(), nullptr) {
    setObjectName(QStringLiteral("EditorSheet"));
    setWindowTitle(tr("Application Template"));
    setModal(true);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabs"));
    for (const SheetPageEntry& e : entries_) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        tabs_->addTab(holder, editorText(e.title));
    }
    keepOneSize();
    tabs_->setCurrentIndex(0);
    ensurePage(0);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ensurePage(index); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any field: a list that has the focus
    // would otherwise take them as a letter to search for.
    const struct {
        QKeySequence keys;
        int step;
    } turns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& turn : turns) {
        const int step = turn.step;
        connect(new QShortcut(turn.keys, this), &QShortcut::activated, this, [this, step] {
            const int n = tabs_->count();
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + n) % n);
        });
    }

    auto* buttons = makeOkCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void EditorSheet::keepOneSize() {
    // Pages are made when first shown; each tab gets the room of the largest one from the
    // start, so the sheet does not grow when Menu or Lookup is first opened. A page is made
    // here only to be measured and is thrown away (it holds copies, and nothing is applied).
    QSize room;
    for (const SheetPageEntry& e : entries_) {
        if (!e.make) continue;
        QWidget scratch;
        auto* layout = new QVBoxLayout(&scratch);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(e.make(context_, &scratch));
        labelFields(&scratch, QStringLiteral("OC"));  // the letters marked widen some labels
        room = room.expandedTo(scratch.sizeHint());
    }
    for (int i = 0; i < tabs_->count(); ++i) tabs_->widget(i)->setMinimumSize(room);
}

void EditorSheet::ensurePage(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    const auto i = static_cast<std::size_t>(index);
    if (pages_[i] || !entries_[i].make) return;
    QWidget* holder = tabs_->widget(index);
    pages_[i] = entries_[i].make(context_, holder);
    holder->layout()->addWidget(pages_[i]);
    // The page's labels reach their controls with Alt; OK and Cancel keep their letters.
    labelFields(pages_[i], QStringLiteral("OC"));
}

EditorPage* EditorSheet::page(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

void EditorSheet::accept() {
    // Tab order; the Form page is the first tab, so its apply runs before any other and sees
    // the lookup definitions as they were when the sheet opened.
    for (EditorPage* p : pages_)
        if (p) p->apply();
    QDialog::accept();
}

bool runEditorSheet(QWidget* parent, SheetContext& context) {
    EditorSheet sheet(context, parent);
    return sheet.exec() == QDialog::Accepted;
}

}  // namespace kesta::editor
