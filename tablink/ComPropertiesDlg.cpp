/*
 * Lets the user edit the transfer settings in a modal dialog and keeps the chosen devices for
 * later runs. The dialog works on references to the caller's settings and device choices, so both
 * must outlive it. editTablinkSettings reads the stored choices, runs the dialog over them and
 * writes them back only after OK.
 */
#include "tablink/ComPropertiesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "ui/qt/HelpWindow.h"

namespace kesta::tablink {

ComPropertiesDlg::ComPropertiesDlg(TablinkSettings& settings, link::ComDeviceChoices& devices,
                                   QWidget* parent, std::vector<link::SerialDevice> present)
    : QDialog(parent),
      settings_(settings),
      devices_(devices),
      ir_(new QCheckBox(tr(" Via Serial IR Transceiver"), this)) {
    setObjectName(QStringLiteral("ComPropertiesDlg"));
    setWindowTitle(tr("Comm Properties (Download Lookup 1.1)"));
    ir_->setObjectName(QStringLiteral("viaIr"));
    ir_->setChecked(settings.viaIr);
    ui::addHelpKey(this, [] { return QStringLiteral("Sending a lookup file"); });

    auto* form = new QFormLayout;
    fields_ = new ui::ComPortFields(this, form, settings.com, devices, std::move(present));
    form->addRow(QString(), ir_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, which stores the fields
    // before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Keeps the dialog at its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog opens on its first field and Tab goes down the rows.
    setTabOrder(fields_->speed(), ir_);
    setTabOrder(ir_, buttons);
    fields_->port()->setFocus();

    // Writes straight to the caller's settings, so a changed check box stays changed even after
    // Cancel.
    connect(ir_, &QCheckBox::toggled, this, [this](bool on) { settings_.viaIr = on; });
}

void ComPropertiesDlg::accept() {
    // The fields are copied out before the base class ends exec(), so the caller finds the new
    // values as soon as it returns.
    fields_->store(settings_.com);
    devices_ = fields_->devices();
    QDialog::accept();
}

bool editTablinkSettings(TablinkSettings& settings) {
    ui::AppSettings stored;
    ui::PortChoices choices = ui::readPortChoices(stored);
    // The dialog changes choices.devices in place; that is how the new devices reach
    // writePortChoices below.
    ComPropertiesDlg dialog(settings, choices.devices);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The lookup goes over all the same when the choice cannot be kept for the next run.
    (void)ui::writePortChoices(stored, choices);
    return true;
}

}  // namespace kesta::tablink
