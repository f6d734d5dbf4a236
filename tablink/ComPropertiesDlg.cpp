#include "tablink/ComPropertiesDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kesta::tablink {

ComPropertiesDlg::ComPropertiesDlg(TablinkSettings& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      ir_(new QCheckBox(QStringLiteral(" Via Serial IR Transceiver"), this)) {
    setObjectName(QStringLiteral("ComPropertiesDlg"));
    setWindowTitle(QStringLiteral("Comm Properties (Download Lookup 1.1)"));
    ir_->setObjectName(QStringLiteral("viaIr"));
    ir_->setChecked(settings.viaIr);

    auto* form = new QFormLayout;
    fields_ = new ui::ComPortFields(this, form, settings.com);
    form->addRow(QString(), ir_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ir_, &QCheckBox::toggled, this, [this](bool on) { settings_.viaIr = on; });
}

void ComPropertiesDlg::accept() {
    fields_->store(settings_.com);
    QDialog::accept();
}

bool editTablinkSettings(TablinkSettings& settings) {
    ComPropertiesDlg dialog(settings);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kesta::tablink
