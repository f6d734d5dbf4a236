/*
 * Fills the three rows and keeps the device row in step with the selected COM name. Choices live
 * in devices_, one per COM name; an edit of the device row goes there through takeTypedDevice(),
 * and a change of COM name makes showDevice() refill the row. shownPort_ says whose device the row
 * shows, and is -1 while it shows none or is being refilled. The dialog collects the result with
 * store() for the two indexes and devices() for the paths.
 */
#include "ui/qt/ComPortFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "link/SerialPort.h"
#include "template/CodeLists.h"

namespace kesta::ui {
namespace {

// The entries keep their texts "COM1" ... "COM6" (the selected one shows just the name);
// the open list draws each with its device beside it.
class ComEntryDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference, not a copy, so the open list shows the devices chosen since the dialog
    // appeared.
    ComEntryDelegate(QObject* parent, const link::ComDeviceChoices& devices)
        : QStyledItemDelegate(parent), devices_(devices) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Replaces the text after the base class has filled the option, or the base would put the
        // plain name back. The row number serves as the port index.
        option->text = comEntryText(index.row(), devices_);
    }

private:
    const link::ComDeviceChoices& devices_;
};

// Looks at a variable such as KESTA_COM2. One that is set but empty counts as not set.
bool setByEnvironment(int portIndex) {
    return !qEnvironmentVariableIsEmpty(("KESTA_" + link::comPortName(portIndex)).c_str());
}

}  // namespace

QString comEntryText(int portIndex, const link::ComDeviceChoices& devices) {
    return QString::fromStdString(link::comPortName(portIndex)) + QStringLiteral("   ") +
           QString::fromStdString(link::comDevicePath(portIndex, devices));
}

ComPortFields::ComPortFields(QWidget* owner, QFormLayout* form, const ComSettings& initial,
                             const link::ComDeviceChoices& devices,
                             std::vector<link::SerialDevice> present)
    : QObject(owner),
      port_(new QComboBox(owner)),
      speed_(new QComboBox(owner)),
      device_(new QComboBox(owner)),
      devices_(devices),
      present_(std::move(present)) {
    port_->setObjectName(QStringLiteral("comPort"));
    speed_->setObjectName(QStringLiteral("baudRate"));
    device_->setObjectName(QStringLiteral("device"));
    for (std::string_view p : codes::kComPort)
        port_->addItem(QString::fromLatin1(p.data(), static_cast<int>(p.size())));
    // This must be the member devices_, not the parameter: the delegate keeps the reference after
    // the constructor has returned.
    port_->setItemDelegate(new ComEntryDelegate(port_, devices_));
    for (std::string_view s : codes::kBaudRate)
        speed_->addItem(QString::fromLatin1(s.data(), static_cast<int>(s.size())));
    // With six entries, a stored index of 9 selects -1, no entry, and store() then leaves the 9 as
    // it was.
    port_->setCurrentIndex(initial.portIndex < port_->count() ? initial.portIndex : -1);
    speed_->setCurrentIndex(initial.speedIndex < speed_->count() ? initial.speedIndex : -1);

    device_->setEditable(true);
    // Enter in the editable box would otherwise add the typed text to the list.
    device_->setInsertPolicy(QComboBox::NoInsert);
    device_->setMinimumContentsLength(28);
    // The width follows the 28 characters above, not the longest path in the list.
    device_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* portLabel = new QLabel(tr("&COM port :"), owner);
    portLabel->setBuddy(port_);
    auto* deviceLabel = new QLabel(tr("&Device :"), owner);
    deviceLabel->setBuddy(device_);
    auto* speedLabel = new QLabel(tr("&Baud rate :"), owner);
    speedLabel->setBuddy(speed_);
    form->addRow(portLabel, port_);
    form->addRow(deviceLabel, device_);
    form->addRow(speedLabel, speed_);
    // Tab follows the rows as they stand, whatever the dialog made before.
    QWidget::setTabOrder(port_, device_);
    QWidget::setTabOrder(device_, speed_);

    connect(port_, &QComboBox::currentIndexChanged, this, [this] {
        // Has to come first: shownPort_ still names the old port here. With COM1 shown and COM2
        // just picked, the text is filed under index 0, then showDevice() moves shownPort_ to 1.
        takeTypedDevice();
        showDevice();
    });
    connect(device_, &QComboBox::currentTextChanged, this, [this] { takeTypedDevice(); });
    showDevice();
}

void ComPortFields::takeTypedDevice() {
    if (shownPort_ < 0 || setByEnvironment(shownPort_)) return;
    const std::string typed = device_->currentText().trimmed().toStdString();
    // The COM name's own device needs no entry: the choice stays empty and follows the name.
    const std::string own = link::comDevicePath(shownPort_);
    // An emptied field also stores an empty string, which again means the name's own device.
    devices_[static_cast<std::size_t>(shownPort_)] = typed == own ? std::string() : typed;
}

void ComPortFields::showDevice() {
    const int index = port_->currentIndex();
    shownPort_ = -1;  // no choice is taken while the row is refilled
    // Clearing and filling emit currentTextChanged, which would overwrite the stored choice if
    // shownPort_ were not -1.
    device_->clear();
    // Without a valid port the row stays empty and disabled, and shownPort_ stays -1, so nothing
    // typed is taken.
    if (index < 0 || index >= static_cast<int>(devices_.size())) {
        device_->setEnabled(false);
        return;
    }
    const std::string current = link::comDevicePath(index, devices_);
    // The current device goes first, so index 0 below selects it, and it is offered even when it
    // is not among the devices present. The loop skips it to avoid a second entry.
    device_->addItem(QString::fromStdString(current));
    for (const link::SerialDevice& d : present_) {
        if (d.path == current) continue;
        device_->addItem(QString::fromStdString(d.path));
        if (!d.target.empty())
            device_->setItemData(device_->count() - 1, QString::fromStdString(d.target),
                                 Qt::ToolTipRole);
    }
    device_->setCurrentIndex(0);
    const bool byEnvironment = setByEnvironment(index);
    device_->setEnabled(!byEnvironment);
    device_->setToolTip(byEnvironment ? tr("Set by KESTA_%1 in the environment")
                                            .arg(QString::fromStdString(link::comPortName(index)))
                                      : QString());
    // Set last, once the row holds this port's device; from here on edits count as choices for it.
    shownPort_ = index;
}

link::ComDeviceChoices ComPortFields::devices() const {
    return devices_;
}

void ComPortFields::store(ComSettings& settings) const {
    if (port_->currentIndex() >= 0)
        settings.portIndex = static_cast<std::uint8_t>(port_->currentIndex());
    if (speed_->currentIndex() >= 0)
        settings.speedIndex = static_cast<std::uint8_t>(speed_->currentIndex());
}

}  // namespace kesta::ui
