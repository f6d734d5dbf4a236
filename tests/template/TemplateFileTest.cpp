// The .ATX file, checked against its documented bytes.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "template/PageTable.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"
#include "template/TextSlot.h"
#include "tests/support/TempDir.h"

using namespace kesta;
using kesta::test::readBytes;
using kesta::test::TempDir;
using kesta::test::writeBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A design fresh from New, on zeroed memory. The zeroing fixes the COM settings and the barcode
// bits that New leaves alone, and the byte-for-byte comparisons below depend on that.
ApplicationTemplate startUpTemplate() {
    ApplicationTemplate t{};
    newTemplate(t);
    return t;
}

// Takes n bytes as they are, zero bytes included, so that terminators and padding can be compared
// too. The range must lie within the file, which is why the size is asserted before the first
// call.
std::string text(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

Bytes slice(const Bytes& b, std::size_t at, std::size_t n) {
    return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// The bytes of a new template's file, written by the writer.
Bytes newTemplateFile(const TempDir& dir) {
    const std::string path = dir.file("new.ATX");
    // A function that returns a value cannot use ASSERT_TRUE, so a failed write is recorded here
    // and the test goes on.
    EXPECT_TRUE(writeTemplateFile(startUpTemplate(), path));
    return readBytes(path);
}

// Compares the whole memory of both templates, including bytes behind a text's terminator that a
// comparison of strings would not see.
bool sameBytes(const ApplicationTemplate& a, const ApplicationTemplate& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(TemplateFile, NewTemplateHasTheDocumentedBytes) {
    TempDir dir;
    const Bytes f = newTemplateFile(dir);
    // The total is 8 signature bytes, 10502 bytes of template and 86 reserved bytes. It is an
    // ASSERT because the fixed offsets below would otherwise read outside the vector.
    ASSERT_EQ(f.size(), 10596u);
    EXPECT_EQ(text(f, 0, 8), "T2x-4.00");
    EXPECT_EQ(f[10496], 0x40);
    EXPECT_EQ(text(f, 8604, 15), "   DAVENTRIX   ");
    EXPECT_EQ(slice(f, 10510, 86), Bytes(86, 0));
    EXPECT_EQ(slice(f, 8, 3), (Bytes{0, 0, 0}));  // COM1, 115200, start from form 1
    // The barcode block starts at 11, behind the signature (8), the COM settings (2) and startFrom
    // (1). Its 24 bytes end where menu 1 begins, at 35.
    EXPECT_EQ(slice(f, 11, 24),
              (Bytes{0x9B, 0xC9, 0x00, 0x00, 0x00, 0x2D, 0x54, 0x80, 0x00, 0x19, 0x3D, 0x00,
                     0xFF, 0x01, 0xFE, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0x66, 0x03, 0x03, 0x00}));
    EXPECT_EQ(slice(f, 10496, 14), (Bytes{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    Bytes settings(20, 0);
    // Among the twenty system settings, this one alone does not start at zero.
    settings[4] = 50;
    EXPECT_EQ(slice(f, 10466, 20), settings);
    EXPECT_EQ(slice(f, 10486, 10), Bytes(10, 0));       // no password
    EXPECT_EQ(slice(f, 8602, 2), (Bytes{0x2C, 0x00}));  // one delimiter, the comma
    // The length is given because the literal holds a zero byte, at which a string built without
    // it would stop. The row has 20 characters and its terminator, 21 bytes in all.
    EXPECT_EQ(text(f, 9933, 21), std::string(" Turn ON  prompting \0", 21));
    EXPECT_EQ(text(f, 10354 + 6 * 16, 16), std::string("Done           \0", 16));
    // Forms begin at 2535, 601 bytes each: Next leads to the form itself.
    EXPECT_EQ(f[2535 + 2], 1);
    // Form 10 starts at 2535 + 9 x 601 = 7944, and its Next target is two bytes further on.
    EXPECT_EQ(f[2535 + 9 * 601 + 2], 10);
    EXPECT_EQ(f[2535 + 207], 50);  // form 1, line 1 maxLength
}

TEST(TemplateFile, ReadingAndWritingAgainGivesTheSameBytes) {
    TempDir dir;
    ApplicationTemplate t = startUpTemplate();
    // Left-overs behind a terminator travel with the file, byte for byte.
    std::memset(t.forms[3].prompt[2], 'Z', 21);
    // With the terminator in first place the prompt is empty as text, yet twenty Z bytes remain
    // behind it for the file to carry.
    t.forms[3].prompt[2][0] = '\0';
    t.comSettings = {2, 3};
    setSlotText(t.menus[1].caption, "Stock");
    ASSERT_TRUE(writeTemplateFile(t, dir.file("a.ATX")));

    ApplicationTemplate back{};
    ASSERT_TRUE(readTemplateFile(dir.file("a.ATX"), back));
    EXPECT_TRUE(sameBytes(back, t));
    // Writing what was read must give the same file again, so neither direction may tidy up or
    // reorder anything.
    ASSERT_TRUE(writeTemplateFile(back, dir.file("b.ATX")));
    EXPECT_EQ(readBytes(dir.file("a.ATX")), readBytes(dir.file("b.ATX")));
    // Form 4 starts at 2535 + 1803 = 4338 and its prompts 23 bytes later. The third prompt is 42
    // bytes on, and byte 5 of it is one of the left-over Zs.
    EXPECT_EQ(readBytes(dir.file("a.ATX"))[2535 + 3 * 601 + 23 + 2 * 21 + 5], 'Z');
}

// One signature and the result it should lead to. The name becomes the end of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct SignatureCase {
    const char* name;
    const char* signature;
    ReadResult expected;
};
// GoogleTest calls this to show the parameter in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const SignatureCase& c, std::ostream* os) {
    *os << c.signature;
}

class Signature : public testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, DecidesWhetherTheFileIsRead) {
    TempDir dir;
    Bytes f = newTemplateFile(dir);
    // Exactly eight bytes are copied, without the terminator, so a signature in the table must be
    // at least eight characters long. The shorter "3.1" is padded with a blank for that reason.
    std::memcpy(f.data(), GetParam().signature, 8);
    // Menu 1 starts at 35 and its caption two bytes later. The Q marks the file's content, as a
    // new template has an empty caption.
    f[35 + 2] = 'Q';  // menu 1 caption
    writeBytes(dir.file("s.ATX"), f);

    ApplicationTemplate t = startUpTemplate();
    // A refused file must leave the caller's template untouched, so a copy is kept to compare the
    // whole of it with.
    const ApplicationTemplate before = t;
    EXPECT_EQ(readTemplateFile(dir.file("s.ATX"), t).kind<ReadResult>(), GetParam().expected);
    if (GetParam().expected == ReadResult::Ok)
        EXPECT_EQ(t.menus[0].caption[0], 'Q');
    else
        EXPECT_TRUE(sameBytes(t, before));
}

INSTANTIATE_TEST_SUITE_P(
    TemplateFile, Signature,
    testing::Values(SignatureCase{"Current", "T2x-4.00", ReadResult::Ok},
                    SignatureCase{"Old", "T2x-3.10", ReadResult::Ok},
                    SignatureCase{"NextVersion", "T2x-4.01", ReadResult::FormatMismatch},
                    SignatureCase{"LowerCase", "t2x-4.00", ReadResult::FormatMismatch},
                    SignatureCase{"Blank", "T2x-3.1 ", ReadResult::FormatMismatch},
                    SignatureCase{"Other", "T2X 4.00", ReadResult::FormatMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateFile, FilesTooShortForASignatureAreRefused) {
    TempDir dir;
    // Both contents end before the eight signature bytes are complete, the first one being empty.
    // They count as a wrong format and not as a file that cannot be opened.
    for (const Bytes& content : {Bytes{}, Bytes{'T', '2', 'x', '-', '4'}}) {
        writeBytes(dir.file("short.ATX"), content);
        ApplicationTemplate t = startUpTemplate();
        const Status read = readTemplateFile(dir.file("short.ATX"), t);
        EXPECT_EQ(read.kind<ReadResult>(), ReadResult::FormatMismatch);
        EXPECT_EQ(read.reason(), "it does not begin with T2x-4.00 or T2x-3.10");
    }
}

// A FIFO without a writer would hang the open; /dev/zero would read as a design of zeros
// after a valid signature was never there; none of them is a design file.
TEST(TemplateFile, OnlyARegularFileOpens) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.ATX").c_str(), 0600), 0);
    // The link's target is relative and so is resolved in the link's own folder, where the FIFO
    // lies. The link is refused for what it leads to, not for being a link.
    ASSERT_EQ(::symlink("fifo.ATX", dir.file("link.ATX").c_str()), 0);
    // Paths that are missing or are folders give the system's own wording, while the other kinds
    // share one text of the reader's.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.file("none.ATX"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {dir.file("fifo.ATX"), "not a regular file"},
        {dir.file("link.ATX"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        ApplicationTemplate t = startUpTemplate();
        const Status read = readTemplateFile(path, t);
        EXPECT_EQ(read.kind<ReadResult>(), ReadResult::CannotOpen);
        EXPECT_EQ(read.reason(), expected);
    }
}

// Two things cause the upgrade: the old signature, or a marker byte other than 0x40 under the
// current signature.
struct UpgradeCase {
    const char* name;
    const char* signature;
    std::uint8_t marker;
};
void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << c.name;
}

class Upgrade : public testing::TestWithParam<UpgradeCase> {};

// A template without the extra settings block gets its defaults and the default record
// prompt rows; everything else comes from the file.
TEST_P(Upgrade, ResetsExtraBlockAndRecordPromptRowsOnly) {
    TempDir dir;
    Bytes f = newTemplateFile(dir);
    std::memcpy(f.data(), GetParam().signature, 8);
    f[10496] = GetParam().marker;
    // These are the 13 bytes behind the marker. No default is 0x55, so any byte taken over from
    // the file would show.
    for (std::size_t i = 10497; i < 10510; ++i) f[i] = 0x55;  // whatever an old file held
    std::memcpy(&f[9933], "old prompt\0", 11);                // recordPromptPage row 1
    // The values from here on differ from those of a new template, so finding them after the read
    // proves that the upgrade did not reset them.
    f[8] = 2;                                                 // COM3
    f[9] = 3;                                                 // 19200
    std::memcpy(&f[35 + 2], "Stock\0", 6);                    // menu 1 caption
    std::memcpy(&f[9765], "backlight\0", 10);                 // backlightPage row 1
    writeBytes(dir.file("old.ATX"), f);

    ApplicationTemplate t{};
    ASSERT_TRUE(readTemplateFile(dir.file("old.ATX"), t));
    const auto* extra = reinterpret_cast<const std::uint8_t*>(&t.extra);
    // The whole block is back at the values New gives it, the marker included, so the template
    // counts as current from now on.
    EXPECT_EQ(Bytes(extra, extra + 14), (Bytes{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(t.recordPromptPage.row[0]), " Turn ON  prompting ");
    EXPECT_EQ(std::string(t.recordPromptPage.row[1]), " Turn OFF prompting ");
    EXPECT_EQ(std::string(t.recordPromptPage.row[2]), " Prompt stay on the ");
    EXPECT_EQ(std::string(t.recordPromptPage.row[3]), " screen :   00 ms   ");
    EXPECT_EQ(t.comSettings.portIndex, 2);
    EXPECT_EQ(t.comSettings.speedIndex, 3);
    EXPECT_EQ(std::string(t.menus[0].caption), "Stock");
    EXPECT_EQ(std::string(t.backlightPage.row[0]), "backlight");
}

INSTANTIATE_TEST_SUITE_P(TemplateFile, Upgrade,
                         testing::Values(UpgradeCase{"OldSignatureMarker0", "T2x-3.10", 0x00},
                                         UpgradeCase{"CurrentSignatureMarker41", "T2x-4.00", 0x41},
                                         UpgradeCase{"CurrentSignatureMarkerFF", "T2x-4.00", 0xFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateFile, ShortFileLeavesWhatLiesBeyondItsEndAsItWas) {
    TempDir dir;
    Bytes f = newTemplateFile(dir);
    // 108 bytes leave 100 for the template: 27 up to the end of the barcode block and 73 of menu
    // 1's 250.
    f.resize(8 + 100);  // the signature, comSettings, startFrom, barcode, part of menu 1
    f[8] = 4;
    writeBytes(dir.file("short.ATX"), f);

    ApplicationTemplate t{};
    // The fill value makes any byte visible that the reader writes beyond the file's end.
    std::memset(&t, 0xAA, sizeof t);
    // The marker lies beyond the end of this file, so the value in memory decides. Left at 0xAA,
    // it would set off the upgrade and change the prompt rows and the extra block.
    t.extra.marker = kExtraMarker;  // a current template in memory: no upgrade
    ASSERT_TRUE(readTemplateFile(dir.file("short.ATX"), t));
    const auto* mem = reinterpret_cast<const std::uint8_t*>(&t);
    // Memory and file have the same layout, shifted by the eight signature bytes: template byte 0
    // is file byte 8.
    EXPECT_EQ(Bytes(mem, mem + 100), slice(f, 8, 100));
    // The comparison stops before the extra block because its marker was set by hand and is no
    // longer 0xAA.
    EXPECT_EQ(Bytes(mem + 100, mem + offsetof(ApplicationTemplate, extra)),
              Bytes(offsetof(ApplicationTemplate, extra) - 100, 0xAA));
}

TEST(TemplateFile, LongFileIsReadOnlyUpToItsReservedTail) {
    TempDir dir;
    Bytes f = newTemplateFile(dir);
    for (std::size_t i = 10510; i < f.size(); ++i) f[i] = 0x77;  // a tail that is not zero
    // The file now has 500 bytes too many behind a filled reserved tail. Neither makes the read
    // fail.
    f.insert(f.end(), 500, 0x66);
    writeBytes(dir.file("long.ATX"), f);

    ApplicationTemplate t{};
    ASSERT_TRUE(readTemplateFile(dir.file("long.ATX"), t));
    EXPECT_TRUE(sameBytes(t, startUpTemplate()));
    ASSERT_TRUE(writeTemplateFile(t, dir.file("again.ATX")));
    // The writer puts zeros into the tail again, so the 0x77 bytes and the surplus are gone after
    // one save.
    EXPECT_EQ(readBytes(dir.file("again.ATX")), newTemplateFile(dir));
}

// ---- Saving replaces the old file only with a complete new one ----

class TemplateWrite : public testing::Test {
protected:
    // Must stay declared before target, whose initial value calls it: members are initialised in
    // the order of their declaration.
    TempDir dir;
    std::string target = dir.file("plan.ATX");
    // The target's content before the test's own save; a save that fails must leave the file equal
    // to it.
    Bytes oldBytes;

    void SetUp() override {
        ApplicationTemplate old = startUpTemplate();
        // The caption makes the old file differ from a new template. Without it, a kept file and a
        // replaced one would look the same.
        setSlotText(old.menus[0].caption, "old design");
        ASSERT_TRUE(writeTemplateFile(old, target));
        oldBytes = readBytes(target);
    }
};

TEST_F(TemplateWrite, FailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // A file-size limit makes the writes fail after the file was created.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // The limit is well below the 10596 bytes of a complete file, so the write breaks off partway.
    // Just the soft limit is lowered, so it can be raised again afterwards.
    small.rlim_cur = 1000;
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that reads "File too large".
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored, so a failing
    // check cannot leave them changed for later tests.
    const Status written = writeTemplateFile(startUpTemplate(), target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.reason(), "File too large");
    EXPECT_EQ(readBytes(target), oldBytes);
    // The folder lists just the old file, so a partly written temporary file was removed.
    EXPECT_EQ(test::folderEntries(dir.path()), std::vector<std::string>{"plan.ATX"});
}

TEST_F(TemplateWrite, FailedCreateNamesTheSystemsReason) {
    struct Case {
        std::string path;
        const char* reason;
    };
    ASSERT_EQ(::mkdir(dir.file("folder.ATX").c_str(), 0755), 0);
    // In order: a parent folder that does not exist, a regular file used as a folder, and a target
    // that is itself a folder.
    for (const Case& c : {Case{dir.file("missing/plan.ATX"), "No such file or directory"},
                          Case{target + "/inside.ATX", "Not a directory"},
                          Case{dir.file("folder.ATX"), "Is a directory"}}) {
        const Status written = writeTemplateFile(startUpTemplate(), c.path);
        EXPECT_FALSE(written.ok()) << c.path;
        EXPECT_EQ(written.reason(), c.reason) << c.path;
    }
    EXPECT_EQ(readBytes(target), oldBytes);
    // The folder is still there and no temporary file was left beside the old design.
    EXPECT_EQ(test::folderEntries(dir.path()),
              (std::vector<std::string>{"folder.ATX", "plan.ATX"}));
}

TEST_F(TemplateWrite, ReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    // The folder can still be read and entered, but no file can be created in it or renamed. The
    // old file's own mode is not the obstacle.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const Status written = writeTemplateFile(startUpTemplate(), target);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.reason(), "Permission denied");
    EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(TemplateWrite, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    // Renaming a new file over this one would need write permission for the folder only, which
    // exists here. The refusal therefore has to come from the mode of the file itself.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    const Status written = writeTemplateFile(startUpTemplate(), target);
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.reason(), "Permission denied");
    EXPECT_EQ(readBytes(target), oldBytes);
}

TEST_F(TemplateWrite, ReplacedFileKeepsItsPermissions) {
    // A newly created file does not inherit the mode of the one it replaces, so the writer has to
    // carry 0640 over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(writeTemplateFile(startUpTemplate(), target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // st_mode also holds the file type, and the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Guards against a pass by doing nothing: the mode would also be unchanged if no save had
    // taken place.
    EXPECT_NE(readBytes(target), oldBytes);
}

TEST_F(TemplateWrite, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
    const std::string link = dir.file("link.ATX");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(writeTemplateFile(startUpTemplate(), link));
    // A rename onto the link's own path would turn the link into a regular file and leave the
    // target with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readBytes(target), newTemplateFile(dir));
}

TEST_F(TemplateWrite, NameAsLongAsTheSystemAllows) {
    std::string folder = dir.path();
    for (int i = 0; i < 3; ++i) {  // a path well beyond 255 characters in all
        folder += "/" + std::string(100, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    // 251 letters and ".ATX" use up the 255 bytes allowed for one name. A temporary name made by
    // adding to this one would be too long for the system.
    const std::string path = folder + "/" + std::string(251, 'n') + ".ATX";  // a 255-byte name
    const Status written = writeTemplateFile(startUpTemplate(), path);
    ASSERT_TRUE(written.ok()) << written.reason();
    EXPECT_EQ(readBytes(path).size(), 10596u);
}
