/*
 * Edits the program's start point and up to two data field delimiters, and opens the prompt and
 * message page editors. The constructor copies the template's values into members, the widgets'
 * handlers change only those copies, and preview() writes them to whichever template it is given.
 * Each delimiter appears twice, as a number and as text; an edit to one rewrites the other, with
 * one shared flag stopping the echo.
 */
#include "editor/StartupPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "editor/EditRules.h"
#include "editor/EditText.h"
#include "editor/PageWidgets.h"
#include "editor/PageEditorDialog.h"
#include "template/CodeLists.h"
#include "template/PageTable.h"

namespace kesta::editor {
namespace {

// The buttons' captions, in the order of the page table.
constexpr std::array<std::string_view, kPageCount> kButtonCaptions = {
    QT_TRANSLATE_NOOP("Editor", "Welcome ..."),
    QT_TRANSLATE_NOOP("Editor", "Main menu ..."),
    QT_TRANSLATE_NOOP("Editor", "Utility ..."),
    QT_TRANSLATE_NOOP("Editor", "Delete Data..."),
    QT_TRANSLATE_NOOP("Editor", "Confirm ..."),
    QT_TRANSLATE_NOOP("Editor", "Memory & Battery..."),
    QT_TRANSLATE_NOOP("Editor", "Download Lookup ..."),
    QT_TRANSLATE_NOOP("Editor", "System Settings ..."),
    QT_TRANSLATE_NOOP("Editor", "Upload Port ..."),
    QT_TRANSLATE_NOOP("Editor", "Download Port ..."),
    QT_TRANSLATE_NOOP("Editor", "Baud Rate ..."),
    QT_TRANSLATE_NOOP("Editor", "LCD Backlight ..."),
    QT_TRANSLATE_NOOP("Editor", "Data Erasing ..."),
    QT_TRANSLATE_NOOP("Editor", "Record Prompt ..."),
    QT_TRANSLATE_NOOP("Editor", "View Settings ..."),
    QT_TRANSLATE_NOOP("Editor", "Connecting ..."),
    QT_TRANSLATE_NOOP("Editor", "Error messages ..."),
    QT_TRANSLATE_NOOP("Editor", "Miscellaneous ...")};
constexpr int kButtonsPerColumn = 6;
// The list index is used directly as the delimiter count, so the order of these entries matters.
constexpr std::array<std::string_view, 3> kDelimiterCounts = {"nil", " 1 ", " 2 "};

}  // namespace

StartupPage::StartupPage(SheetContext& context, QWidget* parent) : EditorPage(context, parent) {
    setObjectName(QStringLiteral("STARTUPDLG"));
    ApplicationTemplate& t = tpl();
    syncGuard_ = false;
    start_ = t.startFrom;
    pairs_[0].code = t.fieldDelimiters[0];
    pairs_[1].code = t.fieldDelimiters[1];
    // A code of 0 ends the list: 44 and 0 count as 1, while 0 and 59 count as 0 because the second
    // is not looked at.
    delimiterCount_ = pairs_[0].code == 0 ? 0 : (pairs_[1].code == 0 ? 1 : 2);

    startFrom_ = makeList(nullptr, "startFrom", codes::kStartFrom);
    showSelection(startFrom_, start_);
    delimiters_ = makeList(nullptr, "delimiterCount", kDelimiterCounts);
    showSelection(delimiters_, delimiterCount_);

    auto* values = new QHBoxLayout;
    auto* texts = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        Pair& p = pairs_[static_cast<std::size_t>(i)];
        p.value = new QLineEdit(QString::number(p.code));
        p.value->setObjectName(QStringLiteral("value%1").arg(i + 1));
        p.text = new QLineEdit(fromBytes(delimiterText(p.code)));
        p.text->setObjectName(QStringLiteral("text%1").arg(i + 1));
        for (QLineEdit* e : {p.value, p.text}) e->setMaximumWidth(60);
        values->addWidget(p.value);
        texts->addWidget(p.text);
        // Connected after the first texts are in, so opening the page changes nothing.
        connect(p.value, &QLineEdit::textChanged, this, [this, &p] { valueChanged(p); });
        // p refers to an element of the member array, so the captured reference stays valid after
        // the loop.
        connect(p.text, &QLineEdit::textChanged, this, [this, &p] { textChanged(p); });
    }
    // Called directly because the list's handler, connected below, has not seen the initial count.
    updateEnables();

    connect(startFrom_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no entry is selected; start_ then keeps its value.
        if (index >= 0) start_ = static_cast<std::uint8_t>(index);
    });
    connect(delimiters_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        delimiterCount_ = index;
        updateEnables();
    });

    // The lists are as wide as their longest entry, not as the page.
    for (QComboBox* list : {startFrom_, delimiters_})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* settings = new QFormLayout;
    settings->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    settings->addRow(tr("Program start from :"), startFrom_);
    settings->addRow(tr("Data field delimiter :"), delimiters_);
    settings->addRow(tr("Value :"), values);
    settings->addRow(tr("Text :"), texts);

    auto* pages = new QGroupBox(tr("Prompts and messages redefine :"));
    auto* grid = new QGridLayout(pages);
    for (int i = 0; i < kPageCount; ++i) {
        const PageInfo& info = pageTable()[static_cast<std::size_t>(i)];
        // The ampersand of "Memory & Battery..." is shown, not taken for a mnemonic.
        auto* button = new QPushButton(buttonText(kButtonCaptions[static_cast<std::size_t>(i)]));
        button->setObjectName(fromBytes(info.resourceName) + QStringLiteral("Button"));
        // Keeps Enter in the surrounding dialog from pressing one of these buttons.
        button->setAutoDefault(false);
        // Fills column by column: button 7 goes to row 1, column 1, both counted from 0.
        grid->addWidget(button, i % kButtonsPerColumn, i / kButtonsPerColumn);
        const PageId id = info.id;
        // The id is captured by value and the template is asked for at the click, so nothing
        // refers to the constructor's locals.
        connect(button, &QPushButton::clicked, this,
                [this, id] { openPageEditor(tpl(), id, window()); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(pages);
    layout->addStretch();
}

// Stores the typed number and refreshes the Text edit. A rejected entry is replaced in its own
// edit and goes no further.
void StartupPage::valueChanged(Pair& pair) {
    const NumberOutcome out = delimiterValueEdit(toBytes(pair.value->text()));
    if (out.replaceText) {
        putText(pair.value, fromBytes(*out.replaceText));
        return;
    }
    // With nothing to store, the last code and the Text edit stay as they are.
    if (!out.store) return;
    pair.code = static_cast<std::uint8_t>(*out.store);
    if (syncGuard_) {
        syncGuard_ = false;
        return;
    }
    // Set before the partner is written, because its handler runs inside that call. Typing 9
    // stores 9 and fills Text; textChanged() then stores its own reading, finds the flag set,
    // clears it and stops.
    syncGuard_ = true;
    putText(pair.text, fromBytes(delimiterText(pair.code)));
}

void StartupPage::textChanged(Pair& pair) {
    // At most the first 4 characters are read.
    const NumberOutcome out = delimiterTextEdit(toBytes(pair.text->text().left(4)));
    if (out.replaceText) {
        putText(pair.text, fromBytes(*out.replaceText));
        return;
    }
    // Relies on delimiterTextEdit() giving a store value whenever it gives no replacement text.
    pair.code = static_cast<std::uint8_t>(*out.store);
    if (syncGuard_) {
        syncGuard_ = false;
        return;
    }
    syncGuard_ = true;
    putText(pair.value, QString::number(pair.code));
}

// Count 1 enables pair 0 (1 > 0) but not pair 1. Disabled edits keep their codes, so raising the
// count again brings them back.
void StartupPage::updateEnables() {
    for (int i = 0; i < 2; ++i) {
        const bool on = delimiterCount_ > i;
        pairs_[static_cast<std::size_t>(i)].value->setEnabled(on);
        pairs_[static_cast<std::size_t>(i)].text->setEnabled(on);
    }
}

void StartupPage::apply() {
    preview(tpl());
}

// Only the top-level "start" place leads to a widget here; other places give null.
QWidget* StartupPage::fieldFor(const check::Place& place) {
    const bool start = place.section == terms::Section::Top && place.key == "start";
    return start ? startFrom_ : nullptr;
}

void StartupPage::preview(ApplicationTemplate& t) {
    t.startFrom = start_;
    // Delimiters beyond the count are written as 0, which the constructor reads back as the count:
    // codes 44 and 59 with count 1 become 44 and 0.
    t.fieldDelimiters[0] = delimiterCount_ >= 1 ? pairs_[0].code : 0;
    t.fieldDelimiters[1] = delimiterCount_ >= 2 ? pairs_[1].code : 0;
}

}  // namespace kesta::editor
