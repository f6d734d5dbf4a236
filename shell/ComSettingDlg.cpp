#include "shell/ComSettingDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "link/SerialPort.h"

namespace kesta::shell {

namespace {
constexpr const char* kPorts[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"};
constexpr const char* kSpeeds[] = {"115200", "57600", "38400", "19200", "9600"};
}  // namespace

ComSettingDlg::ComSettingDlg(ComSettings& settings, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      port_(new QComboBox(this)),
      speed_(new QComboBox(this)),
      device_(new QLabel(this)) {
    setObjectName(QStringLiteral("ComSettingDlg"));
    setWindowTitle(QStringLiteral("COM Port Settings"));
    port_->setObjectName(QStringLiteral("comPort"));
    speed_->setObjectName(QStringLiteral("baudRate"));
    device_->setObjectName(QStringLiteral("device"));
    for (const char* p : kPorts) port_->addItem(QString::fromLatin1(p));
    for (const char* s : kSpeeds) speed_->addItem(QString::fromLatin1(s));
    // A stored index beyond the lists (a damaged file) shows no entry and is kept on OK.
    port_->setCurrentIndex(settings.portIndex < port_->count() ? settings.portIndex : -1);
    speed_->setCurrentIndex(settings.speedIndex < speed_->count() ? settings.speedIndex : -1);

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
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(port_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });
    showDevice();
}

void ComSettingDlg::showDevice() {
    const int index = port_->currentIndex();
    device_->setText(index < 0 ? QString() : QString::fromStdString(link::comDevicePath(index)));
}

void ComSettingDlg::accept() {
    if (port_->currentIndex() >= 0)
        settings_.portIndex = static_cast<std::uint8_t>(port_->currentIndex());
    if (speed_->currentIndex() >= 0)
        settings_.speedIndex = static_cast<std::uint8_t>(speed_->currentIndex());
    QDialog::accept();
}

}  // namespace kesta::shell
