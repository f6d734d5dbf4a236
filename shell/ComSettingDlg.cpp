/*
 * Edits the caller's ComSettings and PortChoices in one form: the port fields, the byte trace file
 * and the records store. The constructor copies the current values into the widgets, and the
 * dialog writes them back only in accept(), so Cancel drops what was typed here. Both objects are
 * held by reference and must outlive the dialog.
 */
#include "shell/ComSettingDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "store/StoreLocation.h"
#include "ui/qt/HelpWindow.h"

namespace kesta::shell {

ComSettingDlg::ComSettingDlg(ComSettings& settings, ui::PortChoices& choices, QWidget* parent,
                             std::vector<link::SerialDevice> present)
    : QDialog(parent),
      settings_(settings),
      choices_(choices),
      trace_(new QLineEdit(this)),
      store_(new QLineEdit(this)),
      passwordNote_(new QLabel(this)) {
    setObjectName(QStringLiteral("ComSettingDlg"));
    setWindowTitle(tr("COM Port Settings"));
    ui::addHelpKey(this, [] { return QStringLiteral("The COM ports"); });
    auto* form = new QFormLayout;
    fields_ = new ui::ComPortFields(this, form, settings, choices.devices, std::move(present));
    trace_->setObjectName(QStringLiteral("traceFile"));
    trace_->setText(QString::fromStdString(choices.traceFile));
    trace_->setPlaceholderText(tr("none"));
    trace_->setToolTip(
        tr("Every byte of each transfer, both ways, is written to this file (for a support call)"));
    auto* traceLabel = new QLabel(tr("Byte &trace to :"), this);
    traceLabel->setBuddy(trace_);
    form->addRow(traceLabel, trace_);
    store_->setObjectName(QStringLiteral("recordsStore"));
    store_->setText(QString::fromStdString(choices.storeUri));
    // The default path is only a placeholder: the field itself stays empty, and empty is what gets
    // stored.
    store_->setPlaceholderText(
        tr("this PC: %1").arg(QString::fromStdString(store::defaultStorePath())));
    store_->setToolTip(
        tr("Every receive also goes into this records store: empty for this PC's own file, or "
           "postgresql://USER@HOST/DATABASE for a server that gathers the records of several "
           "PCs (its password belongs in ~/.pgpass). KESTA_STORE, when set, comes first."));
    auto* storeLabel = new QLabel(tr("&Records store :"), this);
    storeLabel->setBuddy(store_);
    form->addRow(storeLabel, store_);
    // The settings file is no place for a password: libpq finds it in ~/.pgpass.
    passwordNote_->setObjectName(QStringLiteral("passwordNote"));
    passwordNote_->setWordWrap(true);
    passwordNote_->setText(
        tr("The password is not kept: put it in ~/.pgpass (HOST:PORT:DATABASE:USER:PASSWORD, "
           "readable by you alone) or in PGPASSWORD."));
    form->addRow(passwordNote_);
    // Finds a password by checking whether withoutPassword() changes the trimmed text. accept()
    // makes the same call on the same trimmed text, so the note shows exactly when OK would store
    // something other than what was typed.
    const auto notePassword = [this](const QString& text) {
        const std::string uri = text.trimmed().toStdString();
        passwordNote_->setVisible(store::withoutPassword(uri) != uri);
    };
    connect(store_, &QLineEdit::textChanged, this, notePassword);
    // The field got its text before the signal was connected, so the note's first state has to be
    // set by hand; without this it would show for any URI.
    notePassword(store_->text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // With a fixed size the dialog follows its layout, growing and shrinking as the password note
    // comes and goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog opens on its first field and Tab goes down the rows.
    setTabOrder(fields_->speed(), trace_);
    // Each call puts its second widget right after its first, so the pairs have to be chained from
    // top to bottom.
    setTabOrder(trace_, store_);
    setTabOrder(store_, buttons);
    fields_->port()->setFocus();
}

// Runs on OK and must fill the caller's objects before the base accept() ends the dialog. Trimming
// turns a field of blanks into an empty one, which means no trace file or this PC's own store.
void ComSettingDlg::accept() {
    fields_->store(settings_);
    choices_.devices = fields_->devices();
    choices_.traceFile = trace_->text().trimmed().toStdString();
    choices_.storeUri = store::withoutPassword(store_->text().trimmed().toStdString());
    QDialog::accept();
}

}  // namespace kesta::shell
