// The COM port dialog's device row and trace file, and the settings they are kept in.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "shell/ComSettingDlg.h"
#include "tests/support/TabChain.h"
#include "tests/support/TempDir.h"
#include "ui/qt/PortSettings.h"

namespace kesta::test {
namespace {

const std::vector<link::SerialDevice> kPresent = {
    {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/ttyUSB1"},
    {"/dev/ttyUSB0", ""},
    {"/dev/ttyS0", ""},
};

QStringList entries(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

TEST(ComSettingDlg, DeviceRowOffersThePresentDevicesAndTakesAChoiceOrATypedPath) {
    ::unsetenv("KESTA_COM1");
    ::unsetenv("KESTA_COM2");
    ComSettings pair{0, 0};
    ui::PortChoices choices;
    shell::ComSettingDlg dlg(pair, choices, nullptr, kPresent);
    // COM1's own device heads the row, the devices present follow (each once).
    EXPECT_EQ(entries(dlg.deviceList()),
              (QStringList{"/dev/ttyS0", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
                           "/dev/ttyUSB0"}));
    EXPECT_EQ(dlg.deviceList()->itemData(1, Qt::ToolTipRole).toString(), "/dev/ttyUSB1");
    dlg.deviceList()->setCurrentIndex(1);
    // COM2 gets a typed path.
    dlg.portList()->setCurrentIndex(1);
    EXPECT_EQ(dlg.deviceList()->currentText(), "/dev/ttyS1");
    dlg.deviceList()->setEditText("/tmp/t20");
    dlg.portList()->setCurrentIndex(0);
    EXPECT_EQ(dlg.deviceList()->currentText(), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    dlg.traceFile()->setText("/tmp/trace.txt");
    // Before OK nothing is kept.
    EXPECT_EQ(choices, ui::PortChoices{});
    dlg.accept();
    EXPECT_EQ(choices.devices[0], "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(choices.devices[1], "/tmp/t20");
    EXPECT_EQ(choices.devices[2], "");
    EXPECT_EQ(choices.traceFile, "/tmp/trace.txt");
    // The design keeps its COM index only.
    EXPECT_EQ(pair.portIndex, 0);
}

// The dialog opens on its first field, and Tab goes down the rows as they stand.
TEST(ComSettingDlg, OpensOnItsFirstFieldAndTabsInTheOrderShown) {
    ComSettings pair{0, 0};
    ui::PortChoices choices;
    shell::ComSettingDlg dlg(pair, choices, nullptr, kPresent);
    EXPECT_EQ(test::tabChain(dlg, 6).join(", ").toStdString(),
              "comPort, device, baudRate, traceFile, recordsStore, OK, Cancel");
}

TEST(ComSettingDlg, OpenListShowsEachComNameWithItsDevice) {
    ::unsetenv("KESTA_COM2");
    ::setenv("KESTA_COM3", "/dev/pts/9", 1);
    link::ComDeviceChoices devices{};
    devices[1] = "/dev/ttyUSB0";
    devices[2] = "/dev/ttyUSB1";  // the environment wins
    EXPECT_EQ(ui::comEntryText(0, devices), "COM1   /dev/ttyS0");
    EXPECT_EQ(ui::comEntryText(1, devices), "COM2   /dev/ttyUSB0");
    EXPECT_EQ(ui::comEntryText(2, devices), "COM3   /dev/pts/9");

    ComSettings pair{2, 0};
    ui::PortChoices choices;
    choices.devices = devices;
    shell::ComSettingDlg dlg(pair, choices, nullptr, kPresent);
    // Set by the environment: shown, not changed here.
    EXPECT_EQ(dlg.deviceList()->currentText(), "/dev/pts/9");
    EXPECT_FALSE(dlg.deviceList()->isEnabled());
    EXPECT_EQ(dlg.portList()->currentText(), "COM3");
    ::unsetenv("KESTA_COM3");
}

// The records store is kept in the settings, never with a password: the dialog says so while
// one is typed, and keeps the URI without it.
TEST(ComSettingDlg, RecordsStoreIsKeptWithoutItsPassword) {
    ComSettings pair{0, 0};
    ui::PortChoices choices;
    choices.storeUri = "postgresql://stock@db/kesta";
    shell::ComSettingDlg dlg(pair, choices, nullptr, kPresent);
    EXPECT_EQ(dlg.recordsStore()->text(), "postgresql://stock@db/kesta");
    EXPECT_TRUE(dlg.passwordNote()->isHidden());
    dlg.recordsStore()->setText("postgresql://stock:s3cret@db/kesta");
    EXPECT_FALSE(dlg.passwordNote()->isHidden());
    dlg.accept();
    EXPECT_EQ(choices.storeUri, "postgresql://stock@db/kesta");

    shell::ComSettingDlg again(pair, choices, nullptr, kPresent);
    again.recordsStore()->clear();  // back to this PC's file
    EXPECT_TRUE(again.recordsStore()->placeholderText().endsWith("kesta/records.sqlite"));
    again.accept();
    EXPECT_EQ(choices.storeUri, "");
}

TEST(PortSettings, ChoicesSurviveInTheSettingsFile) {
    TempDir dir;
    const QString file = QString::fromStdString(dir.file("kesta.conf"));
    ui::PortChoices choices;
    choices.devices[0] = "/dev/serial/by-id/usb-FTDI-if00-port0";
    choices.devices[5] = "/dev/ttyACM0";
    choices.traceFile = "/home/u/trace.txt";
    choices.storeUri = "postgresql://stock@db/kesta";
    {
        ui::AppSettings settings(file);
        ASSERT_TRUE(ui::writePortChoices(settings, choices));
    }
    ui::AppSettings again(file);
    EXPECT_EQ(ui::readPortChoices(again), choices);
    // A choice taken back leaves no key behind.
    choices.devices[0].clear();
    ASSERT_TRUE(ui::writePortChoices(again, choices));
    EXPECT_FALSE(again.store().contains("ports/COM1"));
    EXPECT_EQ(again.store().value("ports/COM6").toString(), "/dev/ttyACM0");
    EXPECT_EQ(again.store().value("store/uri").toString(), "postgresql://stock@db/kesta");
}

}  // namespace
}  // namespace kesta::test
