/*
 * Checks the archive of received data: how a copy is named, stored, listed and read back from its
 * name. The tests of keeping copies work on real files in a temporary folder, while those of names
 * and time bounds only compare text. A name carries the time and the port, and a number from 2
 * upwards when that name is already taken; the parsing test takes the same names apart again. The
 * folder test changes environment variables of the whole process and therefore restores them.
 */
#include "data/ReceiveArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/TempDir.h"

namespace kesta::data {
namespace {

// Takes calendar numbers as people write them, with the full year and months from 1. std::tm
// itself counts years from 1900 and months from 0, so its fields should not be filled with these
// values directly.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    return archiveTime(year, month, day, hour, minute, second);
}

TEST(ArchiveFileName, TimeTheReceiveEndedAndThePort) {
    // Only the last part of a device path goes into the name, so "/dev/pts/7" becomes "7". A space
    // or an asterisk turns into an underscore, and a port that leaves no usable name, such as ".."
    // or an empty one, is written as "port".
    const std::vector<std::tuple<std::tm, std::string, std::string>> cases = {
        {at(2026, 12, 22, 14, 30, 5), "COM1", "2026-12-22_143005_COM1.TXT"},
        {at(2027, 1, 2, 3, 4, 5), "COM6", "2027-01-02_030405_COM6.TXT"},
        {at(2026, 12, 22, 0, 0, 0), "/dev/ttyUSB0", "2026-12-22_000000_ttyUSB0.TXT"},
        {at(2026, 12, 22, 23, 59, 59), "/dev/pts/7", "2026-12-22_235959_7.TXT"},
        {at(2026, 12, 22, 23, 59, 59), "/tmp/ports/left", "2026-12-22_235959_left.TXT"},
        {at(2026, 12, 22, 9, 8, 7), "my port*", "2026-12-22_090807_my_port_.TXT"},
        {at(2026, 12, 22, 9, 8, 7), "..", "2026-12-22_090807_port.TXT"},
        {at(2026, 12, 22, 9, 8, 7), "", "2026-12-22_090807_port.TXT"},
    };
    for (const auto& [time, port, name] : cases)
        EXPECT_EQ(archiveFileName(time, port), name) << port;
}

TEST(KeepInArchive, MakesTheFolderAndNeverOverwritesACopy) {
    test::TempDir dir;
    const std::string folder = dir.file("share/kesta/received");
    // All three copies get the same time and port, which forces the numbering. The third is empty
    // and must still get a file of its own.
    const std::vector<std::uint8_t> first = {'A', '1', '\r', '\n'}, second = {'B', '\r', '\n'},
                                    third = {};
    const auto ended = at(2026, 12, 22, 14, 30, 5);
    auto a = keepInArchive(folder, first, ended, "COM1");
    auto b = keepInArchive(folder, second, ended, "COM1");
    auto c = keepInArchive(folder, third, ended, "COM1");
    // These have to be ASSERTs: the results are dereferenced below, which needs a value.
    ASSERT_TRUE(a.ok()) << a.reason();
    ASSERT_TRUE(b.ok()) << b.reason();
    ASSERT_TRUE(c.ok()) << c.reason();
    EXPECT_EQ(*a, folder + "/2026-12-22_143005_COM1.TXT");
    EXPECT_EQ(*b, folder + "/2026-12-22_143005_COM1_2.TXT");
    EXPECT_EQ(*c, folder + "/2026-12-22_143005_COM1_3.TXT");
    EXPECT_EQ(test::readBytes(*a), first);
    EXPECT_EQ(test::readBytes(*b), second);
    EXPECT_EQ(test::readBytes(*c), third);
    // The user's own data: the folder and the copies are private.
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask 0777 removes the file type bits from st_mode and leaves the permissions: owner
    // only, with 0700 for the folder and 0600 for a copy.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(a->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The newest comes first, and within one second the higher number counts as newer. The plain
    // folder listing below has the opposite order, since "." sorts before "_".
    EXPECT_EQ(archiveEntries(folder), (std::vector<std::string>{"2026-12-22_143005_COM1_3.TXT",
                                                                "2026-12-22_143005_COM1_2.TXT",
                                                                "2026-12-22_143005_COM1.TXT"}));
    // Nothing else was left beside them (no temporary files).
    EXPECT_EQ(
        test::folderEntries(folder),
        (std::vector<std::string>{"2026-12-22_143005_COM1.TXT", "2026-12-22_143005_COM1_2.TXT",
                                  "2026-12-22_143005_COM1_3.TXT"}));
}

TEST(KeepInArchive, CopiesAFileAndNamesWhatFailed) {
    test::TempDir dir;
    test::writeBytes(dir.file("DATA.TXT"), {'x', '\r', '\n'});
    // The target folder exists already and holds other files, which must not get in the way.
    auto kept =
        keepFileInArchive(dir.path(), dir.file("DATA.TXT"), at(2026, 5, 1, 8, 0, 0), "COM2");
    ASSERT_TRUE(kept.ok()) << kept.reason();
    EXPECT_EQ(test::readBytes(*kept), (std::vector<std::uint8_t>{'x', '\r', '\n'}));
    // An appended receive keeps only its own records: those after the old lines.
    test::writeBytes(dir.file("MORE.TXT"), {'o', 'l', 'd', '\r', '\n', 'n', 'e', 'w', '\r', '\n'});
    // The last argument is the offset at which the new records start: "old" with CR LF takes 5
    // bytes. Time and port equal those of the first copy, so this one gets the number 2.
    auto own =
        keepFileInArchive(dir.path(), dir.file("MORE.TXT"), at(2026, 5, 1, 8, 0, 0), "COM2", 5);
    ASSERT_TRUE(own.ok()) << own.reason();
    EXPECT_EQ(*own, dir.file("2026-05-01_080000_COM2_2.TXT"));
    EXPECT_EQ(test::readBytes(*own), (std::vector<std::uint8_t>{'n', 'e', 'w', '\r', '\n'}));

    test::writeBytes(dir.file("plain"), {});
    // "plain" is a file, so no folder can be made beneath it. The reason names the folder asked
    // for, followed by the system's text for the error.
    auto blocked = keepInArchive(dir.file("plain/received"), {}, at(2026, 5, 1, 8, 0, 0), "COM2");
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.reason(), dir.file("plain/received") + ": Not a directory");
}

TEST(DefaultArchiveFolder, FollowsXdgDataHome) {
    // Each variable is put back as it was when the test ends.
    struct SavedVariable {
        // The flag tells an unset variable from an empty one, and the value is copied into a
        // string because a later setenv may make the pointer from getenv invalid.
        const char* name;
        bool had;
        std::string value;
        explicit SavedVariable(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) value = std::getenv(n);
        }
        // Runs when the test is left, also after a failed check. Both branches are cast to void so
        // that the conditional has one type and the return values are dropped.
        ~SavedVariable() { had ? (void)::setenv(name, value.c_str(), 1) : (void)::unsetenv(name); }
    } dataHome("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(defaultArchiveFolder(), "/data/home/kesta/received");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    // A relative XDG_DATA_HOME is ignored, as the XDG rules demand, and the folder falls back to
    // the one under HOME, just as when the variable is unset.
    EXPECT_EQ(defaultArchiveFolder(), "/home/u/.local/share/kesta/received");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultArchiveFolder(), "/home/u/.local/share/kesta/received");
}

TEST(ParseArchiveFileName, TimeAndPortWithoutTheNumberOfASecondReceive) {
    // A final underscore with digits is the number of a repeated receive and is dropped from the
    // port. In "my_port_" no digits follow, so the underscore stays, and a port that is just "7"
    // is not mistaken for such a number.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"2026-12-22_143005_COM1.TXT", "2026-12-22T14:30:05", "COM1"},
        {"2026-12-22_143005_COM1_2.TXT", "2026-12-22T14:30:05", "COM1"},
        {"2026-12-22_143005_COM1_12.TXT", "2026-12-22T14:30:05", "COM1"},
        {"2026-12-22_000000_ttyUSB0.TXT", "2026-12-22T00:00:00", "ttyUSB0"},
        {"2026-12-22_090807_my_port_.TXT", "2026-12-22T09:08:07", "my_port_"},
        {"2024-02-29_235959_7.TXT", "2024-02-29T23:59:59", "7"},
    };
    for (const auto& [name, time, port] : cases) {
        const auto parsed = parseArchiveFileName(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(parsed->receivedAt, time) << name;
        EXPECT_EQ(parsed->port, port) << name;
        // What archiveFileName writes is read back.
    }
    // The round trip gives back only what the name holds: "/dev/pts/3" returns as "3", without its
    // folder.
    const auto written =
        parseArchiveFileName(archiveFileName(at(2027, 1, 2, 3, 4, 5), "/dev/pts/3"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->receivedAt, "2027-01-02T03:04:05");
    EXPECT_EQ(written->port, "3");
    // Refused in turn: a name without a time, an empty port, an extension in small letters, month
    // 13, 29 February outside a leap year, hour 24, and a hyphen where the underscore belongs.
    for (const char* other : {"notes.TXT", "2026-12-22_143005_.TXT", "2026-12-22_143005_COM1.txt",
                              "2026-13-22_143005_COM1.TXT", "2025-02-29_143005_COM1.TXT",
                              "2026-12-22_243005_COM1.TXT", "2026-12-22-143005_COM1.TXT"})
        EXPECT_FALSE(parseArchiveFileName(other)) << other;
}

TEST(ArchiveBound, ADateOrADateAndTimeStandsForItsFirstOrLastSecond) {
    // The flag asks for the end of the span: missing parts are filled with their last values when
    // it is true and with zeros when it is false. A full time is the same either way. Impossible
    // dates, an hour without minutes and a zone letter give no bound.
    const std::vector<std::tuple<std::string, bool, std::optional<std::string>>> cases = {
        {"2026-12-22", false, "2026-12-22T00:00:00"},
        {"2026-12-22", true, "2026-12-22T23:59:59"},
        {"2026-12-22T14:30", false, "2026-12-22T14:30:00"},
        {"2026-12-22 14:30", true, "2026-12-22T14:30:59"},
        {"2026-12-22T14:30:05", true, "2026-12-22T14:30:05"},
        {"2026-02-30", false, std::nullopt},
        {"2026-12-22T24:00", false, std::nullopt},
        {"22.12.2026", false, std::nullopt},
        {"2026-12-22T14", false, std::nullopt},
        {"2026-12-22T14:30:05Z", false, std::nullopt},
        {"", false, std::nullopt},
    };
    // The bounds have the form of receivedAt, with fixed widths and the largest unit first, so
    // comparing them as text also compares them in time.
    for (const auto& [text, end, bound] : cases) EXPECT_EQ(archiveBound(text, end), bound) << text;
}

}  // namespace
}  // namespace kesta::data
