#include "tablink/ComPropertiesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "link/SerialPort.h"

namespace kesta::tablink {

namespace {
constexpr int kPortCount = 6;
constexpr int kSpeedCount = 5;
}  // namespace

ComPropertiesDlg::ComPropertiesDlg(TablinkSettings& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      port_(new QComboBox(this)),
      speed_(new QComboBox(this)),
      ir_(new QCheckBox(QStringLiteral(" Via Serial IR Transceiver"), this)),
      device_(new QLabel(this)) {
    setObjectName(QStringLiteral("ComPropertiesDlg"));
    setWindowTitle(QStringLiteral("Comm Properties (Download Lookup 1.1)"));
    port_->setObjectName(QStringLiteral("comPort"));
    speed_->setObjectName(QStringLiteral("baudRate"));
    ir_->setObjectName(QStringLiteral("viaIr"));
    device_->setObjectName(QStringLiteral("device"));
    for (int i = 0; i < kPortCount; ++i)
        port_->addItem(QString::fromStdString(link::comPortName(i)));
    for (int i = 0; i < kSpeedCount; ++i)
        speed_->addItem(QString::number(link::baudRateForSpeedIndex(i)));
    port_->setCurrentIndex(settings.com.portIndex < kPortCount ? settings.com.portIndex : 0);
    speed_->setCurrentIndex(settings.com.speedIndex < kSpeedCount ? settings.com.speedIndex : 0);
    ir_->setChecked(settings.viaIr);

    auto* portLabel = new QLabel(QStringLiteral("&COM port :"), this);
    portLabel->setBuddy(port_);
    auto* speedLabel = new QLabel(QStringLiteral("&Baud rate :"), this);
    speedLabel->setBuddy(speed_);
    // On Linux a COM name stands for a device; showing it saves the user a guess.
    device_->setEnabled(false);

    auto* form = new QFormLayout;
    form->addRow(portLabel, port_);
    form->addRow(QString(), device_);
    form->addRow(speedLabel, speed_);
    form->addRow(QString(), ir_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(port_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });
    connect(ir_, &QCheckBox::toggled, this, [this](bool on) { settings_.viaIr = on; });
    showDevice();
}

void ComPropertiesDlg::showDevice() {
    device_->setText(QString::fromStdString(link::comDevicePath(port_->currentIndex())));
}

void ComPropertiesDlg::accept() {
    settings_.com.portIndex = static_cast<std::uint8_t>(port_->currentIndex());
    settings_.com.speedIndex = static_cast<std::uint8_t>(speed_->currentIndex());
    QDialog::accept();
}

bool editTablinkSettings(TablinkSettings& settings) {
    ComPropertiesDlg dialog(settings);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace kesta::tablink
