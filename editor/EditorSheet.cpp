#include "editor/EditorSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "editor/BarcodePage.h"
#include "editor/FieldLabels.h"
#include "editor/FindingsPanel.h"
#include "editor/FormPage.h"
#include "editor/LookupPage.h"
#include "editor/MenuPage.h"
#include "editor/PageWidgets.h"
#include "editor/SettingsPage.h"
#include "editor/StartupPage.h"
#include "ui/qt/HelpWindow.h"

namespace kesta::editor {
namespace {

// Adding a page is one line here (and its include above).
const std::array<SheetPageEntry, 6> kPages = {{
    {QT_TRANSLATE_NOOP("Editor", "Form"), &makePage<FormPage>, "Designing a form"},
    {QT_TRANSLATE_NOOP("Editor", "Menu"), &makePage<MenuPage>, "Designing a menu"},
    {QT_TRANSLATE_NOOP("Editor", "Lookup"), &makePage<LookupPage>, "Sending a lookup file"},
    {QT_TRANSLATE_NOOP("Editor", "Barcode"), &makePage<BarcodePage>},
    {QT_TRANSLATE_NOOP("Editor", "Settings"), &makePage<SettingsPage>},
    {QT_TRANSLATE_NOOP("Editor", "Startup"), &makePage<StartupPage>},
}};

// The tab of the page that edits a place: forms and their lines on Form, menus and items on
// Menu, lookup files on Lookup, the password on Settings, the start on Startup.
int tabOf(const check::Place& place) {
    using terms::Section;
    switch (place.section) {
        case Section::Form:
        case Section::Line: return 0;
        case Section::Menu:
        case Section::Item: return 1;
        case Section::Lookup: return 2;
        case Section::Top: return place.key == "password" ? 4 : 5;
        case Section::Table: break;
    }
    return -1;
}

constexpr auto kErrorFrame = "border: 2px solid #c00000;";

// Letters the pages leave free: OK, Cancel and the findings panel's title.
QString reservedLetters() {
    return QStringLiteral("OC") + FindingsPanel::titleLetter();
}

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
    // F1: the guide at the section about the page in use.
    ui::addHelpKey(this, [this] {
        return QString::fromLatin1(
            entries_[static_cast<std::size_t>(tabs_->currentIndex())].helpSection);
    });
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

    panel_ = new FindingsPanel;
    panel_->setListShown(context_.findingsShown);
    panel_->listShownChanged = [this](bool shown) { context_.findingsShown = shown; };
    panel_->activated = [this](const check::Place& place) { goTo(place); };
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(kCheckDelayMs);
    connect(checkTimer_, &QTimer::timeout, this, [this] { checkNow(); });
    connect(tabs_, &QTabWidget::currentChanged, checkTimer_, qOverload<>(&QTimer::start));

    auto* buttons = makeOkCancel(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(panel_);
    layout->addWidget(buttons);
    for (EditorPage* p : pages_)
        if (p) watchEdits(p);
    checkNow();
}

void EditorSheet::watchEdits(QWidget* page) {
    // Every control that edits the working copies, and every button (a dialog it opens may
    // change them, and has closed when the click is over).
    auto later = [this] { checkTimer_->start(); };
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, checkTimer_, later);
    for (QComboBox* c : page->findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, checkTimer_, later);
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        connect(b, &QAbstractButton::toggled, checkTimer_, later);
        connect(b, &QAbstractButton::clicked, checkTimer_, later);
    }
}

void EditorSheet::checkNow() {
    checkTimer_->stop();
    ApplicationTemplate shown = context_.store.data;
    for (EditorPage* p : pages_)
        if (p) p->preview(shown);
    panel_->showFindings(check::checkDesign(shown));
    markFields();
}

void EditorSheet::clearMarks() {
    for (Mark& m : marks_) {
        if (!m.widget) continue;
        m.widget->setStyleSheet(m.styleSheet);
        m.widget->setToolTip(m.toolTip);
        m.widget->setProperty("kestaFinding", QVariant());
        if (m.icon) m.widget->removeAction(m.icon);
        delete m.icon;
    }
    marks_.clear();
}

void EditorSheet::markFields() {
    clearMarks();
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    for (const check::Finding& f : panel_->findings()) {
        if (f.severity != check::Severity::Error) continue;
        const int tab = tabOf(f.place);
        EditorPage* p = page(tab);
        QWidget* w = p ? p->fieldFor(f.place) : nullptr;
        if (!w) continue;
        const QString text = QString::fromStdString(f.code + ": " + f.text);
        auto known = std::find_if(marks_.begin(), marks_.end(),
                                  [w](const Mark& m) { return m.widget == w; });
        if (known != marks_.end()) {
            w->setToolTip(w->toolTip() + QLatin1Char('\n') + text);
            continue;
        }
        Mark m{w, w->styleSheet(), w->toolTip(), nullptr};
        // A red frame and, in an edit, the error icon: the marking is not colour alone.
        w->setStyleSheet(m.styleSheet + QLatin1String(kErrorFrame));
        w->setToolTip(text);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            m.icon = edit->addAction(icon, QLineEdit::TrailingPosition);
            m.icon->setToolTip(text);
            m.icon->setObjectName(QStringLiteral("findingMark"));
        }
        w->setProperty("kestaFinding", QString::fromStdString(f.code));
        marks_.push_back(m);
    }
}

void EditorSheet::goTo(const check::Place& place) {
    const int tab = tabOf(place);
    if (tab < 0 || tab >= tabs_->count()) return;
    tabs_->setCurrentIndex(tab);
    ensurePage(tab);
    EditorPage* p = page(tab);
    QWidget* w = p ? p->reveal(place) : nullptr;
    checkNow();  // the marks of the form or menu now shown
    if (w) w->setFocus(Qt::OtherFocusReason);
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
        labelFields(&scratch, reservedLetters());  // the letters marked widen some labels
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
    pages_[i]->show();  // now, not later from the event loop: goTo gives a field the focus
    if (checkTimer_) watchEdits(pages_[i]);
    // The page's labels reach their controls with Alt; OK, Cancel and the findings keep
    // their letters.
    labelFields(pages_[i], reservedLetters());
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
