// Port opening, line settings, device names and the serial IR transceiver.

#include <gtest/gtest.h>

#include <cstdlib>

#include "link/SerialLink.h"
#include "tests/link/LinkRig.h"

namespace kesta::test {
namespace {

using link::IrVariant;

// The scripted port echoes the probe byte only at 57600, so the speeds before it in the probing
// order time out first. Target index 3 stands for 19200, which differs from the speed found and so
// shows the switch.
TEST(IrTransceiver, At57600AnswersTheFourthProbeAndIsSwitchedToTheTarget) {
    LinkRig rig;
    std::vector<std::uint32_t> probedAt;
    rig.port.onWrite = [&](const Bytes& w) {
        link::PortState line = rig.port.line();
        if (w == Bytes{0x0F}) {
            probedAt.push_back(line.baudRate);
            // A probe has to go out with RTS off and DTR on; the handler checks this at the moment
            // of each write, since the line is changed again afterwards.
            EXPECT_FALSE(line.rts);
            EXPECT_TRUE(line.dtr);
            if (line.baudRate == 57600) rig.port.arrive(Bytes{0x0F}, 5);
        }
    };
    ASSERT_TRUE(link::configureIrTransceiver(rig.port, rig.state, rig.clock, /*19200*/ 3));
    EXPECT_EQ(probedAt, (std::vector<std::uint32_t>{9600, 115200, 38400, 57600}));

    // The switch: 0x07, the speed code and "Q", all at the old speed with RTS off.
    const auto& w = rig.port.writes;
    // Four probes, writes 0 to 3, then the three single-byte writes of the switch, 4 to 6.
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[4], Bytes{0x07});
    EXPECT_EQ(w[5], Bytes{'3'});
    EXPECT_EQ(w[6], Bytes{'Q'});
    const auto& applied = rig.port.applied;
    // Stops the test here if fewer than two settings were applied, as size() - 2 would wrap around
    // below.
    ASSERT_GE(applied.size(), 2u);
    EXPECT_EQ(applied[applied.size() - 2].baudRate, 57600u);
    EXPECT_FALSE(applied[applied.size() - 2].rts);
    // RTS back on applies the target speed.
    EXPECT_EQ(applied.back().baudRate, 19200u);
    EXPECT_TRUE(applied.back().rts);
    EXPECT_TRUE(applied.back().dtr);

    // The record of the run must agree with the port after the switch, because later transfers
    // start from it.
    EXPECT_EQ(rig.state.baudRate, 19200u);
    EXPECT_EQ(rig.state.dataBits, 8);
    EXPECT_EQ(rig.state.parity, link::Parity::None);
    EXPECT_TRUE(rig.state.dtr && rig.state.rts);
    EXPECT_FALSE(rig.state.ctsOutFlow || rig.state.xonXoffOut || rig.state.xonXoffIn);
    // 0.1 s first, 0.4 s per failed probe, 0.3 s for the answered one (its echo is in
    // before the pause after the probe ends), 0.5 s for the switch.
    EXPECT_EQ(rig.clock.tickMs(), 100u + 3 * 400 + 300 + 500);
}

TEST(IrTransceiver, AWrongEchoFailsThatProbeAndTheNextSpeedIsTried) {
    LinkRig rig;
    std::vector<std::uint32_t> probedAt;
    rig.port.onWrite = [&](const Bytes& w) {
        // The bytes of the switch pass through this handler too; only probes are recorded and
        // answered.
        if (w != Bytes{0x0F}) return;
        std::uint32_t baud = rig.port.line().baudRate;
        probedAt.push_back(baud);
        // An answer in time is not enough: 0x7E is not the byte sent, so 9600 counts as failed and
        // 115200 is tried.
        if (baud == 9600) rig.port.arrive(Bytes{0x7E}, 5);
        if (baud == 115200) rig.port.arrive(Bytes{0x0F}, 5);
    };
    ASSERT_TRUE(link::configureIrTransceiver(rig.port, rig.state, rig.clock, 0));
    EXPECT_EQ(probedAt, (std::vector<std::uint32_t>{9600, 115200}));
    // Two probes are writes 0 and 1 and 0x07 is write 2, so the speed code is write 3; target
    // index 0 gives '6'.
    EXPECT_EQ(rig.port.writes[3], Bytes{'6'});
}

TEST(IrTransceiver, NoTransceiverFailsAfterAllFiveProbesInAboutTwoSeconds) {
    LinkRig rig;
    EXPECT_FALSE(link::configureIrTransceiver(rig.port, rig.state, rig.clock, 0));
    // Five writes are the probes alone: with no speed found, nothing of the switch is sent.
    EXPECT_EQ(rig.port.writes.size(), 5u);
    EXPECT_EQ(rig.clock.tickMs(), 100u + 5 * 400);
}

TEST(IrTransceiver, TheUtilityProbesInItsOwnOrderWithAllTimeoutsSet) {
    LinkRig rig;
    std::vector<std::uint32_t> probedAt;
    // Starting values that differ from the expected ones in every field, so that each change
    // shows.
    rig.port.setTimeouts({false, 7, 70});
    rig.port.onWrite = [&](const Bytes& w) {
        if (w == Bytes{0x0F}) probedAt.push_back(rig.port.line().baudRate);
    };
    EXPECT_FALSE(
        link::configureIrTransceiver(rig.port, rig.state, rig.clock, 0, IrVariant::Utility));
    EXPECT_EQ(probedAt, (std::vector<std::uint32_t>{9600, 38400, 115200, 57600, 19200}));
    EXPECT_EQ(rig.port.timeouts(), (link::PortTimeouts{true, 5, 50}));

    // The generator makes reads return at once and leaves the write timeouts alone.
    LinkRig gen;
    gen.port.setTimeouts({false, 7, 70});
    link::configureIrTransceiver(gen.port, gen.state, gen.clock, 0, IrVariant::Generator);
    EXPECT_EQ(gen.port.timeouts(), (link::PortTimeouts{true, 7, 70}));
}

TEST(IrTransceiver, AVanishedPortEndsTheProbingAtOnce) {
    LinkRig rig;
    rig.port.vanishAfter(150);
    EXPECT_FALSE(link::configureIrTransceiver(rig.port, rig.state, rig.clock, 0));
    // Five unanswered probes would take 2100 ms, so a time under 1000 shows that the remaining
    // speeds are not tried.
    EXPECT_LT(rig.clock.tickMs(), 1000u);
}

TEST(IrTransceiver, SpeedCodes) {
    // The code falls by one as the speed index rises, from '6' for index 0 to '2' for index 4.
    EXPECT_EQ(link::irSpeedCode(0), '6');
    EXPECT_EQ(link::irSpeedCode(1), '5');
    EXPECT_EQ(link::irSpeedCode(2), '4');
    EXPECT_EQ(link::irSpeedCode(3), '3');
    EXPECT_EQ(link::irSpeedCode(4), '2');
}

TEST(SerialLink, LineSettingsKeepTheControlLinesOfTheRun) {
    LinkRig rig;
    // A direct transfer first in a run sends with DTR and RTS off.
    ASSERT_TRUE(link::applyLineSettings(rig.port, rig.state, 4));
    // The expected state names no dtr or rts, so both have the default values of PortState.
    EXPECT_EQ(rig.port.line(),
              (link::PortState{
                  .baudRate = 9600, .dataBits = 8, .parity = link::Parity::None, .stopBits = 1}));
    // After an IR transfer the record keeps DTR and RTS on for the next direct one.
    rig.port.onWrite = [&](const Bytes& w) {
        // Echoes at whatever speed is set, so the first probe already succeeds.
        if (w == Bytes{0x0F}) rig.port.arrive(Bytes{0x0F}, 1);
    };
    ASSERT_TRUE(link::configureIrTransceiver(rig.port, rig.state, rig.clock, 0));
    // The same rig.state goes into both calls; it is what carries DTR and RTS over from the IR
    // setup.
    ASSERT_TRUE(link::applyLineSettings(rig.port, rig.state, 1));
    EXPECT_EQ(rig.port.line().baudRate, 57600u);
    EXPECT_TRUE(rig.port.line().dtr);
    EXPECT_TRUE(rig.port.line().rts);

    rig.port.refuseSettings = true;
    EXPECT_FALSE(link::applyLineSettings(rig.port, rig.state, 0));
}

TEST(SerialLink, OpenAsksTheQueueSizesOfTheTransfer) {
    LinkRig rig;
    ASSERT_TRUE(link::openSerialLink(rig.port, "/dev/x", link::TransferKind::Download).ok());
    EXPECT_EQ(rig.port.receiveQueue, 256u);
    EXPECT_EQ(rig.port.transmitQueue, 1200u);
    // Opening the same port again for the other kind replaces the 1200 recorded before, so the
    // transmit size depends on the kind of transfer.
    ASSERT_TRUE(link::openSerialLink(rig.port, "/dev/x", link::TransferKind::Receive).ok());
    EXPECT_EQ(rig.port.transmitQueue, 256u);
    link::setTransferTimeouts(rig.port);
    EXPECT_EQ(rig.port.timeouts(), (link::PortTimeouts{true, 5, 50}));
}

TEST(SerialLink, PortOpenMessageAddsTheDeviceAndTheReason) {
    const Status busy = Status::failure(link::OpenFailure::InUse, "in use by another program");
    EXPECT_EQ(link::portOpenMessage("Can't open the COM port!", "/dev/ttyUSB0", busy),
              "Can't open the COM port!\n/dev/ttyUSB0: in use by another program");
}

TEST(SerialLink, DeviceNames) {
    ::unsetenv("KESTA_COM3");
    // The index counts from 0 while COM names count from 1: index 2 is COM3 and, with no override,
    // /dev/ttyS2.
    EXPECT_EQ(link::comDevicePath(0), "/dev/ttyS0");
    EXPECT_EQ(link::comDevicePath(2), "/dev/ttyS2");
    ::setenv("KESTA_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(link::comDevicePath(2), "/dev/ttyUSB0");
    // The name is matched without regard to case and goes through the same environment lookup as
    // the index.
    EXPECT_EQ(link::devicePathForPortArgument("com3"), "/dev/ttyUSB0");
    ::setenv("KESTA_COM3", "", 1);
    // A variable that is set but empty counts as not set.
    EXPECT_EQ(link::comDevicePath(2), "/dev/ttyS2");
    ::unsetenv("KESTA_COM3");
    EXPECT_EQ(link::devicePathForPortArgument("COM6"), "/dev/ttyS5");
    // COM6 is the last name translated; COM7 comes back unchanged, just as a device path does.
    EXPECT_EQ(link::devicePathForPortArgument("COM7"), "COM7");
    EXPECT_EQ(link::devicePathForPortArgument("/dev/pts/4"), "/dev/pts/4");
    EXPECT_EQ(link::transferTargetFor({1, 3}, true).device, "/dev/ttyS1");
    // In index order: the position in this array is the speed index, checked in both directions
    // below.
    const std::uint32_t rates[] = {115200, 57600, 38400, 19200, 9600};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(link::baudRateForSpeedIndex(i), rates[i]) << i;
        EXPECT_EQ(link::speedIndexForBaudRate(rates[i]), i) << i;
    }
    // Just outside the range 0 to 4 on either side; a rate of 0 means there is no such index, as
    // -1 means there is no such rate.
    EXPECT_EQ(link::baudRateForSpeedIndex(-1), 0u);
    EXPECT_EQ(link::baudRateForSpeedIndex(5), 0u);
    EXPECT_EQ(link::speedIndexForBaudRate(4800), -1);
}

}  // namespace
}  // namespace kesta::test
