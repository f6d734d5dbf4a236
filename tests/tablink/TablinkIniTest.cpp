// "tablink.ini": where it lives, what it holds and how the dialog's start folder follows.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "tablink/TablinkIni.h"
#include "tests/support/IsolatedRun.h"
#include "tests/support/TempDir.h"

namespace kesta::tablink {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable, while "" sets it to nothing. The old value is copied
    // before the change, because the pointer from getenv() may not survive setenv(). The name is
    // kept as a bare pointer, so it must outlive the object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty old_ means the variable was not set before, so it is removed again instead of
        // being left as an empty string.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(TablinkIni, LivesInTheUsersConfigurationFolder) {
    ScopedEnv home("HOME", "/home/ann");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/conf");
        EXPECT_EQ(TablinkIni::defaultPath(), "/srv/conf/tablink.ini");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(TablinkIni::defaultPath(), "/home/ann/.config/tablink.ini");
    }
    // An empty or relative value counts as not set: "conf" leads to the folder under HOME, not to
    // "conf/tablink.ini".
    for (const char* ignored : {"", "conf"}) {
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(TablinkIni::defaultPath(), "/home/ann/.config/tablink.ini") << ignored;
    }
}

TEST(TablinkIni, HoldsTheFolderAloneAndReplacesIt) {
    TempDir dir;
    // The configuration folder need not exist yet.
    const TablinkIni ini(dir.file("config/tablink.ini"));
    // A missing file reads as no value, which is distinct from an empty folder name.
    EXPECT_EQ(ini.read(), std::nullopt);
    Status written = ini.write("/data/lookups");
    ASSERT_TRUE(written) << written.reason();
    EXPECT_EQ(text(readBytes(ini.path())), "/data/lookups");  // no line end
    // The second folder is shorter than the first on purpose: writing over the old bytes without
    // cutting the file would leave "/data/lookups".
    written = ini.write("/data");
    ASSERT_TRUE(written) << written.reason();
    EXPECT_EQ(text(readBytes(ini.path())), "/data");
    EXPECT_EQ(ini.read(), "/data");
    // The two writes must leave nothing else in the folder, such as a temporary file.
    EXPECT_EQ(test::folderEntries(dir.file("config")), std::vector<std::string>{"tablink.ini"});
}

TEST(TablinkIni, ALineEndAddedByAnEditorIsNotPartOfTheFolder) {
    TempDir dir;
    const TablinkIni ini(dir.file("tablink.ini"));
    for (const char* content : {"/data/x\n", "/data/x\r\n", "/data/x"}) {
        writeBytes(ini.path(), std::vector<std::uint8_t>(content, content + strlen(content)));
        EXPECT_EQ(ini.read(), "/data/x") << content;
    }
}

TEST(TablinkIni, AFailedWriteKeepsTheOldContent) {
    TempDir dir;
    const std::string mount = dir.file("small");
    std::filesystem::create_directory(mount);
    // The lambda reports through the text it returns, which comes back in r.output: the outcome of
    // the second write, a "|", and what read() finds afterwards.
    const test::IsolatedResult r = test::onSmallFilesystem(mount, 16, [&] {
        const TablinkIni ini(mount + "/tablink.ini");
        if (Status s = ini.write("/old"); !s) return "first write: " + s.reason();
        // The disk fills up to its last byte.
        std::vector<std::uint8_t> filler(8192, 'f');
        for (int i = 0; i < 8; ++i) writeBytes(mount + "/filler" + std::to_string(i), filler);
        // The new text is 5005 bytes against the 4 of "/old", so it needs room that the filler
        // files have taken.
        const Status written = ini.write("/new/" + std::string(5000, 'x'));
        return (written ? std::string("written") : written.reason()) + "|" +
               ini.read().value_or("none");
    });
    if (r.skipped) GTEST_SKIP() << "no small filesystem to fill: " << *r.skipped;
    // The reason names the file and the system's error, and "/old" after the bar shows that the
    // failed write did not touch the content.
    EXPECT_EQ(r.output, mount + "/tablink.ini: No space left on device|/old");
}

TEST(TablinkIni, ReadOnlyFolderKeepsTheOldContent) {
    TempDir dir;
    const TablinkIni ini(dir.file("config/tablink.ini"));
    ASSERT_TRUE(ini.write("/old"));
    ::chmod(dir.file("config").c_str(), 0555);
    if (::access(dir.file("config").c_str(), W_OK) == 0)
        GTEST_SKIP() << "folder permissions do not bind root; scripts/test.sh runs this "
                        "test again as an unprivileged user";
    // Only the folder has lost its write permission, and the mode of the file itself is unchanged.
    // What is refused is making or replacing an entry in the folder, so the old file stays whole.
    const Status failed = ini.write("/new");
    EXPECT_EQ(failed.reason(), ini.path() + ": Permission denied");
    EXPECT_EQ(ini.read(), "/old");
    EXPECT_EQ(test::folderEntries(dir.file("config")), std::vector<std::string>{"tablink.ini"});
}

// A tablink.ini kept elsewhere and linked into place stays linked; a FIFO in its place is
// neither waited on when read nor replaced when written.
TEST(TablinkIni, ALinkIsFollowedAndAFifoIsLeftAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("dotfiles"));
    writeBytes(dir.file("dotfiles/tablink.ini"), {'/', 'a'});
    // The link's target is relative, so it is resolved from the folder that holds the link, not
    // from the test's working directory.
    std::filesystem::create_symlink("dotfiles/tablink.ini", dir.file("tablink.ini"));
    const TablinkIni linked(dir.file("tablink.ini"));
    EXPECT_EQ(linked.read(), "/a");
    const Status s = linked.write("/b");
    ASSERT_TRUE(s) << s.reason();
    // Renaming a new file over the link would pass a plain read-back but leave a regular file here
    // and the old "/a" in dotfiles. Hence both the link and its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("tablink.ini")));
    EXPECT_EQ(text(readBytes(dir.file("dotfiles/tablink.ini"))), "/b");

    const TablinkIni fifo(dir.file("fifo.ini"));
    ASSERT_EQ(::mkfifo(fifo.path().c_str(), 0600), 0);
    // A plain blocking open of a FIFO for reading waits until a writer comes. None comes here, so
    // such a read would hang the test.
    EXPECT_EQ(fifo.read(), std::nullopt);
    EXPECT_EQ(fifo.write("/c").reason(), fifo.path() + ": not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo.path()));
}

TEST(TablinkIni, TheDialogStartsInTheProgramsFolderUntilAFolderIsHeld) {
    TempDir dir;
    const TablinkIni ini(dir.file("tablink.ini"));
    // Nothing has been written yet, so the fallback comes back unchanged, with its final slash.
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/opt/kesta/bin/");
    writeBytes(ini.path(), {});  // an empty file names no folder
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/opt/kesta/bin/");
    ASSERT_TRUE(ini.write("/data/lookups"));
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/data/lookups");
}

TEST(TablinkIni, TheFolderOfAChosenFile) {
    // The folder is what stands before the last slash, without that slash. Only the root keeps it,
    // a bare name gives an empty folder, and dots or spaces in a folder's name change nothing.
    EXPECT_EQ(folderOf("/data/lookups/PARTS.TXT"), "/data/lookups");
    EXPECT_EQ(folderOf("/PARTS.TXT"), "/");
    EXPECT_EQ(folderOf("PARTS.TXT"), "");
    EXPECT_EQ(folderOf("/data/my dir/a.b/PARTS"), "/data/my dir/a.b");
}

TEST(TablinkIni, TheProgramsFolderEndsInASlash) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

TEST(TablinkIni, AFileLargerThan64KiBIsRefusedWithAMessageAndNotReadWhole) {
    TempDir dir;
    const TablinkIni ini(dir.file("tablink.ini"));
    // The limit itself is still accepted: kMaxSize bytes are read back whole and leave the message
    // empty, and one byte more is refused. The content only has to look like a path, as read()
    // returns it although no such folder exists.
    std::vector<std::uint8_t> folder(TablinkIni::kMaxSize, 'x');
    folder[0] = '/';
    writeBytes(ini.path(), folder);
    std::string refused;
    EXPECT_EQ(ini.read(&refused), std::string(folder.begin(), folder.end()));
    EXPECT_EQ(refused, "");

    folder.push_back('x');
    writeBytes(ini.path(), folder);
    EXPECT_EQ(ini.read(&refused), std::nullopt);
    EXPECT_EQ(refused, ini.path() +
                           " is larger than 64 KiB, so it holds no folder and is not read; the "
                           "file dialog opens in the program's folder");
    // Cleared so that the last check sees a message from dialogStartFolder() and not the one left
    // by read() above.
    refused.clear();
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/", &refused), "/opt/kesta/bin/");
    EXPECT_FALSE(refused.empty());
}

}  // namespace

}  // namespace kesta::tablink
