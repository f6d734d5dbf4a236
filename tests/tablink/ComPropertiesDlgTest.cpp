// The ComPropertiesDlg dialog under the offscreen platform: its texts, lists and check box,
// what OK and Cancel leave in the settings, and F1.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStringList>

#include "link/SerialPort.h"
#include "tablink/ComPropertiesDlg.h"
#include "tests/support/PressHelp.h"
#include "tests/support/TabChain.h"

namespace kesta::tablink {
namespace {

QStringList entries(const QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

// The buddy test keeps the labels that name a field and passes over other text in the dialog. The
// "&" of the mnemonic stays in, since text() returns the label as it was set.
QStringList labels(const QWidget& dialog) {
    QStringList out;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy()) out << label->text();
    return out;
}

TEST(ComPropertiesDlg, F1OpensTheGuideWhereItTellsOfSendingALookupFile) {
    TablinkSettings settings{};
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr, {});
    ui::HelpWindow* help = test::pressHelp(&dialog);
    // pressHelp() gives null when the window never became active or no help window opened, so this
    // must stop the test before the pointer is used.
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shownSection(), QStringLiteral("Sending a lookup file"));
    EXPECT_TRUE(help->isVisible());
}

TEST(ComPropertiesDlg, ShowsItsListsWithTheCurrentSettings) {
    // The two numbers are list positions counted from 0: port 3 is COM4, and speed 2 is the third
    // entry, 38400.
    TablinkSettings settings{{3, 2}, true};
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr, {});
    EXPECT_EQ(dialog.objectName(), "ComPropertiesDlg");
    EXPECT_EQ(dialog.windowTitle(), "Comm Properties (Download Lookup 1.1)");
    EXPECT_EQ(entries(dialog.portList()),
              (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}));
    EXPECT_EQ(entries(dialog.speedList()),
              (QStringList{"115200", "57600", "38400", "19200", "9600"}));
    EXPECT_EQ(labels(dialog), (QStringList{"&COM port :", "&Device :", "&Baud rate :"}));
    EXPECT_EQ(dialog.irCheck()->text(), " Via Serial IR Transceiver");
    EXPECT_EQ(dialog.portList()->currentText(), "COM4");
    EXPECT_EQ(dialog.speedList()->currentText(), "38400");
    EXPECT_TRUE(dialog.irCheck()->isChecked());
}

TEST(ComPropertiesDlg, OpensOnItsFirstFieldAndTabsInTheOrderShown) {
    TablinkSettings settings{{0, 0}, false};
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr, {});
    // Five presses of Tab give six names, because tabChain() also records the control that has the
    // focus before the first press.
    EXPECT_EQ(test::tabChain(dialog, 5).join(", ").toStdString(),
              "comPort, device, baudRate, viaIr, OK, Cancel");
}

TEST(ComPropertiesDlg, OkTakesTheListPositionsAndTheCheckBoxActsAtOnce) {
    TablinkSettings settings;
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr, {});
    dialog.portList()->setCurrentIndex(2);
    dialog.speedList()->setCurrentIndex(3);
    // One click from the default state turns the box on. The next two checks tell the two kinds of
    // control apart: the box has already written its setting, while the port list, moved to 2,
    // still leaves 0 there.
    dialog.irCheck()->click();
    EXPECT_TRUE(settings.viaIr);  // before OK
    EXPECT_EQ(settings.com.portIndex, 0);
    dialog.accept();
    EXPECT_EQ(settings, (TablinkSettings{{2, 3}, true}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ComPropertiesDlg, CancelKeepsTheLists) {
    // Both positions start at 1, so a kept value can be told from the default 0 as well as from
    // the 5 and 4 chosen below.
    TablinkSettings settings{{1, 1}, false};
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr, {});
    dialog.portList()->setCurrentIndex(5);
    dialog.speedList()->setCurrentIndex(4);
    dialog.reject();
    EXPECT_EQ(settings.com.portIndex, 1);
    EXPECT_EQ(settings.com.speedIndex, 1);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ComPropertiesDlg, ShowsTheDeviceOfTheChosenPortAndKeepsAChoiceOnOk) {
    TablinkSettings settings;
    link::ComDeviceChoices devices{};
    ComPropertiesDlg dialog(settings, devices, nullptr,
                            {{"/dev/serial/by-id/usb-FTDI-if00-port0", "/dev/ttyUSB0"}});
    // The port comes first, since the device list shows and changes the device of the port chosen
    // at that moment. Nothing is stored for port 4 yet, so its usual path is shown.
    dialog.portList()->setCurrentIndex(4);
    EXPECT_EQ(dialog.deviceList()->currentText().toStdString(), link::comDevicePath(4));
    // Entry 0 is the usual path, and entry 1 is the device handed to the constructor. OK stores
    // the first name of that pair, the by-id path, and not /dev/ttyUSB0.
    dialog.deviceList()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(devices[4], "/dev/serial/by-id/usb-FTDI-if00-port0");
    EXPECT_EQ(settings.com.portIndex, 4);
}

}  // namespace
}  // namespace kesta::tablink
