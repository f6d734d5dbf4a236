// The staging files of collect: one name per whole device path, and the recovery at start of
// every staging file left in the archive folder, whatever port it came from.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/ArchiveStaging.h"
#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "link/ReceiveJournal.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
    const auto b = readBytes(path);
    return {b.begin(), b.end()};
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ArchiveStaging, EveryDeviceGetsItsOwnNameAndTheNameGivesTheDeviceBack) {
    struct Case {
        std::string device;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"/dev/ttyUSB0", "receiving_ttyUSB0.TXT.part"},
        {"/dev/pts/3", "receiving_pts+3.TXT.part"},
        // Two identical adapters without serial numbers: only their by-path names differ,
        // and not after their last "_".
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0",
         "receiving_serial+by-path+pci-0000:00:14.0-usb-0:1:1.0-port0.TXT.part"},
        {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
         "receiving_serial+by-path+pci-0000:00:14.0-usb-0:2:1.0-port0.TXT.part"},
        {"/tmp/links/a b+c", "receiving_+tmp+links+a%20b%2Bc.TXT.part"},
        {"/dev/serial/by-id/usb-FTDI_TTL232R_FT9XYZ-if00-port0",
         "receiving_serial+by-id+usb-FTDI_TTL232R_FT9XYZ-if00-port0.TXT.part"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(data::stagingFileName(c.device), c.name);
        EXPECT_EQ(data::stagingDevice(c.name), c.device);
        names.insert(data::stagingFileName(c.device));
    }
    EXPECT_EQ(names.size(), cases.size());
    // "/dev/a_b" and "/dev/a/b" stay apart, and a path too long for a name is cut and tagged.
    EXPECT_NE(data::stagingFileName("/dev/a_b"), data::stagingFileName("/dev/a/b"));
    const std::string longPath = "/dev/" + std::string(300, 'x');
    EXPECT_LE(data::stagingFileName(longPath).size() + std::string(".partial.acked").size(), 255u);
    EXPECT_NE(data::stagingFileName(longPath), data::stagingFileName(longPath + "y"));
}

// A new folder is the user's only, one that exists keeps its mode, and a link someone else
// made in a sticky folder that others can write (/tmp) is not followed.
TEST(ArchiveStaging, TheArchiveFolderIsPrivateUnlessTheUserMadeItOtherwise) {
    TempDir dir;
    ASSERT_TRUE(data::makePrivateFolders(dir.file("new/archive")).ok());
    EXPECT_EQ(modeOf(dir.file("new")), 0700u);
    EXPECT_EQ(modeOf(dir.file("new/archive")), 0700u);
    fs::create_directory(dir.file("shared"));
    ASSERT_EQ(::chmod(dir.file("shared").c_str(), 0775), 0);
    ASSERT_TRUE(data::makePrivateFolders(dir.file("shared")).ok());
    EXPECT_EQ(modeOf(dir.file("shared")), 0775u);
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link owned by another user";
    const std::string sticky = dir.file("tmp");
    fs::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    const std::string link = sticky + "/archive";
    fs::create_symlink(dir.file("elsewhere"), link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    const Status made = data::makePrivateFolders(link);
    EXPECT_EQ(made.reason(), link + ": Permission denied");
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
}

// A run killed on /dev/ttyUSB0 and started again on /dev/ttyUSB1 (USB numbering), with a
// second port's receive also cut short: both are archived, each under its own port, the
// unanswered tail set aside beside the copy, every file the user's only.
TEST(ArchiveStaging, EveryLeftoverIsRecoveredWhateverPortItCameFrom) {
    TempDir dir;
    const std::string archive = dir.file("archive");
    ASSERT_TRUE(data::makePrivateFolders(archive).ok());
    EXPECT_EQ(modeOf(archive), 0700u);
    const std::string usb0 = archive + "/" + data::stagingFileName("/dev/ttyUSB0");
    const std::string usb7 = archive + "/" + data::stagingFileName("/dev/ttyUSB7");
    {
        link::ReceiveJournal j;
        ASSERT_TRUE(j.create(link::journalPathFor(usb0)).ok());
        ASSERT_TRUE(j.record({2, 8}).ok());
    }
    writeText(link::partialPathFor(usb0), "R1\r\nR2\r\nR3\r\n");
    writeText(usb7, "S1\r\n");  // a receive that ended, killed before its copy was moved
    const auto moves = data::recoverStaging(archive, [](const std::string& device) {
        return device == "/dev/ttyUSB7" ? std::string("COM2") : device;
    });
    ASSERT_EQ(moves.size(), 2u);
    std::vector<std::string> archived;
    for (const auto& m : moves) {
        EXPECT_TRUE(m.problem.empty()) << m.problem;
        archived.push_back(fs::path(m.archived).filename().string());
        EXPECT_EQ(modeOf(m.archived), 0600u) << m.archived;
        if (m.device == "/dev/ttyUSB0") {
            EXPECT_EQ(m.records, 2u);
            EXPECT_EQ(textOf(m.archived), "R1\r\nR2\r\n");
            EXPECT_EQ(m.unconfirmed, 1u);
            EXPECT_EQ(m.unconfirmedFile, m.archived + ".unconfirmed");
            EXPECT_EQ(textOf(m.unconfirmedFile), "R3\r\n");
            EXPECT_EQ(modeOf(m.unconfirmedFile), 0600u);
        } else {
            EXPECT_EQ(m.device, "/dev/ttyUSB7");
            EXPECT_EQ(textOf(m.archived), "S1\r\n");
        }
    }
    EXPECT_TRUE(archived[0].ends_with("_ttyUSB0.TXT")) << archived[0];
    EXPECT_TRUE(archived[1].ends_with("_COM2.TXT")) << archived[1];
    // Nothing of the staging files is left, and the archive lists the two copies only.
    for (const auto& e : fs::directory_iterator(archive))
        EXPECT_FALSE(e.path().filename().string().starts_with("receiving_")) << e.path();
    EXPECT_EQ(data::archiveEntries(archive).size(), 2u);
    EXPECT_TRUE(data::recoverStaging(archive, {}).empty()) << "a second start finds nothing";
}

// A finished staging file of a port another collect holds is that run's to archive (it is
// about to move it); the run's own ports and the ports nobody holds are recovered. A hold ends
// with its run, and leaves no file behind.
TEST(ArchiveStaging, AStagingFileOfAPortAnotherRunHoldsIsLeftToThatRun) {
    TempDir dir;
    const std::string archive = dir.file("archive");
    ASSERT_TRUE(data::makePrivateFolders(archive).ok());
    const std::string usb0 = data::stagingFileName("/dev/ttyUSB0");
    const std::string usb1 = data::stagingFileName("/dev/ttyUSB1");
    writeText(archive + "/" + usb0, "A1\r\n");
    writeText(archive + "/" + usb1, "B1\r\n");
    {
        auto other = data::StagingClaim::take(archive, usb0);
        ASSERT_TRUE(other) << other.reason();
        bool elsewhere = false;
        const auto second = data::StagingClaim::take(archive, usb0, &elsewhere);
        EXPECT_FALSE(second);
        EXPECT_TRUE(elsewhere);
        EXPECT_EQ(second.reason(),
                  "another kesta-cli collect takes this port's records into " + archive);

        const auto moves = data::recoverStaging(archive, {});
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].device, "/dev/ttyUSB1");
        EXPECT_EQ(textOf(archive + "/" + usb0), "A1\r\n");
        // Held by this run itself: its own to recover.
        const auto own = data::recoverStaging(archive, {}, {usb0});
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(textOf(own[0].archived), "A1\r\n");
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(archive))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "the two copies, no lock file";
    EXPECT_TRUE(data::StagingClaim::take(archive, usb0)) << "free again";
}

}  // namespace
}  // namespace kesta::test
