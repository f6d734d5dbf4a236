// kesta-cli download, lookup and receive run as a script would run them: exit statuses,
// messages on stderr, --port with COMn and devices, and --retries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs the built kesta-cli as a child process and judges it by its exit status and its messages.
// runCli spawns it and waits; the fixture gives a test its own folder with a two-line lookup file;
// LookupTerminal answers on a pseudo-terminal from a thread of its own, since runCli blocks until
// the child has ended. The child gets this process's environment through environ, which is how a
// KESTA_COM2 set by a test reaches it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// status stays -1 when the spawn fails, the time runs out or a signal ends the child; a real exit
// status is 0 to 255, so the two can't be confused.
struct CliRun {
    int status = -1;
    std::string err;
};

// Starts kesta-cli with an argument vector, stdin from /dev/null, stderr to a file; -1
// when it did not end within a generous bound.
CliRun runCli(std::vector<std::string> args, const fs::path& dir) {
    args.insert(args.begin(), KESTA_CLI_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errPath = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC empties the file, so a second run in the same folder doesn't show the first one's
    // messages.
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    CliRun run;
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, KESTA_CLI_PATH, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (spawned != 0) return run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // A child past the bound is killed and then waited for once more, so it doesn't stay
        // behind as a zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    std::ifstream in(errPath);
    std::stringstream s;
    s << in.rdbuf();
    run.err = s.str();
    return run;
}

class TransferCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name in the path keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() /
              ("kesta-cli-transfer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        lookup = (dir / "LOOKUP.TXT").string();
        std::ofstream(lookup, std::ios::binary) << "A1,Apples\r\nB2,Pears\r\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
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
    // The usage shown must be that of the subcommand given, not a general one.
    for (const auto& args : cases) {
        CliRun r = runCli(args, dir);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage: kesta-cli " + args[0]), std::string::npos) << r.err;
    }
}

TEST_F(TransferCommandTest, APortThatCannotBeOpenedIsStatus1WithTheDeviceAndReason) {
    ::setenv("KESTA_COM2", "/dev/kesta-no-such-port", 1);
    CliRun r = runCli({"lookup", lookup, "--port", "COM2"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can't open the COM port!\n/dev/kesta-no-such-port: no such device\n"),
              std::string::npos)
        << r.err;

    const std::string out = (dir / "OUT.TXT").string();
    // A receive that can't open its port must leave an existing output file as it was.
    std::ofstream(out) << "kept\r\n";
    // The port name works in either case: com2 finds KESTA_COM2 as COM2 did.
    r = runCli({"receive", out, "--port", "com2"}, dir);
    ::unsetenv("KESTA_COM2");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fail to open COM port\n/dev/kesta-no-such-port: no such device\n"),
              std::string::npos)
        << r.err;
    std::ifstream in(out);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "kept\r\n");

    r = runCli({"download", (dir / "NONE.ATX").string()}, dir);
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
        // Started last, when master_ is set, since serve() uses it at once.
        thread_ = std::thread([this] { serve(); });
    }
    ~LookupTerminal() {
        // serve() has to return before the descriptor it reads is closed; with a silent other end
        // that can take the full 20 s.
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
                // A read may bring part of a line or several, so line is kept across reads and an
                // answer goes out at each CR.
                if (buf[i] != '\r') {
                    line += buf[i];
                    continue;
                }
                // Counting from 0, message 0 is the command word and gets its ACK. naks_ drops
                // only when a NAK is sent: with 4, messages 1 to 4 get NAK and message 5 gets ACK.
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
    {
        LookupTerminal terminal(4);  // the first line fails its four sends
        // The first attempt uses up the four NAKs, so the one retry allowed here meets nothing but
        // ACKs.
        CliRun r = runCli({"lookup", lookup, "--port", terminal.slave, "--retries", "1"}, dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("Error on downloading!\n"
                             "Failed to download, would you like to retry?\n-> Yes\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Downloaded completely!\n"), std::string::npos);
    }
    {
        LookupTerminal terminal(4);
        // Without --retries the same question is answered No, and the run ends with status 1.
        CliRun r = runCli({"lookup", lookup, "--port", terminal.slave}, dir);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("would you like to retry?\n-> No\n"), std::string::npos) << r.err;
        // The terminal's read fails as soon as kesta-cli has closed the port.
    }
}

}  // namespace
