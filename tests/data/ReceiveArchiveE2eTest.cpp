// kesta-cli receive against t20-peer over a pseudo-terminal: every receive that takes records
// leaves its own copy in the archive, named by the time it ended and the port, and --append
// adds to the data file.

#include <gtest/gtest.h>
#include <signal.h>

#include <ctime>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "data/ReceiveArchive.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

constexpr int kWaitMs = 60000;

struct CliRun {
    int status = -1;
    std::string err;
};

class ReceiveArchiveE2e : public ::testing::Test {
protected:
    std::string archive() const { return dir.file("archive"); }

    // t20-peer uploads `records` (one a line); kesta-cli receives them into OUT.TXT with
    // `extra` options, COM1 standing for the peer's device.
    CliRun receive(const std::string& records, std::vector<std::string> extra) {
        writeFileBytes(dir.file("records.txt"), records);
        ChildProcess peer(
            ChildSetup{{KESTA_T20_PEER, "upload", "--records", dir.file("records.txt")},
                       {},
                       "/dev/null",
                       "",
                       dir.file("peer.err")});
        const auto device = peer.readLine(kWaitMs);
        EXPECT_TRUE(device && device->rfind("/dev/", 0) == 0) << device.value_or("nothing");
        std::vector<std::string> argv = {KESTA_CLI_PATH, "receive", dir.file("OUT.TXT"),
                                         "--port",       "COM1",    "--archive",
                                         archive()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ChildProcess cli(ChildSetup{
            argv, {{"KESTA_COM1", device.value_or("")}}, "/dev/null", "", dir.file("cli.err")});
        CliRun run;
        run.status = cli.wait(kWaitMs).value_or(-1);
        run.err = readFileBytes(dir.file("cli.err")).value_or("");
        if (!peer.wait(kWaitMs)) peer.signal(SIGKILL);
        return run;
    }

    std::string fileText(const std::string& path) { return readFileBytes(path).value_or("<none>"); }

    TempDir dir;
};

// "YYYY-MM-DD_HHMMSS_COM1.TXT" (or with "_2", ...) read back as a time.
std::time_t timeOfName(const std::string& name) {
    std::tm t{};
    if (std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d%2d%2d_", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST_F(ReceiveArchiveE2e, EveryReceiveKeepsItsOwnCopyAndAppendAddsToTheFile) {
    const std::time_t before = std::time(nullptr);
    CliRun first = receive("4711,12\n4712,40\n", {});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(fileText(dir.file("OUT.TXT")), "4711,12\r\n4712,40\r\n");

    CliRun second = receive("4713,7\n", {"--append"});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(fileText(dir.file("OUT.TXT")), "4711,12\r\n4712,40\r\n4713,7\r\n");

    // Oldest last; each copy holds its own receive's records only.
    const auto copies = data::archiveEntries(archive());
    ASSERT_EQ(copies.size(), 2u);
    const std::regex name(R"(\d{4}-\d{2}-\d{2}_\d{6}_COM1(_2)?\.TXT)");
    for (const auto& copy : copies) {
        EXPECT_TRUE(std::regex_match(copy, name)) << copy;
        const std::time_t at = timeOfName(copy);
        EXPECT_GE(at, before - 1) << copy;
        EXPECT_LE(at, after + 1) << copy;
    }
    EXPECT_EQ(fileText(archive() + "/" + copies[1]), "4711,12\r\n4712,40\r\n");
    EXPECT_EQ(fileText(archive() + "/" + copies[0]), "4713,7\r\n");
    EXPECT_NE(first.err.find("kesta-cli: a copy is kept in " + archive() + "/" + copies[1] + "\n"),
              std::string::npos)
        << first.err;

    // A receive that takes nothing keeps no copy and leaves the file.
    CliRun none = receive("", {"--append"});
    EXPECT_NE(none.err.find("No data received!"), std::string::npos) << none.err;
    EXPECT_EQ(data::archiveEntries(archive()), copies);
    EXPECT_EQ(fileText(dir.file("OUT.TXT")), "4711,12\r\n4712,40\r\n4713,7\r\n");
}

TEST_F(ReceiveArchiveE2e, ACopyThatCannotBeKeptIsAWarningAndTheDataIsSafe) {
    writeFileBytes(dir.file("archive"), "a file, not a folder");
    CliRun run = receive("4711,12\n", {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileText(dir.file("OUT.TXT")), "4711,12\r\n");
    EXPECT_NE(run.err.find("kesta-cli: warning: no copy in the archive: " + archive() +
                           ": Not a directory\n"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace kesta::test
