#include "editor/KeyboardWedgeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/NumberText.h"
#include "editor/PageWidgets.h"
#include "editor/SettingsRules.h"
#include "template/CodeLists.h"

namespace kesta::editor {

namespace {
// Letters or a sign typed into a number edit turn it into 0; an empty edit stays empty.
QLineEdit* makeByteEdit(QWidget* owner, const char* name, unsigned value) {
    auto* edit = new QLineEdit(QString::number(value), owner);
    edit->setObjectName(name);
    // Connected after the stored value is in, so only later changes are checked. Setting "0" runs
    // the handler once more and ends there, as setting an unchanged text sends no signal.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        if (needsZero(toBytes(text))) edit->setText("0");
    });
    return edit;
}
}  // namespace

KeyboardWedgeDialog::KeyboardWedgeDialog(ApplicationTemplate& t, QWidget* parent)
    : QDialog(parent), tpl_(t) {
    setObjectName("KeyboardWedgeDlg");
    setWindowTitle(tr("Keyboard Wedge Settings"));
    const WedgeValues v = readWedge(tpl_);

    type_ = makeList(this, "keyboardTypeList", codes::kKeyboardType);
    type_->setMaxVisibleItems(10);
    type_->setCurrentIndex(v.keyboardType);
    delay_ = makeByteEdit(this, "delayEdit", v.interCharDelay);
    timeout_ = makeByteEdit(this, "timeoutEdit", v.transmissionTimeout);
    keypad_ = new QCheckBox(tr("Use numeric keypad to transmit digits."), this);
    keypad_->setObjectName("keypadBox");
    keypad_->setChecked(v.numericKeypad);
    returnLineFeed_ = new QCheckBox(tr("Add Return / Line-Feed characters to each record."), this);
    returnLineFeed_->setObjectName("returnLineFeedBox");
    returnLineFeed_->setChecked(v.addReturnLineFeed);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("Keyboard / Terminal type :"), this), 0, 0);
    fields->addWidget(type_, 0, 1, 1, 2);
    fields->addWidget(new QLabel(tr("Inter-character delay :"), this), 1, 0);
    fields->addWidget(delay_, 1, 1);
    fields->addWidget(new QLabel(tr("(0 ~ 255 ms)"), this), 1, 2);
    fields->addWidget(new QLabel(tr("Transmission time-out :"), this), 2, 0);
    fields->addWidget(timeout_, 2, 1);
    fields->addWidget(new QLabel(tr("(0 ~ 255 sec)"), this), 2, 2);

    auto* groups = new QHBoxLayout;
    digits_ =
        makeRadioGroup(this, groups, tr("Digits layout"), "digitsLayout", codes::kDigitsLayout);
    lock_ =
        makeRadioGroup(this, groups, tr("Shift / Capital lock type"), "lockType", codes::kLockType);
    capital_ = makeRadioGroup(this, groups, tr("Capital lock"), "capitalLock", codes::kCapitalLock);
    checkInGroup(digits_, v.digitsLayout);
    checkInGroup(lock_, v.lockType);
    checkInGroup(capital_, v.capitalLock);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(keypad_);
    layout->addWidget(returnLineFeed_);
    layout->addLayout(groups);
    layout->addWidget(makeOkCancel(this));
}

void KeyboardWedgeDialog::accept() {
    // Starts from a fresh set, not from the values read at opening. A setting added to WedgeValues
    // must therefore be filled in here too, or its default is written.
    WedgeValues v;
    // currentIndex() and checkedId() give -1 when nothing is selected, and that number is passed
    // on to writeWedge as it is.
    v.keyboardType = type_->currentIndex();
    v.numericKeypad = keypad_->isChecked();
    v.lockType = lock_->checkedId();
    v.digitsLayout = digits_->checkedId();
    v.capitalLock = capital_->checkedId();
    v.addReturnLineFeed = returnLineFeed_->isChecked();
    // Typing only replaces unusable text with 0, so the step from text to byte, including an empty
    // edit, is left to byteFromText here.
    v.interCharDelay = byteFromText(toBytes(delay_->text()));
    v.transmissionTimeout = byteFromText(toBytes(timeout_->text()));
    // Written before the base call, which closes the dialog, so a caller that sees it accepted
    // finds the new settings in place.
    writeWedge(tpl_, v);
    QDialog::accept();
}

}  // namespace kesta::editor
