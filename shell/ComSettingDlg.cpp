#include "shell/ComSettingDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace kesta::shell {

ComSettingDlg::ComSettingDlg(ComSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("ComSettingDlg"));
    setWindowTitle(QStringLiteral("COM Port Settings"));
    auto* form = new QFormLayout;
    fields_ = new ui::ComPortFields(this, form, settings);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ComSettingDlg::accept() {
    fields_->store(settings_);
    QDialog::accept();
}

}  // namespace kesta::shell
