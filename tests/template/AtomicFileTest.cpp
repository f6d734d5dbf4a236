// The one writer of every file: what it replaces, what it refuses, and that a failure, a
// full disk included, leaves the old file as it was.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "template/AtomicFile.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/IsolatedRun.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

std::string textOf(const std::string& path) {
    const auto b = readBytes(path);
    return {b.begin(), b.end()};
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

Status replaceWith(const std::string& path, const std::string& text) {
    return replaceFileAtomically(path, text.data(), text.size());
}

// Fills the filesystem of `folder` to its last byte.
void fillUp(const std::string& folder) {
    int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'f');
    for (std::size_t n = block.size(); n > 0; n /= 2)
        while (::write(fd, block.data(), n) == static_cast<ssize_t>(n)) {
        }
    ::close(fd);
}

std::string entries(const std::string& folder) {
    std::string out;
    for (const auto& name : folderEntries(folder)) out += name + " ";
    return out;
}

TEST(AtomicFile, WhatATargetNamesIsWhatIsReplaced) {
    TempDir dir;
    fs::create_directory(dir.file("keep"));
    writeText(dir.file("keep/real.txt"), "old");
    fs::create_symlink("keep/real.txt", dir.file("link.txt"));
    fs::create_symlink("link.txt", dir.file("chain.txt"));
    fs::create_symlink("keep/new.txt", dir.file("dangling.txt"));
    struct Case {
        std::string target;
        std::string written;  // the file that holds the new content
    };
    const std::vector<Case> cases = {
        {dir.file("keep/real.txt"), dir.file("keep/real.txt")},
        {dir.file("link.txt"), dir.file("keep/real.txt")},
        {dir.file("chain.txt"), dir.file("keep/real.txt")},
        {dir.file("dangling.txt"), dir.file("keep/new.txt")},
        {dir.file("fresh.txt"), dir.file("fresh.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Status s = replaceWith(c.target, "new " + c.target);
        ASSERT_TRUE(s.ok()) << s.reason();
        EXPECT_EQ(textOf(c.written), "new " + c.target);
    }
    // The links are still links, and no temporary file is left anywhere.
    for (const char* link : {"link.txt", "chain.txt", "dangling.txt"})
        EXPECT_TRUE(fs::is_symlink(dir.file(link))) << link;
    EXPECT_EQ(entries(dir.path()), "chain.txt dangling.txt fresh.txt keep link.txt ");
    EXPECT_EQ(entries(dir.file("keep")), "new.txt real.txt ");
}

// An output that is not a regular file is refused, never replaced by one: a FIFO would hang
// the write or lose it, and as root even /dev/null would become a plain file.
TEST(AtomicFile, AnOutputThatIsNotARegularFileIsRefused) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir.file("to-fifo"));
    fs::create_directory(dir.file("folder"));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string pipeEnd = "/proc/self/fd/" + std::to_string(pipeFds[1]);  // as /dev/stdout
    const std::vector<std::pair<std::string, std::string>> cases = {
        {pipeEnd, "not a regular file"},
        {dir.file("fifo"), "not a regular file"},
        {dir.file("to-fifo"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {dir.file("folder"), "Is a directory"},
        {dir.file("missing/x"), "No such file or directory"},
    };
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(checkWritableTarget(target).reason(), reason);
        const Status s = replaceWith(target, "x");
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.reason(), reason);
    }
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    EXPECT_EQ(entries(dir.path()), "fifo folder to-fifo ");
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissionsAndOwner) {
    TempDir dir;
    const std::string target = dir.file("data.txt");
    writeText(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    ASSERT_TRUE(replaceWith(target, "new").ok());
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file put in place, not written into
    EXPECT_EQ(textOf(target), "new");
}

// A full disk, for real: the write fails, the old file stays whole and nothing is left over.
TEST(AtomicFile, AFullDiskLeavesTheOldFileAsItWas) {
    TempDir dir;
    const std::string mount = dir.file("small");
    fs::create_directory(mount);
    const IsolatedResult r = onSmallFilesystem(mount, 64, [&] {
        const std::string design = mount + "/plan.ATX";
        ApplicationTemplate t{};
        newTemplate(t);
        if (!writeTemplateFile(t, design)) return std::string("the first save failed");
        const auto oldDesign = readBytes(design);
        writeText(mount + "/notes.txt", "old notes");
        fillUp(mount);
        setSlotText(t.menus[0].caption, "changed");
        const Status saved = writeTemplateFile(t, design);
        const Status replaced = replaceWith(mount + "/notes.txt", std::string(20000, 'n'));
        return saved.reason() + "|" + replaced.reason() + "|" +
               (readBytes(design) == oldDesign ? "design kept" : "design changed") + "|" +
               textOf(mount + "/notes.txt") + "|" + entries(mount);
    });
    if (r.skipped) GTEST_SKIP() << "no small filesystem to fill: " << *r.skipped;
    EXPECT_EQ(r.output,
              "No space left on device|No space left on device|design kept|old notes|"
              "filler notes.txt plan.ATX ");
}

// Written in steps, a write that does not fit is taken back whole: what was written before
// it is what the file holds when it is put in place.
TEST(AtomicFile, AStepThatDoesNotFitIsTakenBackWhole) {
    TempDir dir;
    const std::string mount = dir.file("small");
    fs::create_directory(mount);
    const IsolatedResult r = onSmallFilesystem(mount, 16, [&] {
        const std::string target = mount + "/OUT.TXT";
        AtomicWriter w;
        if (Status s = w.open(target, target + ".partial"); !s) return "open: " + s.reason();
        const std::string record(1000, 'r');
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
        std::string steps;
        for (int i = 0; i < 40; ++i) {
            const Status s = w.write({bytes, record.size()});
            if (!s) {
                steps = std::to_string(i) + " written, then " + s.reason();
                break;
            }
        }
        struct stat st {};
        ::stat((target + ".partial").c_str(), &st);
        const std::string onDisk = std::to_string(st.st_size) + "/" + std::to_string(w.size());
        const Status committed = w.commit();
        return steps + "|" + onDisk + "|" + (committed ? "committed" : committed.reason()) + "|" +
               std::to_string(readBytes(target).size()) + "|" + entries(mount);
    });
    if (r.skipped) GTEST_SKIP() << "no small filesystem to fill: " << *r.skipped;
    // 16 KiB hold 16 records of 1,000 bytes; the 17th is cut back.
    EXPECT_EQ(r.output,
              "16 written, then No space left on device|16000/16000|committed|16000|OUT.TXT ");
}

// In a sticky folder that others can write (/tmp), a link someone else made is not followed
// (it could point the write at any file of ours), as the kernel's own rule for such links.
TEST(AtomicFile, AStrangersLinkInAStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link owned by another user";
    TempDir dir;
    const std::string shared = dir.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    writeText(dir.file("precious"), "mine");
    const std::string link = shared + "/out.txt";
    fs::create_symlink(dir.file("precious"), link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    EXPECT_EQ(checkWritableTarget(link).reason(), "Permission denied");
    EXPECT_EQ(replaceWith(link, "theirs").reason(), "Permission denied");
    EXPECT_EQ(textOf(dir.file("precious")), "mine");
}

// In a sticky folder a file may only be replaced by its owner: found before a transfer
// starts, not by a rename that fails at its end.
TEST(AtomicFile, AnotherUsersFileInAStickyFolderIsRefusedBeforehand) {
    TempDir dir;
    const std::string shared = dir.file("shared");
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string theirs = shared + "/OUT.TXT";
    writeText(theirs, "root's");
    ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
    const IsolatedResult r = asAnotherUser([&] {
        return checkWritableTarget(theirs).reason() + "|" + replaceWith(theirs, "x").reason() +
               "|" + checkWritableTarget(shared + "/NEW.TXT").reason() + "|" +
               (replaceWith(shared + "/NEW.TXT", "new") ? "made" : "not made");
    });
    if (r.skipped) GTEST_SKIP() << *r.skipped;
    EXPECT_EQ(r.output, "Operation not permitted|Operation not permitted||made");
    EXPECT_EQ(textOf(theirs), "root's");
    EXPECT_EQ(textOf(shared + "/NEW.TXT"), "new");
}

}  // namespace
}  // namespace kesta::test
