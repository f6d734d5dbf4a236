#include "editor/MenuPage.h"

#include <span>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "editor/EditRules.h"
#include "editor/NumberText.h"
#include "editor/PageWidgets.h"
#include "template/CodeLists.h"
#include "template/TextSlot.h"

namespace kesta::editor {

namespace {
// "menu  1" .. "menu  10": the menu entries of the destination list.
codes::Labels menuNames() {
    // List index 2, the third menu, is thus entry 13 of kTarget; the offset of 11 must be kept in
    // step with that list.
    return codes::Labels(codes::kTarget).subspan(11, kMenuCount);
}

QCheckBox* makeBox(QWidget* parent, const char* name, const QString& label) {
    auto* box = new QCheckBox(label, parent);
    box->setObjectName(name);
    return box;
}
}  // namespace

MenuPage::MenuPage(SheetContext& context, QWidget* parent) : EditorPage(context, parent) {
    setObjectName("MENUDLG");
    menus_ = copyMenus(tpl());
    separateDataFiles_ = tpl().extra.separateDataFiles;

    auto* top = new QGridLayout;
    name_ = makeList(this, "nameList", menuNames());
    font_ = makeList(this, "fontList", codes::kFont);
    esc_ = makeList(this, "escList", codes::kTarget);
    top->addWidget(new QLabel(tr("Name :"), this), 0, 0);
    top->addWidget(name_, 0, 1);
    top->addWidget(new QLabel(tr("Font :"), this), 0, 2);
    top->addWidget(font_, 0, 3);
    top->addWidget(new QLabel(tr("Esc :"), this), 0, 4);
    top->addWidget(esc_, 0, 5);
    captionOn_ = makeBox(this, "captionBox", tr("Menu caption :"));
    caption_ = new QLineEdit(this);
    caption_->setObjectName("captionEdit");
    top->addWidget(captionOn_, 1, 0, 1, 6);
    top->addWidget(caption_, 2, 0, 1, 6);  // below its check box

    auto* data = new QGroupBox(tr("Data"), this);
    auto* dataLayout = new QVBoxLayout(data);
    saveCaption_ = makeBox(data, "saveCaptionBox", tr("Save caption"));
    saveSelected_ = makeBox(data, "saveSelectedItemBox", tr("Save selected item"));
    passDown_ = makeBox(data, "passDownBox", tr("Pass down"));
    dataLayout->addWidget(saveCaption_);
    dataLayout->addWidget(saveSelected_);
    dataLayout->addWidget(passDown_);
    separateFiles_ = makeBox(this, "separateFilesBox",
                             tr("Save the collected data for each form to separate data files."));

    auto* items = new QGridLayout;
    items->addWidget(new QLabel(tr("Item Name"), this), 0, 1);
    items->addWidget(new QLabel(tr("Next :"), this), 0, 2);
    for (int i = 0; i < kItemCount; ++i) {
        items->addWidget(new QLabel(QString("#%1").arg(i + 1), this), i + 1, 0);
        itemName_[i] = new QLineEdit(this);
        itemName_[i]->setObjectName(QString("itemName%1").arg(i + 1));
        itemNext_[i] = makeList(this, QString("itemNext%1").arg(i + 1), codes::kTarget);
        items->addWidget(itemName_[i], i + 1, 1);
        items->addWidget(itemNext_[i], i + 1, 2);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(data);
    layout->addWidget(separateFiles_);
    layout->addLayout(items);
    layout->addStretch();

    connect(name_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && i != shown_) showMenu(i);
    });
    connect(font_, &QComboBox::currentIndexChanged, this, [this](int i) { fontChosen(i); });
    connect(esc_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) shown().escTarget = static_cast<TargetCode>(i);
    });
    for (int k = 0; k < kItemCount; ++k) {
        connect(itemNext_[k], &QComboBox::currentIndexChanged, this, [this, k](int i) {
            if (i >= 0) shown().itemNext[k] = static_cast<TargetCode>(i);
        });
        connect(itemName_[k], &QLineEdit::textChanged, this, [this, k] { itemChanged(k); });
    }
    connect(caption_, &QLineEdit::textChanged, this, [this] { captionChanged(); });
    connect(captionOn_, &QCheckBox::clicked, this, [this] {
        flipFlag(shown().captionOn);
        captionOn_->setChecked(shown().captionOn != 0);
        caption_->setEnabled(shown().captionOn != 0);
    });
    connect(saveCaption_, &QCheckBox::clicked, this, [this] {
        flipFlag(shown().saveCaption);
        saveCaption_->setChecked(shown().saveCaption != 0);
        applyPassDown();
    });
    connect(saveSelected_, &QCheckBox::clicked, this, [this] {
        flipFlag(shown().saveSelectedItem);
        saveSelected_->setChecked(shown().saveSelectedItem != 0);
        applyPassDown();
    });
    connect(passDown_, &QCheckBox::clicked, this, [this] {
        flipFlag(shown().passDown);
        passDown_->setChecked(shown().passDown != 0);
    });
    connect(separateFiles_, &QCheckBox::clicked, this, [this] {
        flipFlag(separateDataFiles_);
        separateFiles_->setChecked(separateDataFiles_ != 0);
        applyPassDown();
    });

    // First display: menu 1, through the same handling as typing.
    name_->setCurrentIndex(0);
    showMenu(0);
}

void MenuPage::showMenu(int index) {
    // The width comes first: the names put into the edits below are cut to it.
    shown_ = index;
    lineWidth_ = lineWidth(shown().font);
    const MenuRecord& m = shown();
    selectEntry(font_, m.font);
    selectEntry(esc_, m.escTarget);
    for (int k = 0; k < kItemCount; ++k) selectEntry(itemNext_[k], m.itemNext[k]);
    putText(caption_, fromBytes(slotText(m.caption)));
    captionOn_->setChecked(m.captionOn != 0);
    caption_->setEnabled(m.captionOn != 0);
    saveCaption_->setChecked(m.saveCaption != 0);
    saveSelected_->setChecked(m.saveSelectedItem != 0);
    separateFiles_->setChecked(separateDataFiles_ != 0);
    for (int k = 0; k < kItemCount; ++k) putText(itemName_[k], fromBytes(slotText(m.itemName[k])));
    applyPassDown();
}

void MenuPage::fontChosen(int index) {
    // showMenu selects the font the record already has, and this test then ends the call, so item
    // edits that still show the previous menu are not touched.
    if (index < 0 || shown().font == index) return;
    shown().font = static_cast<std::uint8_t>(index);
    // A new font limits the item names at once, not only the next time the menu is shown.
    lineWidth_ = lineWidth(shown().font);
    for (QLineEdit* edit : itemName_) putText(edit, edit->text());
}

void MenuPage::captionChanged() {
    const TextOutcome out = limitedTextEdit(toBytes(caption_->text()), kCaptionLimit);
    if (out.replaceText) {
        caption_->setText(fromBytes(*out.replaceText));  // runs this handler again
        return;
    }
    setSlotText(shown().caption, out.store);
}

// The limit comes from the shown menu's font, so the same text can fit in one menu and be cut in
// another.
void MenuPage::itemChanged(int item) {
    const TextOutcome out =
        limitedTextEdit(toBytes(itemName_[item]->text()), static_cast<std::size_t>(lineWidth_));
    if (out.replaceText) {
        // setText raises textChanged again, and that inner call handles the shortened text; the
        // return keeps the outer call from storing its own result.
        itemName_[item]->setText(fromBytes(*out.replaceText));
        return;
    }
    setSlotText(shown().itemName[item], out.store);
}

void MenuPage::applyPassDown() {
    passDown_->setEnabled(applyPassDownRule(shown(), separateDataFiles_ != 0));
    // Read after the rule has run, since it may have changed the byte. With separate files on and
    // saveCaption 1, passDown becomes 1 and the box is locked; with both save flags 0 it becomes 0
    // and is locked too.
    passDown_->setChecked(shown().passDown != 0);
}

void MenuPage::apply() {
    preview(tpl());
}

void MenuPage::preview(ApplicationTemplate& t) {
    applyMenuPage(t, menus_, separateDataFiles_);
}

QWidget* MenuPage::fieldFor(const check::Place& place) {
    using terms::Section;
    if (place.element != shown_ + 1) return nullptr;
    if (place.section == Section::Menu) return place.key == "esc" ? esc_ : name_;
    if (place.section != Section::Item || place.sub < 1 || place.sub > kItemCount) return nullptr;
    if (place.key == "next") return itemNext_[place.sub - 1];
    return itemName_[place.sub - 1];
}

QWidget* MenuPage::reveal(const check::Place& place) {
    const bool mine =
        place.section == terms::Section::Menu || place.section == terms::Section::Item;
    if (!mine || place.element < 1 || place.element > kMenuCount) return nullptr;
    if (place.element != shown_ + 1) name_->setCurrentIndex(place.element - 1);
    return fieldFor(place);
}

}  // namespace kesta::editor
