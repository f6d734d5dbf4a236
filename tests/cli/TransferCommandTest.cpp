// kesta-cli download, lookup and receive run as a script would run them: exit statuses,
// messages on stderr, --port with COMn and devices, and --retries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status = -1;
    std::string err;
};

// Starts kesta-cli with an argument vector, stdin from /dev/null; -1 when it did not end
// within a generous bound.
CliRun runCli(std::vector<std::string> args) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    auto run = kesta::test::runProgram(args);
    return {run.status, run.err};
}

class TransferCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        lookup = (dir / "LOOKUP.TXT").string();
        std::ofstream(lookup, std::ios::binary) << "A1,Apples\r\nB2,Pears\r\n";
    }
    kesta::test::TempDir tempDir;
    fs::path dir{tempDir.path()};
    std::string lookup;
};

TEST_F(TransferCommandTest, BadUsageIsStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"lookup"},
        {"lookup", lookup, "--speed", "1200"},
        {"lookup", lookup, "--port"},
        {"lookup", lookup, "--bogus"},
        {"download", "A.ATX", "B.ATX"},
        {"receive", "OUT.TXT", "--retries", "2"},
        {"download", "A.ATX", "--retries", "x"},
    };
    for (const auto& args : cases) {
        CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage: kesta-cli " + args[0]), std::string::npos) << r.err;
    }
}

TEST_F(TransferCommandTest, APortThatCannotBeOpenedIsStatus1WithTheDeviceAndReason) {
    ::setenv("KESTA_COM2", "/dev/kesta-no-such-port", 1);
    CliRun r = runCli({"lookup", lookup, "--port", "COM2"});
    EXPECT_EQ(r.status, 1);
    // The port line names the COM name, the device, the reason and what to check.
    const std::string portLine =
        "COM2 (/dev/kesta-no-such-port) cannot be opened: no such device; is the adapter "
        "plugged in? Its device is chosen in the COM port settings.\n";
    EXPECT_NE(r.err.find("Can't open the COM port!\n" + portLine), std::string::npos) << r.err;

    const std::string out = (dir / "OUT.TXT").string();
    std::ofstream(out) << "kept\r\n";
    r = runCli({"receive", out, "--port", "com2"});
    ::unsetenv("KESTA_COM2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fail to open COM port\n" + portLine), std::string::npos) << r.err;
    std::ifstream in(out);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "kept\r\n");

    r = runCli({"download", (dir / "NONE.ATX").string()});
    EXPECT_EQ(r.status, 1);
}

// A terminal on the master side of a pseudo-terminal: "NAK" to the first `naks` lines
// after the command word, "ACK" to everything else, until "OVER" or 20 s of silence.
class LookupTerminal {
public:
    explicit LookupTerminal(int naks) : naks_(naks) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        slave = ::ptsname(master_);
        thread_ = std::thread([this] { serve(); });
    }
    ~LookupTerminal() {
        thread_.join();
        ::close(master_);
    }
    std::string slave;

private:
    void serve() {
        std::string line;
        int messages = 0;
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) return;
            char buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\r') {
                    line += buf[i];
                    continue;
                }
                const bool nak = messages++ > 0 && naks_ > 0 && naks_-- > 0;
                if (::write(master_, nak ? "NAK\r" : "ACK\r", 4) != 4) return;
                if (line == "OVER") return;
                line.clear();
            }
        }
    }
    int naks_;
    int master_ = -1;
    std::thread thread_;
};

TEST_F(TransferCommandTest, RetriesAnswerTheRetryQuestionYes) {
    // kesta-cli lets each "NAK" settle for 50 ms: 5 ms on the fast clock of the test aid
    // KESTA_TIME_SCALE (link/TimeScale.h).
    ::setenv("KESTA_TIME_SCALE", "10", 1);
    {
        LookupTerminal terminal(4);  // the first line fails its four sends
        CliRun r = runCli({"lookup", lookup, "--port", terminal.slave, "--retries", "1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("Error on downloading!\n" + terminal.slave +
                             ": the terminal stopped answering or its answers came damaged; "
                             "check the cable and download again.\n"
                             "Failed to download, would you like to retry?\n-> Yes\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Downloaded completely!\n"), std::string::npos);
    }
    {
        LookupTerminal terminal(4);
        CliRun r = runCli({"lookup", lookup, "--port", terminal.slave});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("would you like to retry?\n-> No\n"), std::string::npos) << r.err;
        // The terminal's read fails as soon as kesta-cli has closed the port.
    }
    ::unsetenv("KESTA_TIME_SCALE");
}

}  // namespace
