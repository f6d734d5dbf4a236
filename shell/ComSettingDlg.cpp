#include "shell/ComSettingDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kesta::shell {

ComSettingDlg::ComSettingDlg(ComSettings& settings, ui::PortChoices& choices, QWidget* parent,
                             std::vector<link::SerialDevice> present)
    : QDialog(parent), settings_(settings), choices_(choices), trace_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("ComSettingDlg"));
    setWindowTitle(tr("COM Port Settings"));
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
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog opens on its first field and Tab goes down the rows.
    setTabOrder(fields_->speed(), trace_);
    setTabOrder(trace_, buttons);
    fields_->port()->setFocus();
}

void ComSettingDlg::accept() {
    fields_->store(settings_);
    choices_.devices = fields_->devices();
    choices_.traceFile = trace_->text().trimmed().toStdString();
    QDialog::accept();
}

}  // namespace kesta::shell
