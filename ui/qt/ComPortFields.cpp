#include "ui/qt/ComPortFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "link/SerialPort.h"
#include "template/CodeLists.h"

namespace kesta::ui {

ComPortFields::ComPortFields(QWidget* owner, QFormLayout* form, const ComSettings& initial)
    : QObject(owner),
      port_(new QComboBox(owner)),
      speed_(new QComboBox(owner)),
      device_(new QLabel(owner)) {
    port_->setObjectName(QStringLiteral("comPort"));
    speed_->setObjectName(QStringLiteral("baudRate"));
    device_->setObjectName(QStringLiteral("device"));
    for (std::string_view p : codes::kComPort)
        port_->addItem(QString::fromLatin1(p.data(), static_cast<int>(p.size())));
    for (std::string_view s : codes::kBaudRate)
        speed_->addItem(QString::fromLatin1(s.data(), static_cast<int>(s.size())));
    port_->setCurrentIndex(initial.portIndex < port_->count() ? initial.portIndex : -1);
    speed_->setCurrentIndex(initial.speedIndex < speed_->count() ? initial.speedIndex : -1);

    auto* portLabel = new QLabel(QStringLiteral("&COM port :"), owner);
    portLabel->setBuddy(port_);
    auto* speedLabel = new QLabel(QStringLiteral("&Baud rate :"), owner);
    speedLabel->setBuddy(speed_);
    // On Linux a COM name stands for a device; showing it saves the user a guess.
    device_->setEnabled(false);
    form->addRow(portLabel, port_);
    form->addRow(QString(), device_);
    form->addRow(speedLabel, speed_);

    connect(port_, &QComboBox::currentIndexChanged, this, [this] { showDevice(); });
    showDevice();
}

void ComPortFields::showDevice() {
    const int index = port_->currentIndex();
    device_->setText(index < 0 ? QString() : QString::fromStdString(link::comDevicePath(index)));
}

void ComPortFields::store(ComSettings& settings) const {
    if (port_->currentIndex() >= 0)
        settings.portIndex = static_cast<std::uint8_t>(port_->currentIndex());
    if (speed_->currentIndex() >= 0)
        settings.speedIndex = static_cast<std::uint8_t>(speed_->currentIndex());
}

}  // namespace kesta::ui
