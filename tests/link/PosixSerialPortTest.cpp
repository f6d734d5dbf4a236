// PosixSerialPort over a real pseudo-terminal: the test holds the master side, the port
// opens the slave as it would open a serial device.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/DownloadProtocol.h"
#include "link/PortLock.h"
#include "link/PortMessages.h"
#include "link/PosixSerialPort.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// Runs the serial port against the slave side of a pseudo-terminal while the test plays the device
// on the master side, so real system calls are exercised without hardware. Reads on either side
// are bounded by a timeout, so lost bytes show up as a failed comparison and not as a hang. The
// lock tests point the lock folder at a temporary one through the environment before opening a
// port, and use a forked sleep process as a holder with a real PID. The last test puts a thread on
// the master side and runs a whole lookup download through it.
class Pty {
public:
    // The slave can be opened only after grantpt and unlockpt. If a step fails, slave stays empty,
    // which a test can check before it goes on.
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
        // ptsname returns a static buffer that a later call may overwrite, so the name is copied
        // at once.
        slave = ::ptsname(master);
    }
    ~Pty() { closeMaster(); }
    void closeMaster() {
        if (master >= 0) ::close(master);
        // With -1 stored, the destructor does not close the number a second time, when it might
        // already belong to another file.
        master = -1;
    }
    // Reads from the master until `n` bytes came or 5 s passed.
    Bytes readMaster(std::size_t n) {
        Bytes got;
        while (got.size() < n) {
            pollfd p{master, POLLIN, 0};
            // The 5 s start anew for each chunk; on a timeout the caller gets the bytes that came
            // so far.
            if (::poll(&p, 1, 5000) <= 0) break;
            std::uint8_t buf[512];
            // Never asking for more than is still missing leaves surplus bytes in the terminal for
            // the next call.
            ssize_t r = ::read(master, buf, std::min(sizeof buf, n - got.size()));
            if (r <= 0) break;
            got.insert(got.end(), buf, buf + r);
        }
        return got;
    }

    int master = -1;
    std::string slave;
};

// Gives a record that apply accepts, from which a test can change a single field.
link::PortState line115200() {
    link::PortState s;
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
        // The wait comes only after an empty read, so bytes already there are taken without delay.
        // A timeout and a vanished port both end the loop with a short result.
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
    ASSERT_TRUE(port.apply(s));
    link::setTransferTimeouts(port);

    Bytes all(256);
    // The full range includes bytes a terminal in its default mode would translate or act on, such
    // as CR, LF, Ctrl-C (0x03) and XOFF (0x13).
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    // This write must follow apply: bytes arriving under the default line settings could be echoed
    // or changed before the port reads them.
    ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
    EXPECT_EQ(readPort(port, 256), all);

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
    // Waits for the bytes to arrive first; otherwise the discard could run too early and the read
    // below would find them.
    ASSERT_EQ(port.waitReadable(5000), link::WaitResult::Readable);
    port.discardInput();
    EXPECT_EQ(port.read(&b, 1).count, 0u);
}

TEST(PosixSerialPort, RefusesASpeedItCannotSet) {
    Pty pty;
    link::PosixSerialPort port;
    ASSERT_TRUE(port.open(pty.slave).ok());
    link::PortState s = line115200();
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
    EXPECT_FALSE(second.isOpen());
    first.close();
    // The same object is used again, so a refused open must leave it fit for another try.
    EXPECT_TRUE(second.open(pty.slave).ok());
}

// The lock folder of one test: the UUCP lock files go there while it runs.
struct LockFolder {
    // The member dir is built before this body runs, so the folder exists when its path is
    // published. Declare a LockFolder before the port: locals go in reverse order, and the port
    // can then remove its lock while the folder is still there.
    LockFolder() { ::setenv("KESTA_LOCK_DIR", dir.path().c_str(), 1); }
    ~LockFolder() { ::unsetenv("KESTA_LOCK_DIR"); }
    std::string fileFor(const Pty& pty) const {
        // Cuts off "/dev/" and replaces the slash at index 3: "/dev/pts/7" becomes "pts/7", then
        // "pts_7", and the file is "LCK..pts_7".
        return dir.file("LCK.." + pty.slave.substr(5).replace(3, 1, "_"));
    }
    TempDir dir;
};

// A file that is missing gives an empty string, so comparisons with it fail without a special
// case.
std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A process that lives until the test ends, or one that has ended (its PID free).
pid_t startSleeper(bool reaped) {
    // The child only calls execl, and _exit if that fails, so it never runs the test program's own
    // exit handlers or flushes its buffers twice.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The waitpid matters as much as the kill: until it is reaped, a dead child keeps its PID and
    // still looks present.
    if (reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return pid;
    }
    // Named "sleep" once it runs the program.
    for (int i = 0; i < 500 && textOf("/proc/" + std::to_string(pid) + "/comm") != "sleep\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Reached after 500 rounds of 2 ms even if the name never changed, so the wait is about a
    // second. The caller must kill and reap this process.
    return pid;
}

TEST(PosixSerialPort, TheLockFileNamesThisProcessWhileThePortIsOpen) {
    LockFolder locks;
    Pty pty;
    // The expected names below cut off these nine characters, so another naming scheme must stop
    // the test here.
    ASSERT_EQ(pty.slave.substr(0, 9), "/dev/pts/");
    EXPECT_EQ(link::PortLock::fileNameFor(pty.slave), "LCK..pts_" + pty.slave.substr(9));
    EXPECT_EQ(link::PortLock::fileNameFor("/dev/ttyUSB0"), "LCK..ttyUSB0");
    // A link is followed to the device, so every name of it shares one lock.
    const std::string byPath = locks.dir.file("by-path-port0");
    std::filesystem::create_symlink(pty.slave, byPath);
    EXPECT_EQ(link::PortLock::fileNameFor(byPath), link::PortLock::fileNameFor(pty.slave));
    {
        link::PosixSerialPort port;
        // Opened through the link, yet the lock must appear under the name of the device itself.
        ASSERT_TRUE(port.open(byPath).ok());
        char pid[16];
        // The PID is right-aligned to ten characters and followed by a newline: 1234 gives six
        // spaces, the four digits and the newline, 11 bytes in all.
        std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        EXPECT_EQ(textOf(locks.fileFor(pty)), pid);
        struct stat st {};
        ASSERT_EQ(::stat(locks.fileFor(pty).c_str(), &st), 0);
        // The mask leaves only the permission bits. Everyone may read the lock, so other users'
        // programs can see the PID, but only its owner may write it.
        EXPECT_EQ(st.st_mode & 0777, 0644u);
        // TIOCEXCL is on: an ordinary user's open fails (root's passes and sees the flag).
        const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (other >= 0) {
            int exclusive = 0;
            EXPECT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
            EXPECT_EQ(exclusive, 1);
            ::close(other);
        } else {
            EXPECT_EQ(errno, EBUSY);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(locks.fileFor(pty))) << "the lock goes with the port";
}

TEST(PosixSerialPort, ALiveLockRefusesThePortAndAStaleOneIsRemoved) {
    LockFolder locks;
    Pty pty;
    struct Case {
        const char* name;
        // Tells whether the lock must be honoured, not whether the process runs: in the third case
        // the process is alive but counts as a stranger.
        bool holderAlive;
        bool oldLock;  // made a minute ago: its holder would have the device open by now
    };
    for (const Case c :
         {Case{"a live holder", true, false}, Case{"a holder that is gone", false, false},
          Case{"a live process that got the PID again", false, true}}) {
        SCOPED_TRACE(c.name);
        // Only the second case asks for a reaped process. The first and third get a running one,
        // and differ only in the age of the lock file.
        const pid_t holder = startSleeper(!c.holderAlive && !c.oldLock);
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(holder));
        // The temporary stream closes at the end of this statement, so no later flush can renew
        // the file time set below.
        std::ofstream(locks.fileFor(pty)) << text;
        if (c.oldLock) {
            const timeval minuteAgo[2] = {{std::time(nullptr) - 60, 0},
                                          {std::time(nullptr) - 60, 0}};
            ASSERT_EQ(::utimes(locks.fileFor(pty).c_str(), minuteAgo), 0);
        }
        link::PosixSerialPort port;
        const Status opened = port.open(pty.slave);
        if (c.holderAlive) {
            EXPECT_EQ(opened.kind<link::OpenFailure>(), link::OpenFailure::InUse);
            EXPECT_EQ(opened.reason(), "in use by process " + std::to_string(holder) + " (sleep)");
            EXPECT_FALSE(port.isOpen());
            EXPECT_EQ(textOf(locks.fileFor(pty)), text) << "another's lock is left as it was";
            const link::TransferTarget target{pty.slave, 0, false, "COM1"};
            EXPECT_EQ(
                link::withPortLine(
                    link::portOpenMessage("Fail to open COM port", pty.slave, opened), target),
                "Fail to open COM port\nCOM1 (" + pty.slave + ") is in use by process " +
                    std::to_string(holder) + " (sleep); close that program, then try again.");
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        } else {
            ASSERT_TRUE(opened.ok()) << opened.reason();
            char mine[16];
            std::snprintf(mine, sizeof mine, "%10d\n", static_cast<int>(::getpid()));
            // The stale file is not just removed: the new lock carries this process's PID.
            EXPECT_EQ(textOf(locks.fileFor(pty)), mine);
            // Only the third case still has a process to end; the second was reaped in
            // startSleeper, and its PID may by now belong to something else.
            if (c.oldLock) {
                ::kill(holder, SIGKILL);
                ::waitpid(holder, nullptr, 0);
            }
        }
    }
}

TEST(PosixSerialPort, ALockFolderThatCannotBeWrittenIsPassedOver) {
    Pty pty;
    const TempDir dir;
    ::setenv("KESTA_LOCK_DIR", dir.file("missing").c_str(), 1);
    link::PosixSerialPort port;
    // The folder was never created, so no lock file can be written, and the port must open all the
    // same.
    EXPECT_TRUE(port.open(pty.slave).ok());
    ::unsetenv("KESTA_LOCK_DIR");
}

// As an ordinary user (scripts/test-unprivileged.sh runs it as nobody): while the port is
// open, neither a second port of ours nor a program that knows no lock at all opens it.
TEST(PosixSerialPort, UnprivilegedSecondOpenerIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "TIOCEXCL does not bind root";
    LockFolder locks;
    Pty pty;
    link::PosixSerialPort port, second;
    ASSERT_TRUE(port.open(pty.slave).ok());
    const Status again = second.open(pty.slave);
    EXPECT_EQ(again.kind<link::OpenFailure>(), link::OpenFailure::InUse) << again.reason();
    const int other = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_LT(other, 0) << "a program without flock opened the port";
    EXPECT_EQ(errno, EBUSY);
    if (other >= 0) ::close(other);
    port.close();
    // The master is still open, so the same pseudo-terminal outlives the close, and an exclusive
    // flag left on it would refuse this open.
    const int after = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(after, 0) << "the port is free again once closed";
    if (after >= 0) ::close(after);
}

TEST(PosixSerialPort, OpenFailuresSayWhy) {
    link::PosixSerialPort port;
    Status missing = port.open("/dev/kesta-no-such-port");
    EXPECT_EQ(missing.kind<link::OpenFailure>(), link::OpenFailure::NoSuchDevice);
    EXPECT_EQ(missing.reason(), "no such device");

    const TempDir dir;
    const std::string file = dir.file("not-a-tty");
    std::ofstream(file) << "x";
    // An ordinary file opens without error, so the refusal has to come from a check that it is a
    // terminal. The port must not stay open afterwards.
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
    EXPECT_TRUE(port.vanished());
    // Once the other side is gone, a write must report it in its result just as a read does.
    EXPECT_TRUE(port.write(Bytes{1, 2}).vanished);
}

TEST(PosixSerialPort, ALookupDownloadRunsOverAPseudoTerminal) {
    Pty pty;
    // The terminal: "ACK" for every CR-ended message, until "OVER".
    Bytes received;
    // Only this thread touches received until the join below, so the buffer needs no lock.
    std::thread terminal([&] {
        for (;;) {
            pollfd p{pty.master, POLLIN, 0};
            // Ten seconds of silence end the thread, so the join returns even if the download
            // stops halfway.
            if (::poll(&p, 1, 10000) <= 0) return;
            std::uint8_t buf[256];
            ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i) {
                received.push_back(buf[i]);
                // Bytes are checked one by one because a single read may bring several messages or
                // part of one; each CR draws its own answer.
                if (buf[i] == 0x0D) {
                    if (::write(pty.master, "ACK\r", 4) != 4) return;
                    // The length check keeps end() - 5 inside the buffer. "OVER" is answered
                    // before the thread returns, since the download waits for that answer too.
                    const std::size_t k = received.size();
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
    link::PortState state;
    ScriptedPrompter prompter;
    RecordingProgress progress;
    // The system clock is used because the bytes travel through a real device in real time.
    link::LinkContext ctx{port, state, link::systemClock(), prompter, progress};
    link::DownloadRequest r;
    r.kind = link::DownloadKind::LookupFile;
    r.target = {pty.slave, 0, false};
    r.lookupPath = file;
    // The result is kept and checked only after the join: leaving the test with the thread still
    // joinable would terminate the program.
    const bool ok = link::downloadToTerminal(ctx, r);
    terminal.join();

    EXPECT_TRUE(ok);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
    Bytes expected = bytes("DAVENT\r");
    for (std::string_view line : {"A1,Apples", "B2,Pears"}) {
        // The expected bytes come from the same framing function the link code offers, so this
        // test checks order and transport, not the frame format.
        auto framed = link::frameLookupLine(bytes(line));
        expected.insert(expected.end(), framed.begin(), framed.end());
    }
    const Bytes over = bytes("OVER\r");
    expected.insert(expected.end(), over.begin(), over.end());
    EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace kesta::test
