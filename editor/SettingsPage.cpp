#include "editor/SettingsPage.h"

#include <cstdint>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/EditRules.h"
#include "editor/KeyboardWedgeDialog.h"
#include "editor/NumberText.h"
#include "editor/PageWidgets.h"
#include "editor/SettingsRules.h"
#include "template/CodeLists.h"
#include "template/TextSlot.h"

namespace kesta::editor {

SettingsPage::SettingsPage(SheetContext& context, QWidget* parent)
    : EditorPage(context, parent), copy_(tpl().systemSettings) {
    setObjectName("SETTINGSDLG");

    password_ = new QLineEdit(fromBytes(slotText(tpl().password)), this);
    password_->setObjectName("passwordEdit");
    connect(password_, &QLineEdit::textChanged, this, [this] { passwordChanged(); });
    wedge_ = new QPushButton(tr("Keyboard wedge settings ..."), this);
    wedge_->setObjectName("wedgeButton");
    connect(wedge_, &QPushButton::clicked, this, [this] {
        KeyboardWedgeDialog dialog(tpl(), this);
        dialog.exec();
    });

    // A click flips the byte of the copy between 0 and 1, and the check mark with it.
    auto makeCheck = [this](QWidget* parent, const QString& name, std::string_view label,
                            std::uint8_t& byte) {
        auto* box = new QCheckBox(buttonText(label), parent);
        box->setObjectName(name);
        box->setChecked(byte != 0);
        connect(box, &QCheckBox::clicked, this, [box, &byte] {
            flipFlag(byte);
            box->setChecked(byte != 0);
        });
        return box;
    };

    auto* security = new QGroupBox(tr("Security checking"), this);
    auto* securityLayout = new QGridLayout(security);
    for (int i = 0; i < 6; ++i)
        securityLayout->addWidget(makeCheck(security, QString("securityCheck%1").arg(i + 1),
                                            codes::kSecurityChecks[i], copy_.securityChecks[i]),
                                  i % 3, i / 3);

    // The six lists beside the six setting checks, each storing its position.
    struct ListRow {
        const char* name;
        codes::Labels entries;
        std::uint8_t& field;
    };
    const ListRow lists[6] = {
        {"uploadPortList", codes::kUploadPort, copy_.uploadPort},
        {"downloadPortList", codes::kDownloadPort, copy_.downloadPort},
        {"transmissionSpeedList", codes::kTransmissionSpeed, copy_.transmissionSpeed},
        {"lcdBacklightList", codes::kLcdBacklight, copy_.lcdBacklight},
        {"dataDeletionList", codes::kDataDeletion, copy_.dataDeletion},
        {"recordPromptingList", codes::kRecordPrompting, copy_.recordPrompting},
    };
    auto* initial = new QGroupBox(tr("Security checking  &&  System initial settings"), this);
    auto* initialLayout = new QGridLayout(initial);
    for (int i = 0; i < 6; ++i) {
        initialLayout->addWidget(makeCheck(initial, QString("settingCheck%1").arg(i + 1),
                                           codes::kSettingChecks[i], copy_.settingChecks[i]),
                                 i, 0);
        QComboBox* list = makeList(initial, lists[i].name, lists[i].entries);
        selectEntry(list, lists[i].field);
        std::uint8_t& field = lists[i].field;
        connect(list, &QComboBox::currentIndexChanged, this, [&field](int pos) {
            if (pos >= 0) field = static_cast<std::uint8_t>(pos);
        });
        initialLayout->addWidget(list, i, 1);
    }

    auto* layout = new QVBoxLayout(this);
    auto* passwordRow = new QGridLayout;
    passwordRow->addWidget(
        new QLabel(tr("Password for security checking (up to 10 digits) :"), this), 0, 0);
    passwordRow->addWidget(password_, 0, 1);
    passwordRow->addWidget(wedge_, 1, 1);
    layout->addLayout(passwordRow);
    layout->addWidget(security);
    layout->addWidget(initial);
    layout->addStretch();
}

void SettingsPage::passwordChanged() {
    const TextOutcome out = limitedTextEdit(toBytes(password_->text()), kPasswordLimit);
    // Setting the cut text emits textChanged and runs this method again; that ends because the cut
    // text is within the limit and needs no further replacement. The text to store is not taken
    // here, as apply() reads the edit.
    if (out.replaceText) password_->setText(fromBytes(*out.replaceText));
}

void SettingsPage::apply() {
    preview(tpl());
}

void SettingsPage::preview(ApplicationTemplate& t) {
    storePassword(t, toBytes(password_->text()));
    t.systemSettings = copy_;
}

QWidget* SettingsPage::fieldFor(const check::Place& place) {
    const bool password = place.section == terms::Section::Top && place.key == "password";
    return password ? password_ : nullptr;
}

}  // namespace kesta::editor
