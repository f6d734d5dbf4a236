// The desktop entry, the AppStream metainfo and the file type of designs: each is checked
// by the tool that the desktop's own software uses, and the file type by what the MIME
// database makes of real files.

#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "tests/desktop/MimeHome.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

// KESTA_RESOURCES has to be a string literal, since it is joined to the file name at compile time.
constexpr const char* kDesktopEntry = KESTA_RESOURCES "/org.kesta.kesta.desktop";
constexpr const char* kMetainfo = KESTA_RESOURCES "/org.kesta.kesta.metainfo.xml";
constexpr const char* kType = "application/x-kesta-template";

// Stream buffer iterators keep blanks and line ends, which the searches below depend on. A file
// that cannot be opened gives an empty string, so those searches fail.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopEntry, IsValidAndOpensDesignsWithTheProgram) {
    const ProgramRun run = runProgram({"/usr/bin/desktop-file-validate", kDesktopEntry});
    EXPECT_EQ(run.status, 0);
    // The output is checked besides the status because a remark need not make the tool fail.
    EXPECT_EQ(run.out + run.err, "");  // not even a hint
    const std::string entry = readText(kDesktopEntry);
    // The line ends on both sides make each a whole-line match; without them "Icon=kesta" would
    // also be found in "Icon=kesta-old".
    for (const char* line : {"\nExec=kesta %f\n", "\nMimeType=application/x-kesta-template;\n",
                             "\nIcon=kesta\n", "\nType=Application\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST(Metainfo, ValidatesAndNamesTheEntryAndTheFileType) {
    const ProgramRun run =
        runProgram({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic", kMetainfo});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Not even a pedantic hint (a caption too long, ...). Notes (I:) may stay: AppStream
    // before 1.0 does not know <developer> yet, which the metainfo carries for the newer.
    const std::regex hint(R"(^[EWP]: )", std::regex::multiline);
    EXPECT_FALSE(std::regex_search(run.out, hint)) << run.out;
    const std::string info = readText(kMetainfo);
    for (const char* part :
         {"<id>org.kesta.kesta</id>", "<launchable type=\"desktop-id\">org.kesta.kesta.desktop<",
          "<mediatype>application/x-kesta-template</mediatype>", "<binary>kesta</binary>"})
        EXPECT_NE(info.find(part), std::string::npos) << part;
}

// A PNG's width and height, from its IHDR chunk (big-endian, at bytes 16 and 20).
std::pair<unsigned, unsigned> pngSize(const std::string& path) {
    const std::string bytes = readText(path).substr(0, 24);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto at = [&](std::size_t i) {
        unsigned value = 0;
        for (std::size_t k = i; k < i + 4; ++k) value = value << 8 | std::uint8_t(bytes[k]);
        return value;
    };
    return {at(16), at(20)};
}

// What the software centres show beside the program: the licence, the homepage the package
// names too, and screenshots, each a picture of the user guide (docs/images) published under
// the homepage, with its caption and the picture's own size.
TEST(Metainfo, ShowsTheGuidesPicturesUnderTheHomepage) {
    const std::string info = readText(kMetainfo);
    for (const char* part :
         {"<project_license>MIT</project_license>", "<metadata_license>CC0-1.0</metadata_license>",
          "<url type=\"homepage\">" KESTA_HOMEPAGE "</url>", "<developer id=\"org.kesta\">",
          "<screenshot type=\"default\">"})
        EXPECT_NE(info.find(part), std::string::npos) << part;

    const std::regex shot(
        R"re(<screenshot[^>]*>\s*<caption>([^<]+)</caption>\s*)re"
        R"re(<image type="source" width="(\d+)" height="(\d+)">([^<]+)</image>\s*</screenshot>)re");
    const std::string base = KESTA_HOMEPAGE "docs/images/";
    int shots = 0;
    for (std::sregex_iterator m(info.begin(), info.end(), shot), end; m != end; ++m, ++shots) {
        const std::string url = (*m)[4];
        SCOPED_TRACE(url);
        ASSERT_EQ(url.substr(0, base.size()), base);
        const auto [width, height] =
            pngSize(KESTA_SOURCE "/docs/images/" + url.substr(base.size()));
        EXPECT_EQ(std::to_string(width), (*m)[2]);
        EXPECT_EQ(std::to_string(height), (*m)[3]);
    }
    EXPECT_GE(shots, 3);
    // Every screenshot was matched: none without a caption or with a picture elsewhere.
    std::size_t opened = 0;
    for (std::size_t at = info.find("<screenshot"); at != std::string::npos;
         at = info.find("<screenshot", at + 1))
        opened += info.compare(at, 12, "<screenshots") != 0;
    EXPECT_EQ(opened, std::size_t(shots));
}

TEST(DesignFileType, IsKnownByNameAndBySignature) {
    // A MimeHome has to exist before this test runs: its constructor compiles the database and
    // points XDG_DATA_HOME at it, and compiled() just returns the stored outcome.
    ASSERT_EQ(MimeHome::compiled().status, 0) << MimeHome::compiled().err;
    TempDir dir;
    // The extension rows have no content and the content rows have names without an extension, so
    // each way of matching is tested by itself. The signature counts at the very start, so one
    // blank before it is enough to miss. In the last row the content decides despite the .bin
    // name.
    const struct {
        const char* name;
        const char* content;
        QMimeDatabase::MatchMode mode;
        bool design;
    } cases[] = {
        {"plan.ATX", "", QMimeDatabase::MatchExtension, true},
        {"plan.atx", "", QMimeDatabase::MatchExtension, true},
        {"plan.ATX.bak", "", QMimeDatabase::MatchExtension, false},
        {"current", "T2x-4.00\x01\x00", QMimeDatabase::MatchContent, true},
        {"old", "T2x-3.10\x01\x00", QMimeDatabase::MatchContent, true},
        {"other", "T2x-4.01\x01\x00", QMimeDatabase::MatchContent, false},
        {"late", " T2x-4.00\x01\x00", QMimeDatabase::MatchContent, false},
        {"renamed.bin", "T2x-4.00\x01\x00", QMimeDatabase::MatchDefault, true},
    };
    QMimeDatabase db;
    // Without this check, the rows that expect no match would pass even if the type were unknown.
    EXPECT_TRUE(db.mimeTypeForName(QString::fromLatin1(kType)).isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the database looks at them. Content is written as a C string and stops before the
        // NUL.
        std::ofstream(path, std::ios::binary) << c.content;
        const QMimeType type = db.mimeTypeForFile(QString::fromStdString(path), c.mode);
        EXPECT_EQ(type.name() == QLatin1String(kType), c.design) << type.name().toStdString();
    }
}

}  // namespace
}  // namespace kesta::test

#ifdef KESTA_CLI
namespace kesta::test {
namespace {

// The bash completions of kesta-cli, t20-peer and tablink, run by bash with the system's
// bash-completion, the way a TAB runs them; commands, roles and options come from the
// programs' own help, file names from a real folder.
TEST(BashCompletion, OffersCommandsOptionsAndValues) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    std::ofstream(dir.file("sample.txt")) << "1\n";
    const std::string files = dir.file("s");
    const struct {
        const char* program;
        const char* path;
        std::vector<std::string> words;  // after the program; the last is being typed
        std::string offers;
    } cases[] = {
        {"kesta-cli", KESTA_CLI, {"d"}, "deploy\ndiff\ndownload\ndump\n"},
        {"kesta-cli", KESTA_CLI, {"--v"}, "--version\n"},
        {"kesta-cli", KESTA_CLI, {"image", "-"}, "-h\n--help\n-o\n"},
        {"kesta-cli", KESTA_CLI, {"download", "--s"}, "--speed\n--strict\n"},
        {"kesta-cli", KESTA_CLI, {"download", "--speed", "1"}, "115200\n19200\n"},
        {"kesta-cli",
         KESTA_CLI,
         {"lookup", "--port", "COM"},
         "COM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\n"},
        {"t20-peer", KESTA_PEER, {"r"}, "receive-program\nreceive-lookup\n"},
        {"t20-peer", KESTA_PEER, {"--s"}, "--serve\n"},
        {"t20-peer", KESTA_PEER, {"receive-program", "--ou"}, "--out\n"},
        {"t20-peer", KESTA_PEER, {"serve", "--ou"}, "--out-dir\n"},
        {"t20-peer", KESTA_PEER, {"--serve", "--rec"}, "--records\n--record-format\n"},
        {"t20-peer", KESTA_PEER, {"upload", "--pace", "5"}, "57600\n"},
        {"t20-peer", KESTA_PEER, {"serve", "--out-dir", files}, dir.file("sub") + "\n"},
        {"t20-peer",
         KESTA_PEER,
         {"upload", "--records", files},
         dir.file("sample.txt") + "\n" + dir.file("sub") + "\n"},
        {"tablink", KESTA_TABLINK, {"--"}, "--trace\n--help\n--version\n--\n"},
        {"tablink", KESTA_TABLINK, {"-"}, "--trace\n-h\n--help\n--version\n--\n"},
        {"tablink",
         KESTA_TABLINK,
         {"--trace", files},
         dir.file("sample.txt") + "\n" + dir.file("sub") + "\n"},
        {"tablink", KESTA_TABLINK, {files}, dir.file("sample.txt") + "\n" + dir.file("sub") + "\n"},
        {"tablink", KESTA_TABLINK, {"PARTS.TXT,2"}, "\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{"/bin/bash", KESTA_SOURCE "/tests/desktop/complete.bash",
                                      std::string(KESTA_RESOURCES "/bash-completion/") + c.program,
                                      c.path};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(std::string(c.program) + " " + c.words.front() + " ... " + c.words.back());
        const ProgramRun run = runProgram(argv);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.offers);
    }
}

}  // namespace
}  // namespace kesta::test
#endif
