// The built tablink against the built t20-peer over a pseudo-terminal, run as a calling
// program runs it: command-line mode, no display, messages on stderr, the exit status read.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

constexpr int kWaitMs = 60000;

class TablinkE2e : public ::testing::Test {
protected:
    // Starts the peer in `role` and returns the pseudo-terminal it printed.
    std::string startPeer(std::vector<std::string> args) {
        args.insert(args.begin(), KESTA_T20_PEER);
        args.insert(args.end(), {"--timeout-ms", "20000"});
        peer = std::make_unique<ChildProcess>(
            ChildSetup{args, {}, "/dev/null", "", dir.file("peer.err")});
        if (!peer->running()) return {};
        return peer->readLine(10000).value_or("");
    }

    // Runs tablink with `arguments`, COM1 pointed at `device` and no display of any kind;
    // its exit status, or -1 when it did not end in time.
    int runTablink(const std::vector<std::string>& arguments, const std::string& device) {
        std::vector<std::string> argv{KESTA_TABLINK};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess tablink(ChildSetup{argv,
                                        {{"KESTA_COM1", device},
                                         {"DISPLAY", ""},
                                         {"WAYLAND_DISPLAY", ""},
                                         {"QT_QPA_PLATFORM", ""},
                                         {"XDG_CONFIG_HOME", dir.file("config")}},
                                        "/dev/null",
                                        dir.file("tablink.out"),
                                        dir.file("tablink.err")});
        EXPECT_TRUE(tablink.running()) << tablink.error();
        return tablink.wait(kWaitMs).value_or(-1);
    }

    std::string err() const { return readFileBytes(dir.file("tablink.err")).value_or(""); }
    std::string peerErr() const { return readFileBytes(dir.file("peer.err")).value_or(""); }

    TempDir dir;
    std::unique_ptr<ChildProcess> peer;
};

TEST_F(TablinkE2e, ACommandLineRunSendsTheFileAndEndsWithZero) {
    writeFileBytes(dir.file("lookup.txt"), "A001,Apple\r\nB002,Banana\r\nC003,Cherry");
    const std::string device = startPeer({"receive-lookup", "--out", dir.file("got.txt")});
    ASSERT_FALSE(device.empty()) << peerErr();
    EXPECT_EQ(runTablink({dir.file("lookup.txt") + ",1,1,0"}, device), 0) << err();
    EXPECT_EQ(peer->wait(kWaitMs), 0) << peerErr();
    EXPECT_EQ(readFileBytes(dir.file("got.txt")), "A001,Apple\r\nB002,Banana\r\nC003,Cherry\r\n");
    EXPECT_NE(err().find("Downloaded completely!"), std::string::npos) << err();
    // Command-line mode keeps no folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("config/tablink.ini")));
}

// A file saved on Linux: each LF ends a line, as CR LF does; an empty line stays one.
TEST_F(TablinkE2e, AFileWithLinuxLineEndsSendsItsLines) {
    writeFileBytes(dir.file("lookup.txt"), "A001,Apple\nB002,Banana\n\nC003,Cherry\n");
    const std::string device = startPeer({"receive-lookup", "--out", dir.file("got.txt")});
    ASSERT_FALSE(device.empty()) << peerErr();
    EXPECT_EQ(runTablink({dir.file("lookup.txt") + ",1,1,0"}, device), 0) << err();
    EXPECT_EQ(peer->wait(kWaitMs), 0) << peerErr();
    EXPECT_EQ(readFileBytes(dir.file("got.txt")),
              "A001,Apple\r\nB002,Banana\r\n\r\nC003,Cherry\r\n");
    EXPECT_NE(peerErr().find("4 lines"), std::string::npos) << peerErr();
}

TEST_F(TablinkE2e, AFailedRunEndsWithOne) {
    writeFileBytes(dir.file("lookup.txt"), "A001\r\nB002\r\n");
    const std::string device =
        startPeer({"receive-lookup", "--out", dir.file("got.txt"), "--full-at", "1"});
    ASSERT_FALSE(device.empty()) << peerErr();
    EXPECT_EQ(runTablink({dir.file("lookup.txt")}, device), 1) << err();
    const std::string text = err();
    EXPECT_NE(text.find("Error on downloading!"), std::string::npos) << text;
    // With no terminal on standard input the retry question is answered "No".
    EXPECT_NE(text.find("Failed to download, would you like to retry?\n-> No"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Downloaded completely!"), std::string::npos) << text;
    EXPECT_EQ(peer->wait(kWaitMs), 1) << peerErr();
    EXPECT_NE(peerErr().find("4 \"FULL\" answers"), std::string::npos) << peerErr();
}

TEST_F(TablinkE2e, APortThatCannotBeOpenedEndsWithOne) {
    writeFileBytes(dir.file("lookup.txt"), "A001\r\n");
    EXPECT_EQ(runTablink({dir.file("lookup.txt")}, dir.file("no-such-tty")), 1);
    EXPECT_NE(err().find("Can't open the COM port!"), std::string::npos) << err();
}

TEST_F(TablinkE2e, InteractiveModeWithoutADisplaySaysSoAndEndsWithOne) {
    EXPECT_EQ(runTablink({}, dir.file("no-such-tty")), 1);
    EXPECT_NE(err().find("no display"), std::string::npos) << err();
}

TEST_F(TablinkE2e, AFileWithErrorsIsReportedOnStderrAndSentAllTheSame) {
    writeFileBytes(dir.file("lookup.txt"), std::string("A001\r\nB\x01\r\n"));
    const std::string device = startPeer({"receive-lookup", "--out", dir.file("got.txt")});
    ASSERT_FALSE(device.empty()) << peerErr();
    EXPECT_EQ(runTablink({dir.file("lookup.txt")}, device), 0) << err();
    EXPECT_EQ(peer->wait(kWaitMs), 0) << peerErr();
    EXPECT_EQ(readFileBytes(dir.file("got.txt")), "A001\r\nB\x01\r\n");
    EXPECT_NE(err().find("tablink: lookup.txt has 1 error (line 2: byte 0x01 (character 2) is not "
                         "a character the terminal can show); it is sent all the same\n"),
              std::string::npos)
        << err();
}

}  // namespace
}  // namespace kesta::test

namespace kesta::test {
namespace {

TEST_F(TablinkE2e, TraceHoldsEveryByteOfTheRun) {
    writeFileBytes(dir.file("lookup.txt"), "A1\r\n");
    const std::string device = startPeer({"receive-lookup", "--out", dir.file("got.txt")});
    ASSERT_FALSE(device.empty()) << peerErr();
    const std::string trace = dir.file("trace.txt");
    EXPECT_EQ(runTablink({"--trace", trace, dir.file("lookup.txt")}, device), 0) << err();
    const std::string text = readFileBytes(trace).value_or("");
    EXPECT_EQ(text.rfind("# byte trace of tablink, begun ", 0), 0u) << text;
    // The utility's command word and the line "A1" with its sum 00 72, each answered.
    for (const char* line :
         {" --   open ", " out  50 44 42 31 0D  |PDB1.|\n", " in   41 43 4B 0D  |ACK.|\n",
          " out  41 31 00 72 0D  |A1.r.|\n", " out  4F 56 45 52 0D  |OVER.|\n", " --   close\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

}  // namespace
}  // namespace kesta::test
