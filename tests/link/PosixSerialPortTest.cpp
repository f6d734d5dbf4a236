// PosixSerialPort over a real pseudo-terminal: the test holds the master side, the port
// opens the slave as it would open a serial device.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/DownloadProtocol.h"
#include "link/PosixSerialPort.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Holds the master descriptor and the path of the slave. The slave is not opened here, since that
// is the job of the port under test.
class Pty {
public:
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt. If a step fails, slave stays
        // empty, which a test can assert on.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        // ptsname returns a pointer to a static buffer that the next call may overwrite, so the
        // name is copied into the string at once.
        slave = ::ptsname(master);
    }
    ~Pty() { closeMaster(); }
    void closeMaster() {
        if (master >= 0) ::close(master);
        // Marks the descriptor as closed, so the destructor does not close the same number a
        // second time.
        master = -1;
    }
    // Reads from the master until `n` bytes came or 5 s passed.
    Bytes readMaster(std::size_t n) {
        Bytes got;
        while (got.size() < n) {
            pollfd p{master, POLLIN, 0};
            // The 5 s limit starts anew with each piece that arrives.
            if (::poll(&p, 1, 5000) <= 0) break;
            std::uint8_t buf[512];
            // Asks for no more than is still missing, so bytes beyond n stay in the terminal for a
            // later read.
            ssize_t r = ::read(master, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    int master = -1;
    std::string slave;
};

link::PortState line115200() {
    link::PortState s;
    // Speed index 0 stands for 115200 bit/s.
    link::writeLineSettings(s, 0);
    return s;
}

// Reads from the port until `n` bytes came or the port stopped answering for 5 s.
Bytes readPort(link::SerialPort& port, std::size_t n) {
    Bytes got;
    while (got.size() < n) {
        std::uint8_t buf[64];
        auto r = port.read(buf, std::min(sizeof buf, n - got.size()));
        got.insert(got.end(), buf, buf + r.count);
        // The port's read returns at once even when nothing is there, so the waiting is done here,
        // and only after an empty read. A timeout and a vanished port both end the loop, and the
        // caller gets what came so far.
        if (r.count == 0 && port.waitReadable(5000) != link::WaitResult::Readable) break;
    }
    return got;
}

TEST(PosixSerialPort, PassesEveryByteValueUnchangedBothWays) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    link::PosixSerialPort port;
    ASSERT_TRUE(port.open(pty.slave).ok());
    link::PortState s = line115200();
    s.dtr = s.rts = true;  // a pseudo-terminal has no modem lines: not an error
    // The settings must be in force before the first byte: a terminal in its default mode would
    // translate CR, act on control characters such as 0x03 and echo its input.
    ASSERT_TRUE(port.apply(s));
    link::setTransferTimeouts(port);

    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
    EXPECT_EQ(readPort(port, 256), all);

    // Nobody reads the master until the write has returned, so the 256 bytes have to fit into the
    // terminal's own buffer.
    auto w = port.write(all);
    EXPECT_EQ(w.count, 256u);
    EXPECT_FALSE(w.vanished);
    EXPECT_EQ(pty.readMaster(256), all);

    // Nothing waiting: a read returns at once with nothing, a wait times out.
    std::uint8_t b;
    EXPECT_EQ(port.read(&b, 1).count, 0u);
    EXPECT_EQ(port.waitReadable(1), link::WaitResult::TimedOut);

    // Discarding drops what has arrived.
    ASSERT_EQ(::write(pty.master, "junk", 4), 4);
    // Makes sure the junk has arrived. Otherwise the discard could run on an empty input and the
    // bytes would turn up afterwards.
    ASSERT_EQ(port.waitReadable(5000), link::WaitResult::Readable);
    port.discardInput();
    EXPECT_EQ(port.read(&b, 1).count, 0u);
}

TEST(PosixSerialPort, RefusesASpeedItCannotSet) {
    Pty pty;
    link::PosixSerialPort port;
    ASSERT_TRUE(port.open(pty.slave).ok());
    link::PortState s = line115200();
    // The other fields stay valid, so the refusal can come from the speed alone.
    s.baudRate = 12345;
    EXPECT_FALSE(port.apply(s));
    EXPECT_FALSE(port.apply(link::PortState{}));  // the record before any transfer set it
}

TEST(PosixSerialPort, ASecondOpenerFindsThePortInUse) {
    Pty pty;
    link::PosixSerialPort first, second;
    ASSERT_TRUE(first.open(pty.slave).ok());
    Status r = second.open(pty.slave);
    EXPECT_EQ(r.kind<link::OpenFailure>(), link::OpenFailure::InUse);
    EXPECT_NE(r.reason().find("in use"), std::string::npos);
    // A failed open leaves the object closed, so it can be used again for the next try below.
    EXPECT_FALSE(second.isOpen());
    first.close();
    // Closing the first port gives up its claim on the device.
    EXPECT_TRUE(second.open(pty.slave).ok());
}

TEST(PosixSerialPort, OpenFailuresSayWhy) {
    link::PosixSerialPort port;
    Status missing = port.open("/dev/kesta-no-such-port");
    EXPECT_EQ(missing.kind<link::OpenFailure>(), link::OpenFailure::NoSuchDevice);
    EXPECT_EQ(missing.reason(), "no such device");

    const TempDir dir;
    const std::string file = dir.file("not-a-tty");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the port opens it. An ordinary file can be opened like a device; it has to be refused
    // because it is no terminal.
    std::ofstream(file) << "x";
    Status plain = port.open(file);
    EXPECT_EQ(plain.kind<link::OpenFailure>(), link::OpenFailure::NotASerialPort);
    EXPECT_FALSE(port.isOpen());
}

TEST(PosixSerialPort, AClosedMasterIsAVanishedPortAtOnce) {
    Pty pty;
    link::PosixSerialPort port;
    ASSERT_TRUE(port.open(pty.slave).ok());
    ASSERT_TRUE(port.apply(line115200()));
    pty.closeMaster();
    // Without the hang-up being seen this would time out after 5 s.
    EXPECT_EQ(port.waitReadable(5000), link::WaitResult::Vanished);
    std::uint8_t b;
    EXPECT_TRUE(port.read(&b, 1).vanished);
    // The port remembers the loss after the failed read, and a later write reports it too.
    EXPECT_TRUE(port.vanished());
    EXPECT_TRUE(port.write(Bytes{1, 2}).vanished);
}

TEST(PosixSerialPort, ALookupDownloadRunsOverAPseudoTerminal) {
    Pty pty;
    // The terminal: "ACK" for every CR-ended message, until "OVER".
    Bytes received;
    // The thread fills received without a lock; this works because the test does not look at it
    // before the join.
    std::thread terminal([&] {
        for (;;) {
            pollfd p{pty.master, POLLIN, 0};
            // The time limit ends the thread when the download stalls, so the join below cannot
            // hang forever.
            if (::poll(&p, 1, 10000) <= 0) return;
            std::uint8_t buf[256];
            ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i) {
                received.push_back(buf[i]);
                if (buf[i] == 0x0D) {
                    // The answer goes out before the check for the end, so "OVER" is acknowledged
                    // like the messages before it.
                    if (::write(pty.master, "ACK\r", 4) != 4) return;
                    const std::size_t k = received.size();
                    // The length is checked first, because stepping back 5 bytes from the end
                    // needs at least 5 bytes.
                    if (k >= 5 && Bytes(received.end() - 5, received.end()) == bytes("OVER\r"))
                        return;
                }
            }
        }
    });
    const TempDir dir;
    const std::string file = dir.file("LOOKUP.TXT");
    std::ofstream(file, std::ios::binary) << "A1,Apples\r\nB2,Pears\r\n";

    link::PosixSerialPort port;
    // Still the empty record that apply refuses, so the download has to fill in the line settings
    // itself.
    link::PortState state;
    ScriptedPrompter prompter;
    RecordingProgress progress;
    link::LinkContext ctx{port, state, link::systemClock(), prompter, progress};
    link::DownloadRequest r;
    r.kind = link::DownloadKind::LookupFile;
    r.target = {pty.slave, 0, false};
    r.lookupPath = file;
    const bool ok = link::downloadToTerminal(ctx, r);
    // Joining comes before the checks: it makes received safe to read, and a thread destroyed
    // while joinable would end the program.
    terminal.join();

    EXPECT_TRUE(ok);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    Bytes expected = bytes("DAVENT\r");
    for (std::string_view line : {"A1,Apples", "B2,Pears"}) {
        // The expected bytes come from the program's own framing function, so this checks order
        // and completeness. The framing itself is compared with literal bytes in the port fleet
        // test.
        auto framed = link::frameLookupLine(bytes(line));
        expected.insert(expected.end(), framed.begin(), framed.end());
    }
    const Bytes over = bytes("OVER\r");
    expected.insert(expected.end(), over.begin(), over.end());
    EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace kesta::test
