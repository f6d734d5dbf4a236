#include "editor/LookupPage.h"

#include <array>
#include <string_view>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/NumberText.h"
#include "editor/PageWidgets.h"
#include "template/CodeLists.h"

namespace kesta::editor {

namespace {
// "1st lookup file" .. "3rd lookup file".
codes::Labels fileNames() {
    // Entry 0 is skipped, so index 0 of the "Name :" list is the first file and the index can
    // serve as shown_ unchanged.
    return codes::Labels(codes::kLookupFile).subspan(1, kLookupCount);
}
// " 0" .. " 8": a blank and a digit.
constexpr std::array<std::string_view, 9> kFieldCounts = {" 0", " 1", " 2", " 3", " 4",
                                                          " 5", " 6", " 7", " 8"};
}  // namespace

// The byte is stored while the user types, not when editing ends. With a limit of 250, typing 300
// stores 3, then 30, and at 300 stores nothing, so the byte stays 30.
QLineEdit* LookupPage::makeNumberEdit(const QString& name, unsigned limit,
                                      std::function<void(std::uint8_t)> store) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textChanged, this, [edit, limit, store](const QString& text) {
        const NumberEditStep step = lookupNumberEdit(toBytes(text), limit);
        if (step.replaceWithZero) {
            edit->setText("0");  // runs this handler again, which stores the 0
            return;
        }
        if (step.store) store(*step.store);
    });
    return edit;
}

LookupPage::LookupPage(SheetContext& context, QWidget* parent) : EditorPage(context, parent) {
    setObjectName("LOOKUPDLG");
    copy_ = copyLookups(tpl());

    auto* top = new QGridLayout;
    name_ = makeList(this, "nameList", fileNames());
    memberLength_ = makeNumberEdit("memberLengthEdit", kLookupNumberLimit,
                                   [this](std::uint8_t v) { def().memberLength = v; });
    fieldCount_ = makeList(this, "fieldCountList", kFieldCounts);
    top->addWidget(new QLabel(tr("Name :"), this), 0, 0);
    top->addWidget(name_, 0, 1);
    top->addWidget(new QLabel(tr("Member length :"), this), 1, 0);
    top->addWidget(memberLength_, 1, 1);
    top->addWidget(new QLabel(tr("Number of fields :"), this), 2, 0);
    top->addWidget(fieldCount_, 2, 1);

    auto* property = new QGroupBox(tr("Field property"), this);
    auto* propertyLayout = new QGridLayout(property);
    fixed_ = new QRadioButton(tr("Fixed length "), property);
    fixed_->setObjectName("fixedLengthRadio");
    delimited_ = new QRadioButton(tr("Delimiter "), property);
    delimited_->setObjectName("delimiterRadio");
    auto* modes = new QButtonGroup(this);
    modes->addButton(fixed_);
    modes->addButton(delimited_);
    ascii_ =
        makeNumberEdit("asciiEdit", kDelimiterLimit, [this](std::uint8_t v) { delimiter() = v; });
    propertyLayout->addWidget(fixed_, 0, 0);
    propertyLayout->addWidget(delimited_, 1, 0);
    propertyLayout->addWidget(ascii_, 1, 1);
    propertyLayout->addWidget(new QLabel(tr("(ASCII)"), property), 1, 2);

    upload_ = new QCheckBox(tr("Lookup data can be uploaded"), this);
    upload_->setObjectName("uploadBox");
    noMatch_ = makeList(this, "noMatchList", codes::kNoMatchAction);

    auto* rows = new QGridLayout;
    lengthTitle_ = new QLabel(this);
    lengthTitle_->setObjectName("lengthTitle");
    rows->addWidget(new QLabel(tr("Offset"), this), 0, 1);
    rows->addWidget(lengthTitle_, 0, 2);
    rows->addWidget(new QLabel(tr("Key field"), this), 0, 3);
    keys_ = new QButtonGroup(this);
    for (int f = 0; f < kLookupFieldCount; ++f) {
        rows->addWidget(new QLabel(QString("#%1").arg(f + 1), this), f + 1, 0);
        offset_[f] = makeNumberEdit(QString("offset%1").arg(f + 1), kLookupNumberLimit,
                                    [this, f](std::uint8_t v) { def().fieldOffset[f] = v; });
        length_[f] = makeNumberEdit(QString("length%1").arg(f + 1), kLookupNumberLimit,
                                    [this, f](std::uint8_t v) { def().fieldLength[f] = v; });
        key_[f] = new QRadioButton(this);
        key_[f]->setObjectName(QString("key%1").arg(f + 1));
        keys_->addButton(key_[f], f);
        rows->addWidget(offset_[f], f + 1, 1);
        rows->addWidget(length_[f], f + 1, 2);
        rows->addWidget(key_[f], f + 1, 3);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(property);
    layout->addWidget(upload_);
    layout->addWidget(new QLabel(tr("Action when the input has no match :"), this));
    layout->addWidget(noMatch_);
    layout->addLayout(rows);
    layout->addStretch();

    // Any choice in "Name :" shows the file, also the one already shown.
    connect(name_, &QComboBox::activated, this, [this](int i) { showFile(i); });
    connect(name_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) showFile(i);
    });
    connect(fieldCount_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0) return;
        def().fieldCount = static_cast<std::uint8_t>(i);
        applyRowRules();
    });
    connect(fixed_, &QRadioButton::clicked, this, [this] {
        delimiter() = 0;
        setMode(false);
    });
    connect(delimited_, &QRadioButton::clicked, this, [this] {
        delimiter() = delimiterOnChoice(toBytes(ascii_->text()));
        putText(ascii_, QString::number(delimiter()));
        setMode(true);
    });
    connect(keys_, &QButtonGroup::idClicked, this,
            [this](int id) { def().keyField = static_cast<std::uint8_t>(id); });
    connect(upload_, &QCheckBox::clicked, this, [this] {
        flipFlag(copy_.lookupUpload[shown_]);
        upload_->setChecked(copy_.lookupUpload[shown_] != 0);
    });
    connect(noMatch_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) copy_.noMatchAction[shown_] = static_cast<std::uint8_t>(i);
    });

    name_->setCurrentIndex(0);
    showFile(0);
}

void LookupPage::showFile(int index) {
    // Changed first, because the handlers that run during the loads below write to the file it
    // names.
    shown_ = index;
    const bool delimiterMode = delimiter() != 0;
    (delimiterMode ? delimited_ : fixed_)->setChecked(true);
    // Set before the lists are loaded, because a change of fieldCount_ runs applyRowRules, which
    // reads it.
    delimiterMode_ = delimiterMode;
    // Read before any edit handler runs; the handlers store the same values back.
    const LookupDefinition d = def();
    putText(ascii_, QString::number(delimiter()));
    putText(memberLength_, QString::number(d.memberLength));
    for (int f = 0; f < kLookupFieldCount; ++f) {
        putText(offset_[f], QString::number(d.fieldOffset[f]));
        putText(length_[f], QString::number(d.fieldLength[f]));
    }
    selectEntry(fieldCount_, d.fieldCount);
    checkInGroup(keys_, d.keyField);
    upload_->setChecked(copy_.lookupUpload[shown_] != 0);
    selectEntry(noMatch_, copy_.noMatchAction[shown_]);
    setMode(delimiterMode);
}

void LookupPage::setMode(bool delimiterMode) {
    delimiterMode_ = delimiterMode;
    lengthTitle_->setText(editorText(lengthColumnTitle(delimiterMode)));
    memberLength_->setEnabled(!delimiterMode);
    ascii_->setEnabled(delimiterMode);
    applyRowRules();
}

void LookupPage::applyRowRules() {
    // The two can differ: a 0 typed in ascii_ clears the delimiter while the page still shows
    // delimiter mode, and the offsets then stay locked.
    const bool offsetsLocked = delimiterMode_ || delimiter() != 0;
    for (int f = 0; f < kLookupFieldCount; ++f) {
        const LookupRowEnable e = lookupRowEnable(f, def().fieldCount, offsetsLocked);
        offset_[f]->setEnabled(e.offset);
        length_[f]->setEnabled(e.length);
        key_[f]->setEnabled(e.key);
    }
}

void LookupPage::apply() {
    applyLookupPage(tpl(), copy_);
}

void LookupPage::preview(ApplicationTemplate& t) {
    LookupCopy laidOut = copy_;  // the layout of delimited files is made on apply
    applyLookupPage(t, laidOut);
}

QWidget* LookupPage::fieldFor(const check::Place& place) {
    if (place.section != terms::Section::Lookup || place.element != shown_ + 1) return nullptr;
    if (place.key == "member_length") return memberLength_;
    if (place.key == "number_of_fields") return fieldCount_;
    if (place.key == "key_field")
        return key_[def().keyField < kLookupFieldCount ? def().keyField : 0];
    if (place.key == "lengths") return length_[0];
    const int field = place.sub >= 1 && place.sub <= kLookupFieldCount ? place.sub - 1 : 0;
    if (place.key == "offsets") return offset_[field];
    return name_;
}

QWidget* LookupPage::reveal(const check::Place& place) {
    if (place.section != terms::Section::Lookup || place.element < 1 ||
        place.element > kLookupCount)
        return nullptr;
    if (place.element != shown_ + 1) name_->setCurrentIndex(place.element - 1);
    return fieldFor(place);
}

}  // namespace kesta::editor
