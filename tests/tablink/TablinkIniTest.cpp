// "tablink.ini": where it lives, what it holds and how the dialog's start folder follows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "tablink/TablinkIni.h"
#include "tests/support/TempDir.h"

namespace kesta::tablink {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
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
    for (const char* ignored : {"", "conf"}) {
        ScopedEnv config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(TablinkIni::defaultPath(), "/home/ann/.config/tablink.ini") << ignored;
    }
}

TEST(TablinkIni, HoldsTheFolderAloneAndReplacesIt) {
    TempDir dir;
    // The configuration folder need not exist yet.
    const TablinkIni ini(dir.file("config/tablink.ini"));
    EXPECT_EQ(ini.read(), std::nullopt);
    Status written = ini.write("/data/lookups");
    ASSERT_TRUE(written) << written.reason();
    EXPECT_EQ(text(readBytes(ini.path())), "/data/lookups");  // no line end
    written = ini.write("/data");
    ASSERT_TRUE(written) << written.reason();
    EXPECT_EQ(text(readBytes(ini.path())), "/data");
    EXPECT_EQ(ini.read(), "/data");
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
    const TablinkIni ini(dir.file("tablink.ini"));
    ASSERT_TRUE(ini.write("/old"));
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directory(ini.path() + ".new");
    std::filesystem::create_directory(ini.path() + ".new/x");
    const Status failed = ini.write("/new");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.reason().rfind(ini.path() + ".new: ", 0), 0u) << failed.reason();
    EXPECT_EQ(ini.read(), "/old");
}

TEST(TablinkIni, TheDialogStartsInTheProgramsFolderUntilAFolderIsHeld) {
    TempDir dir;
    const TablinkIni ini(dir.file("tablink.ini"));
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/opt/kesta/bin/");
    writeBytes(ini.path(), {});  // an empty file names no folder
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/opt/kesta/bin/");
    ASSERT_TRUE(ini.write("/data/lookups"));
    EXPECT_EQ(dialogStartFolder(ini, "/opt/kesta/bin/"), "/data/lookups");
}

TEST(TablinkIni, TheFolderOfAChosenFile) {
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

}  // namespace
}  // namespace kesta::tablink
