// A spreadsheet's CSV export made into a lookup file by kesta-cli lookup-build and sent by
// kesta-cli lookup to t20-peer over a pseudo-terminal: the peer takes it line for line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/LookupFormat.h"
#include "template/TemplateFile.h"
#include "tests/data/LookupFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;

class LookupBuildE2e : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs kesta-cli to its end; its exit status, or -1 when it did not end in time.
    int runCli(std::vector<std::string> args,
               std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), KESTA_CLI);
        ChildProcess cli(
            ChildSetup{args, std::move(env), "/dev/null", path("cli.out"), path("cli.err")});
        EXPECT_TRUE(cli.running()) << cli.error();
        return cli.wait(kWaitMs).value_or(-1);
    }
    std::string cliErr() const { return readFileBytes(path("cli.err")).value_or(""); }

    TempDir tempDir_;
    fs::path dir_{tempDir_.path()};
};

TEST_F(LookupBuildE2e, ASpreadsheetExportReachesThePeerLineForLine) {
    ApplicationTemplate design = lookupDesign();
    ASSERT_TRUE(writeTemplateFile(design, path("PLAN.ATX")));
    // A byte order mark, quoted fields with a comma, a doubled quote and a line break, Latin-1
    // letters in UTF-8, CR LF line ends, an empty last row as spreadsheets write it.
    writeFileBytes(path("ITEMS.csv"),
                   "\xEF\xBB\xBF"
                   "Code,Name,Price\r\n"
                   "A100,\"Bolt, M6\",0.10\r\n"
                   "A101,\"Nut \"\"hex\"\"\",0.05\r\n"
                   "A102,\"Two\r\nrows\",1.00\r\n"
                   "A103,Caf\xC3\xA9 cr\xC3\xA8me,2.50\r\n"
                   ",,\r\n");
    ASSERT_EQ(runCli({"lookup-build", path("PLAN.ATX"), "--file", "1", "--from", path("ITEMS.csv"),
                      "--header", "-o", path("ITEMS.TXT")}),
              0)
        << cliErr();
    const std::string built = readFileBytes(path("ITEMS.TXT")).value_or("");
    const std::string expected =
        "A100  Bolt, M6  0.10\r\n"
        "A101  Nut \"hex\" 0.05\r\n"
        "A102  Two?rows  1.00\r\n"
        "A103  Caf\xE9 cr\xE8me2.50\r\n";
    ASSERT_EQ(built, expected);

    auto peer = std::make_unique<ChildProcess>(
        ChildSetup{{KESTA_T20_PEER, "receive-lookup", "--out", path("got.txt")},
                   {},
                   "/dev/null",
                   "",
                   path("peer.err")});
    ASSERT_TRUE(peer->running()) << peer->error();
    const auto device = peer->readLine(10000);
    ASSERT_TRUE(device && device->rfind("/dev/", 0) == 0) << device.value_or("nothing");
    EXPECT_EQ(runCli({"lookup", path("ITEMS.TXT"), "--port", *device, "--speed", "115200"}), 0)
        << cliErr();
    EXPECT_EQ(peer->wait(kWaitMs), 0) << readFileBytes(path("peer.err")).value_or("");
    EXPECT_EQ(readFileBytes(path("got.txt")), expected);
    EXPECT_NE(readFileBytes(path("peer.err")).value_or("").find("4 lines"), std::string::npos)
        << readFileBytes(path("peer.err")).value_or("");
}

}  // namespace
}  // namespace kesta::test
