/*
 * Copies the port choices between their struct and the shared settings store, with both directions
 * using the same keys. Empty text stands for no choice: reading a missing key gives it, and
 * writing it removes the key, so a cleared choice leaves no old value behind.
 */
#include "ui/qt/PortSettings.h"

#include "link/SerialPort.h"

namespace kesta::ui {
namespace {

QString deviceKey(int portIndex) {
    return QStringLiteral("ports/") + QString::fromStdString(link::comPortName(portIndex));
}

const QString kTraceKey = QStringLiteral("ports/traceFile");
const QString kStoreKey = QStringLiteral("store/uri");

}  // namespace

PortChoices readPortChoices(AppSettings& settings) {
    PortChoices choices;
    QSettings& store = settings.store();
    for (int i = 0; i < static_cast<int>(choices.devices.size()); ++i)
        choices.devices[static_cast<std::size_t>(i)] =
            store.value(deviceKey(i)).toString().trimmed().toStdString();
    // Not trimmed, unlike the devices and the store, because a file name may begin or end with a
    // space.
    choices.traceFile = store.value(kTraceKey).toString().toStdString();
    choices.storeUri = store.value(kStoreKey).toString().trimmed().toStdString();
    return choices;
}

bool writePortChoices(AppSettings& settings, const PortChoices& choices) {
    QSettings& store = settings.store();
    for (int i = 0; i < static_cast<int>(choices.devices.size()); ++i) {
        const std::string& device = choices.devices[static_cast<std::size_t>(i)];
        if (device.empty())
            store.remove(deviceKey(i));
        else
            store.setValue(deviceKey(i), QString::fromStdString(device));
    }
    if (choices.traceFile.empty())
        store.remove(kTraceKey);
    else
        store.setValue(kTraceKey, QString::fromStdString(choices.traceFile));
    if (choices.storeUri.empty())
        store.remove(kStoreKey);
    else
        store.setValue(kStoreKey, QString::fromStdString(choices.storeUri));
    // setValue() and remove() report no failure themselves, so this one result stands for all the
    // changes above.
    return settings.sync();
}

}  // namespace kesta::ui
