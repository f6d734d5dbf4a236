#pragma once
// The COM port and speed lists that the generator's "COM Port Settings" and the utility's
// "Comm Properties" dialogs share, with the device a COM name stands for shown under it.

#include <QObject>

#include "template/ApplicationTemplate.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QWidget;

namespace kesta::ui {

class ComPortFields : public QObject {
public:
    // Adds the rows "&COM port :", the device, "&Baud rate :" to `form`. A stored index
    // beyond the lists (a damaged file) shows no entry.
    ComPortFields(QWidget* owner, QFormLayout* form, const ComSettings& initial);

    // Writes the chosen positions; a list without a choice keeps the stored value.
    void store(ComSettings& settings) const;

    QComboBox* port() const { return port_; }
    QComboBox* speed() const { return speed_; }
    QLabel* device() const { return device_; }

private:
    void showDevice();

    QComboBox* port_;
    QComboBox* speed_;
    QLabel* device_;
};

}  // namespace kesta::ui
