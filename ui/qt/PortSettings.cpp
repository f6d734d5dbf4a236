/*
 * Moves the port choices between a PortChoices value and the settings store. Each device has a key
 * made from "ports/" and the COM name of its index, and the trace file has a key of its own. An
 * empty choice is written by removing its key, and a missing key reads back as an empty string, so
 * both directions agree.
 */
#include "ui/qt/PortSettings.h"

#include "link/SerialPort.h"

namespace kesta::ui {
namespace {

QString deviceKey(int portIndex) {
    return QStringLiteral("ports/") + QString::fromStdString(link::comPortName(portIndex));
}

const QString kTraceKey = QStringLiteral("ports/traceFile");

}  // namespace

PortChoices readPortChoices(AppSettings& settings) {
    PortChoices choices;
    QSettings& store = settings.store();
    // Blanks around a stored device are cut off, so a value of blanks alone counts as no choice.
    for (int i = 0; i < static_cast<int>(choices.devices.size()); ++i)
        choices.devices[static_cast<std::size_t>(i)] =
            store.value(deviceKey(i)).toString().trimmed().toStdString();
    choices.traceFile = store.value(kTraceKey).toString().toStdString();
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
    return settings.sync();
}

}  // namespace kesta::ui
