/*
 * Edits a working copy of all the forms through one set of controls, which showForm() refills
 * whenever another form is chosen. Handlers write changes into the record that form() returns, so
 * shown_ decides where an edit lands. Texts and lengths pass through rule functions that may
 * replace what was typed, while lists store their index directly. Nothing reaches the context
 * before apply(); preview() copies the same records into a template it is given.
 */
#include "editor/FormPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>
#include <string_view>

#include "editor/EditRules.h"
#include "editor/EditText.h"
#include "editor/FieldPropertiesDialog.h"
#include "editor/LookupPropertiesDialog.h"
#include "editor/PageWidgets.h"
#include "template/CodeLists.h"
#include "template/TextSlot.h"

namespace kesta::editor {
namespace {

// Only marked for translation here; editorText() looks it up when the tip is shown.
constexpr auto kRejectedTip = QT_TRANSLATE_NOOP("Editor", "at most 50");

// "form  1" to "form  10": the form entries of the destination list.
codes::Labels formNames() {
    // Entry 0 of the destination list is skipped, so indexes differ by one between the lists:
    // "form  3" is index 2 in the name list but index 3 in the Esc and Next lists.
    return codes::Labels(codes::kTarget).subspan(1, kFormCount);
}

}  // namespace

// Controls are created first, then connected, and filled last by showForm(0), so the first form's
// texts already pass through the same handlers as typed ones.
FormPage::FormPage(SheetContext& context, QWidget* parent) : EditorPage(context, parent) {
    setObjectName(QStringLiteral("FORMDLG"));
    for (int f = 0; f < kFormCount; ++f) work_[static_cast<std::size_t>(f)] = tpl().forms[f];
    shown_ = 0;

    name_ = makeList(nullptr, QStringLiteral("formName"), formNames());
    font_ = makeList(nullptr, QStringLiteral("font"), codes::kFont);
    esc_ = makeList(nullptr, QStringLiteral("escTarget"), codes::kTarget);
    next_ = makeList(nullptr, QStringLiteral("nextTarget"), codes::kTarget);
    date_ = makeList(nullptr, QStringLiteral("dateStamp"), codes::kDateStamp);
    time_ = makeList(nullptr, QStringLiteral("timeStamp"), codes::kTimeStamp);
    lookupFile_ = makeList(nullptr, QStringLiteral("lookupFile"), codes::kLookupFile);
    record_ = makeList(nullptr, QStringLiteral("recordAction"), codes::kRecordAction);

    auto* header = new QGridLayout;
    const std::array<std::pair<const char*, QComboBox*>, 8> headerLists = {{
        {QT_TRANSLATE_NOOP("Editor", "Name :"), name_},
        {QT_TRANSLATE_NOOP("Editor", "Font :"), font_},
        {QT_TRANSLATE_NOOP("Editor", "Esc  :"), esc_},
        {QT_TRANSLATE_NOOP("Editor", "Next :"), next_},
        {QT_TRANSLATE_NOOP("Editor", "Date stamp :"), date_},
        {QT_TRANSLATE_NOOP("Editor", "Time stamp :"), time_},
        {QT_TRANSLATE_NOOP("Editor", "Lookup :"), lookupFile_},
        {QT_TRANSLATE_NOOP("Editor", "Record :"), record_},
    }};
    for (std::size_t i = 0; i < headerLists.size(); ++i) {
        // The eight lists fill two blocks of four rows, each block a label column and a list
        // column. Index 5, the time stamp, gets row 1 with its label in column 2 and its list in
        // column 3.
        const int row = static_cast<int>(i % 4);
        const int col = static_cast<int>(i / 4) * 2;
        header->addWidget(new QLabel(editorText(headerLists[i].first)), row, col);
        header->addWidget(headerLists[i].second, row, col + 1);
    }

    auto* lines = new QGridLayout;
    const std::array<const char*, 7> columns = {
        QT_TRANSLATE_NOOP("Editor", "Data type"),    QT_TRANSLATE_NOOP("Editor", "Prompt"),
        QT_TRANSLATE_NOOP("Editor", "Input source"), QT_TRANSLATE_NOOP("Editor", "Min length"),
        QT_TRANSLATE_NOOP("Editor", "Max length"),   QT_TRANSLATE_NOOP("Editor", "Lookup"),
        QT_TRANSLATE_NOOP("Editor", "Properties")};
    for (std::size_t c = 0; c < columns.size(); ++c)
        lines->addWidget(new QLabel(editorText(columns[c])), 0, static_cast<int>(c) + 1);
    for (int line = 1; line <= kLineCount; ++line) {
        // The length handlers below capture r by reference. That outlives the loop because it
        // names an element of rows_, a fixed array inside the page.
        LineRow& r = rows_[static_cast<std::size_t>(line - 1)];
        r.dataType = makeList(nullptr, QStringLiteral("dataType%1").arg(line), codes::kDataType);
        r.prompt = new QLineEdit;
        r.prompt->setObjectName(QStringLiteral("prompt%1").arg(line));
        r.prompt->setMinimumWidth(r.prompt->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 22);
        r.inputSource =
            makeList(nullptr, QStringLiteral("inputSource%1").arg(line), codes::kInputSource);
        r.minLength = new QLineEdit;
        r.minLength->setObjectName(QStringLiteral("minLength%1").arg(line));
        r.maxLength = new QLineEdit;
        r.maxLength->setObjectName(QStringLiteral("maxLength%1").arg(line));
        for (QLineEdit* e : {r.minLength, r.maxLength}) e->setMaximumWidth(50);
        r.lineLookup =
            makeList(nullptr, QStringLiteral("lineLookup%1").arg(line), codes::kLineLookup);
        r.more = new QPushButton(tr("more..."));
        r.more->setObjectName(QStringLiteral("more%1").arg(line));
        // Otherwise Enter could press this button when the page stands in a dialog, as push
        // buttons there are auto-default.
        r.more->setAutoDefault(false);

        lines->addWidget(new QLabel(QStringLiteral("#%1").arg(line)), line, 0);
        lines->addWidget(r.dataType, line, 1);
        lines->addWidget(r.prompt, line, 2);
        lines->addWidget(r.inputSource, line, 3);
        lines->addWidget(r.minLength, line, 4);
        lines->addWidget(r.maxLength, line, 5);
        lines->addWidget(r.lineLookup, line, 6);
        lines->addWidget(r.more, line, 7);

        const int i = line - 1;
        connect(r.dataType, &QComboBox::currentIndexChanged, this, [this, line, i](int index) {
            // A combo box without a selection reports -1, which would be stored as 255 in the
            // byte. The other list handlers have the same guard.
            if (index < 0) return;
            form().dataType[i] = static_cast<std::uint8_t>(index);
            // The new type must already be in the record, because applyEnables() reads it from
            // there.
            applyEnables(line);
        });
        connect(r.inputSource, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0) form().inputSource[i] = static_cast<std::uint8_t>(index);
        });
        connect(r.lineLookup, &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0) form().lineLookup[i] = static_cast<std::uint8_t>(index);
        });
        // textChanged, unlike textEdited, also fires for text set by code. This lets showForm()
        // and the replacements made in the handlers go through the same rules as typing.
        connect(r.prompt, &QLineEdit::textChanged, this, [this, line] { promptChanged(line); });
        connect(r.minLength, &QLineEdit::textChanged, this,
                [this, line, &r] { lengthChanged(line, r.minLength, form().minLength); });
        connect(r.maxLength, &QLineEdit::textChanged, this,
                [this, line, &r] { lengthChanged(line, r.maxLength, form().maxLength); });
        connect(r.more, &QPushButton::clicked, this, [this, line] { openProperties(line); });
    }

    // Header lists store their index at once; "Name :" shows another form instead.
    connect(name_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The test against shown_ avoids refilling the page when the selection already matches the
        // form on show.
        if (index >= 0 && index != shown_) showForm(index);
    });
    connect(font_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        // The font is stored before the width and the enabled state are worked out, since both are
        // taken from the record.
        form().font = static_cast<std::uint8_t>(index);
        lineWidth_ = lineWidth(form().font);
        applyFontRule();
    });
    const std::array<std::pair<QComboBox*, std::uint8_t FormRecord::*>, 6> stored = {{
        {esc_, &FormRecord::escTarget},
        {next_, &FormRecord::nextTarget},
        {date_, &FormRecord::dateStamp},
        {time_, &FormRecord::timeStamp},
        {lookupFile_, &FormRecord::lookupFile},
        {record_, &FormRecord::recordAction},
    }};
    for (const auto& [list, field] : stored) {
        // The member pointer is captured, not the record: form() is evaluated when the signal
        // arrives, so the index goes to whichever form is shown at that moment.
        connect(list, &QComboBox::currentIndexChanged, this, [this, field](int index) {
            if (index >= 0) form().*field = static_cast<std::uint8_t>(index);
        });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(lines);
    layout->addStretch();

    showSelection(name_, 0);
    showForm(0);
}

// shown_ has to change before any control is filled. The text handlers store through form(), so
// with the old index they would write the new form's prompts and lengths over the previous form.
void FormPage::showForm(int index) {
    shown_ = index;
    FormRecord& f = form();
    // The width comes first: the prompts put in below are cut to it.
    lineWidth_ = lineWidth(f.font);
    showSelection(font_, f.font);
    showSelection(esc_, f.escTarget);
    showSelection(next_, f.nextTarget);
    showSelection(date_, f.dateStamp);
    showSelection(time_, f.timeStamp);
    showSelection(lookupFile_, f.lookupFile);
    showSelection(record_, f.recordAction);
    for (int line = 1; line <= kLineCount; ++line) {
        const int i = line - 1;
        LineRow& r = rows_[static_cast<std::size_t>(i)];
        showSelection(r.dataType, f.dataType[i]);
        showSelection(r.inputSource, f.inputSource[i]);
        showSelection(r.lineLookup, f.lineLookup[i]);
        // Through the typing handlers: prompts are cut, boolean lines get lengths of 1.
        putText(r.prompt, fromBytes(slotText(f.prompt[i])));
        putText(r.minLength, QString::number(f.minLength[i]));
        putText(r.maxLength, QString::number(f.maxLength[i]));
        applyEnables(line);
    }
    applyFontRule();
}

// Takes type and font from the record, so callers store a change first. The maximum length has no
// rule of its own and follows the minimum length.
void FormPage::applyEnables(int line) {
    const int i = line - 1;
    const LineEnables e = lineEnables(form().dataType[i], form().font, line);
    LineRow& r = rows_[static_cast<std::size_t>(i)];
    r.dataType->setEnabled(e.dataType);
    r.prompt->setEnabled(e.prompt);
    r.inputSource->setEnabled(e.inputSource);
    r.minLength->setEnabled(e.minLength);
    r.maxLength->setEnabled(e.minLength);
    r.lineLookup->setEnabled(e.lineLookup);
    r.more->setEnabled(e.more);
}

void FormPage::applyFontRule() {
    for (int line = lineCount(1) + 1; line <= kLineCount; ++line) applyEnables(line);
}

// When the rule returns a replacement, putting it into the edit fires textChanged and runs this
// method again, and that inner call stores the text. The outer call must then return without
// storing its outdated result. With a width of 20, a prompt of 25 characters is cut first and
// stored on the second pass.
void FormPage::promptChanged(int line) {
    const int i = line - 1;
    QLineEdit* edit = rows_[static_cast<std::size_t>(i)].prompt;
    const TextOutcome out =
        limitedTextEdit(toBytes(edit->text()), static_cast<std::size_t>(lineWidth_));
    if (out.replaceText) {
        putText(edit, fromBytes(*out.replaceText));
        return;
    }
    setSlotText(form().prompt[i], out.store);
}

// The caller picks the array, minimum or maximum, from the form shown when the signal arrives. As
// with prompts, a replacement is stored by the nested call: 12 typed on a boolean line is replaced
// by 1, and the second pass stores the 1.
void FormPage::lengthChanged(int line, QLineEdit* edit, std::uint8_t (&field)[kLineCount]) {
    const int i = line - 1;
    const NumberOutcome out = formLengthEdit(toBytes(edit->text()), form().dataType[i]);
    if (out.replaceText) {
        putText(edit, fromBytes(*out.replaceText));
        return;
    }
    // A length that was not taken stays in the edit, marked, so the user sees it.
    const bool taken = out.store.has_value();
    edit->setStyleSheet(taken ? QString() : QStringLiteral("color: red"));
    edit->setToolTip(taken ? QString() : editorText(kRejectedTip));
    // A refused length leaves the record at the last accepted value, so apply() and preview() use
    // that one and not the marked text in the edit.
    if (taken) field[i] = static_cast<std::uint8_t>(*out.store);
}

// The dialogs get a reference to the working record itself and change it in place, so there is
// nothing to copy back and the result of exec() is not needed. Since exec() blocks, the record
// stays the shown one meanwhile. Form numbers count from 1: with shown_ at 2 the dialog receives
// 3.
void FormPage::openProperties(int line) {
    const int formNumber = shown_ + 1;
    switch (propertiesKind(form().dataType[line - 1])) {
        case PropertiesKind::Field: {
            FieldPropertiesDialog dialog(form(), formNumber, line, window());
            dialog.exec();
            break;
        }
        case PropertiesKind::Lookup: {
            LookupPropertiesDialog dialog(form(), formNumber, line, window());
            dialog.exec();
            break;
        }
        case PropertiesKind::None: break;
    }
}

void FormPage::apply() {
    applyForms(context_, work_);
}

// Writes into the given template alone, so the current edits can be examined without being
// applied.
void FormPage::preview(ApplicationTemplate& t) {
    for (int f = 0; f < kFormCount; ++f) t.forms[f] = work_[static_cast<std::size_t>(f)];
}

QWidget* FormPage::fieldFor(const check::Place& place) {
    using terms::Section;
    // Places count forms from 1 and shown_ from 0. A form that is not on show has no controls to
    // point at, and switching to it is left to reveal().
    if (place.element != shown_ + 1) return nullptr;
    if (place.section == Section::Form) {
        if (place.key == "esc") return esc_;
        if (place.key == "next") return next_;
        return name_;
    }
    // The line number is checked before it is used as an index; 0 would wrap to a huge value after
    // the cast.
    if (place.section != Section::Line || place.sub < 1 || place.sub > kLineCount) return nullptr;
    const LineRow& r = rows_[static_cast<std::size_t>(place.sub - 1)];
    if (place.key == "prompt") return r.prompt;
    if (place.key == "lookup_field") return r.lineLookup;
    // These codes are edited in the properties dialog, so the button that opens it is the nearest
    // control on the page. Keys not named here fall back to the data type.
    if (place.key == "prefix_code" || place.key == "suffix_code" || place.key == "leading_code")
        return r.more;
    return r.dataType;
}

QWidget* FormPage::reveal(const check::Place& place) {
    const bool mine =
        place.section == terms::Section::Form || place.section == terms::Section::Line;
    if (!mine || place.element < 1 || place.element > kFormCount) return nullptr;
    // Selecting the name triggers its handler, which calls showForm() and updates shown_ before
    // the next line runs. For element 3 with form 1 on show, index 2 is selected, shown_ becomes
    // 2, and fieldFor() then accepts the place. The range check above keeps the index within the
    // name list.
    if (place.element != shown_ + 1) name_->setCurrentIndex(place.element - 1);
    return fieldFor(place);
}

}  // namespace kesta::editor
