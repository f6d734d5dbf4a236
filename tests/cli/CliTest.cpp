// kesta-cli new and dump, run as the user runs them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using kesta::test::readBytes;
using kesta::test::TempDir;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Stdout is kept as one string, because some commands print binary data with zero bytes that
// splitting into lines would alter.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Starts kesta-cli with `args` (no shell), stdin from /dev/null, and collects its output.
CliRun runCli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KESTA_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    auto ran = kesta::test::runProgram(argv);
    return {ran.status, ran.out, ran.err};
}

// The range is not checked: at + n must not pass the end of b, so the size is asserted before the
// calls.
std::string text(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

bool hasLine(const std::string& out, const std::string& line) {
    // The newlines around both sides make it match whole lines only: "password = 1" is not found
    // in "password = 12". The one put before out lets the first line match, and the last line
    // needs its own newline.
    return ("\n" + out).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(CliNew, WritesTheStartUpTemplate) {
    TempDir dir;
    const std::string path = dir.file("new.ATX");
    CliRun r = runCli({"new", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Bytes f = readBytes(path);
    ASSERT_EQ(f.size(), 10596u);
    EXPECT_EQ(text(f, 0, 8), "T2x-4.00");
    // The extra settings block starts at 10496 and takes 14 bytes, up to 10510, where the 86
    // reserved bytes begin: 10510 + 86 = 10596.
    EXPECT_EQ(f[10496], 0x40);
    EXPECT_EQ(text(f, 8604, 15), "   DAVENTRIX   ");
    EXPECT_EQ(Bytes(f.end() - 86, f.end()), Bytes(86, 0));
    // The 24 barcode bytes lie at 11 to 34, after the 8-byte signature and 3 bytes of port
    // settings. They equal applyBarcodeDefaults run on zeros, so bytes 11 and 23, which it leaves
    // alone, are 0.
    EXPECT_EQ(Bytes(f.begin() + 11, f.begin() + 35),
              (Bytes{0x9B, 0xC9, 0x00, 0x00, 0x00, 0x2D, 0x54, 0x80, 0x00, 0x19, 0x3D, 0x00,
                     0xFF, 0x01, 0xFE, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0x66, 0x03, 0x03, 0x00}));
    EXPECT_EQ(Bytes(f.begin() + 10496, f.begin() + 10510),
              (Bytes{0x40, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(CliNew, CannotSaveIsReportedWithTheSystemsReason) {
    TempDir dir;
    // The folder does not exist, so even the temporary file that a save writes first cannot be
    // created.
    CliRun r = runCli({"new", dir.file("missing/new.ATX")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("missing/new.ATX")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(CliDump, PrintsEveryFieldAsPathEqualsValue) {
    TempDir dir;
    const std::string path = dir.file("d.ATX");
    Bytes f;
    {
        ASSERT_EQ(runCli({"new", path}).status, 0);
        // The fields are patched straight into the bytes of a saved file, so the test depends on
        // the layout itself and not on the program's own editing code.
        f = readBytes(path);
    }
    // form 1 line 3 "text"; menu 2 caption "Stock"; a tab in form 2 line 1's prompt
    f[2535 + 15 + 2] = 1;
    // Menu records start at 35 and take 250 bytes each, with the caption 2 bytes in, so menu 2's
    // caption is at 287.
    std::memcpy(&f[35 + 250 + 2], "Stock\0", 6);
    // Form records start at 2535 and take 601 bytes each, with the prompts 23 bytes in, so this is
    // byte 3159. The count of 8 includes the terminator.
    std::memcpy(&f[2535 + 601 + 23], "Qty\t\"x\"\0", 8);
    f[8] = 5;  // COM6
    kesta::test::writeBytes(path, f);

    CliRun r = runCli({"dump", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(hasLine(r.out, "forms[1].lines[3].dataType = 1 (text)")) << r.out.substr(0, 400);
    EXPECT_TRUE(hasLine(r.out, "menus[2].caption = \"Stock\""));
    // The tab comes out as \x09 and each quote as \", so a prompt cannot break the one-line form
    // of an entry.
    EXPECT_TRUE(hasLine(r.out, "forms[2].lines[1].prompt = \"Qty\\x09\\\"x\\\"\""));
    EXPECT_TRUE(hasLine(r.out, "comSettings.portIndex = 5 (COM6)"));
    EXPECT_TRUE(hasLine(r.out, "welcomePage.rows[1] = \"   DAVENTRIX   \""));
    EXPECT_TRUE(hasLine(r.out, "extra.marker = 64 ('@')"));
    // One "path = value" per line, and the same output every time.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < r.out.size();) {
        std::size_t end = r.out.find('\n', at);
        // Every line must end with a newline, the last one included. Otherwise end would be npos
        // and the step below would go wrong.
        ASSERT_NE(end, std::string::npos);
        EXPECT_NE(r.out.substr(at, end - at).find(" = "), std::string::npos);
        ++lines;
        at = end + 1;
    }
    EXPECT_GT(lines, 2000u);
    EXPECT_EQ(runCli({"dump", path}).out, r.out);
}

TEST(CliDump, ReadsAsOpenDoesUpgradingAnOldTemplate) {
    TempDir dir;
    const std::string path = dir.file("old.ATX");
    ASSERT_EQ(runCli({"new", path}).status, 0);
    Bytes f = readBytes(path);
    // The old signature only has to be accepted. What starts the upgrade is the marker at 10496,
    // which is zeroed next.
    std::memcpy(f.data(), "T2x-3.10", 8);
    f[10496] = 0;
    f[10497] = 0;  // addReturnLineFeed as an old file might hold it
    kesta::test::writeBytes(path, f);
    CliRun r = runCli({"dump", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "extra.marker = 64 ('@')"));
    // The file held 0 here, so a 1 shows that the whole block was replaced by the defaults and not
    // just its marker.
    EXPECT_TRUE(hasLine(r.out, "extra.addReturnLineFeed = 1"));
}

TEST(CliDump, PasswordIsShownOnlyWhenAsked) {
    TempDir dir;
    const std::string path = dir.file("p.ATX");
    ASSERT_EQ(runCli({"new", path}).status, 0);
    Bytes f = readBytes(path);
    // The terminator is copied too, so the length is 4 whatever the slot held behind it.
    std::memcpy(&f[10486], "4711\0", 5);
    kesta::test::writeBytes(path, f);
    EXPECT_TRUE(hasLine(runCli({"dump", path}).out, "password = (hidden, 4 characters)"));
    EXPECT_TRUE(hasLine(runCli({"dump", "--show-password", path}).out, "password = \"4711\""));
}

TEST(CliDump, ErrorsGoToStandardErrorWithStatusOne) {
    TempDir dir;
    // Nine bytes are enough for a full signature, so the file is refused because "T2x-4.01" is
    // neither known signature and not because it is short.
    kesta::test::writeBytes(dir.file("other.ATX"),
                            Bytes{'T', '2', 'x', '-', '4', '.', '0', '1', 0});
    struct Case {
        std::string file;
        std::string message;
    };
    // The three cases fail at different points: on the signature, on opening a missing file, and
    // on opening a folder. For dump all of them give 1, where check gives 2 for a file it cannot
    // read.
    for (const Case& c : {Case{dir.file("other.ATX"), "Format mismatch !!!"},
                          Case{dir.file("none.ATX"), "No such file or directory"},
                          Case{dir.path(), "Is a directory"}}) {
        CliRun r = runCli({"dump", c.file});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(Cli, BadUsagePrintsTheUsageWithStatusTwo) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {{"new"},
                                                         {"new", "a.ATX", "b.ATX"},
                                                         {"dump"},
                                                         {"dump", "--bogus", "a.ATX"},
                                                         {"dump", "a.ATX", "b.ATX"}};
    for (const auto& args : cases) {
        CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.size();
        // The usage shown is that of the command given, so args[0] is part of the expected text.
        EXPECT_NE(r.err.find("usage: kesta-cli " + args[0]), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    CliRun none = runCli({});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("new FILE"), std::string::npos);
    CliRun unknown = runCli({"frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    // A word that is no command, or no option, is named, and the commands are listed.
    struct Unknown {
        std::vector<std::string> args;
        std::string said;
    };
    for (const Unknown& u :
         {Unknown{{"frobnicate"}, "kesta-cli: unknown command \"frobnicate\"\n"},
          Unknown{{"help", "frobnicate"}, "kesta-cli: unknown command \"frobnicate\"\n"},
          Unknown{{"--bogus"}, "kesta-cli: unknown option \"--bogus\"\n"},
          Unknown{{"help", "dump", "new"}, "kesta-cli: help takes one command\n"}}) {
        CliRun r = runCli(u.args);
        EXPECT_EQ(r.status, 2) << u.said;
        EXPECT_EQ(r.out, "") << u.said;
        // The complaint has to come first on stderr, with the list of commands after it.
        EXPECT_TRUE(r.err.starts_with(u.said)) << r.err;
        EXPECT_NE(r.err.find("dump [--show-password] FILE"), std::string::npos) << r.err;
    }
    CliRun help = runCli({"help"});
    // Help that was asked for is a result: it goes to stdout with status 0, while the same list
    // after a mistake goes to stderr with 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("dump [--show-password] FILE"), std::string::npos);
    EXPECT_EQ(kesta::test::folderEntries(dir.path()), std::vector<std::string>{});
}

TEST(Cli, VersionHelpAndOptionForms) {
    CliRun version = runCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // The expected text uses the build's own KESTA_VERSION, so a new version needs no change here.
    EXPECT_EQ(version.out, std::string("kesta-cli ") + KESTA_VERSION + "\n");
    auto peer = kesta::test::runProgram({KESTA_PEER_PATH, "--version"});
    EXPECT_EQ(peer.status, 0);
    EXPECT_EQ(peer.out, std::string("t20-peer ") + KESTA_VERSION + "\n");

    // Each command has its own help on stdout, also as `help COMMAND`.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", "--help"}, {"help", "dump"}, {"dump", "-h"}}) {
        CliRun help = runCli(args);
        EXPECT_EQ(help.status, 0) << args[0];
        EXPECT_NE(help.out.find("--show-password"), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
    }

    // --opt=value is --opt value: a lookup to a port that is not there fails on the port
    // (1), not on the command line (2).
    TempDir dir;
    // The file exists and holds one record, which leaves the port as the only thing that can fail.
    kesta::test::writeBytes(dir.file("L.TXT"), {'a', '\r', '\n'});
    CliRun equals = runCli({"lookup", dir.file("L.TXT"), "--speed=9600", "--port=/dev/kesta-none"});
    EXPECT_EQ(equals.status, 1) << equals.err;
    EXPECT_NE(equals.err.find("/dev/kesta-none"), std::string::npos) << equals.err;
}

// A command whose result is what it prints fails when that cannot be written: a script that
// sends it to a full disk must not take an empty file for the result.
TEST(Cli, OutputThatCannotBeWrittenFailsTheCommand) {
    TempDir dir;
    ASSERT_EQ(runCli({"new", dir.file("a.ATX")}).status, 0);
    const std::string design = dir.file("a.ATX");
    kesta::test::writeBytes(dir.file("DATA.TXT"), {'a', ',', 'b', '\r', '\n'});
    struct Case {
        std::vector<std::string> args;
        int status;  // check keeps 1 for "errors found": it fails such output with 2
    };
    const std::vector<Case> cases = {
        {{"simulate", design, "ENTER"}, 1},
        {{"dump", design}, 1},
        {{"check", design}, 2},
        {{"image", design, "-o", "-"}, 1},
        {{"text", design}, 1},
        {{"export", dir.file("DATA.TXT"), "--delimiter", ",", "-o", "-"}, 1},
        {{"--version"}, 1},
        {{"--help"}, 1},
        {{"dump", "--help"}, 1},
    };
    // /dev/full is a Linux device that accepts an open but fails each write with "No space left on
    // device", so the error only shows up when output is written or flushed.
    for (const auto& [args, status] : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args.back() : ""));
        // Written in full first, so the command is known to print something.
        ASSERT_FALSE(runCli(args).out.empty());
        std::vector<std::string> argv = {KESTA_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto full = kesta::test::runProgram(argv, std::chrono::seconds(60), "/dev/full");
        EXPECT_EQ(full.status, status);
        const std::string said = "kesta-cli: cannot write the output: No space left on device\n";
        // Only the end of stderr is compared, so a command may print other messages before this
        // one.
        EXPECT_TRUE(full.err.ends_with(said)) << full.err;
    }
    // t20-peer's help and version likewise.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--help"}, {"upload", "--help"}}) {
        std::vector<std::string> argv = {KESTA_PEER_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        SCOPED_TRACE(argv.back());
        ASSERT_FALSE(kesta::test::runProgram(argv).out.empty());
        const auto full = kesta::test::runProgram(argv, std::chrono::seconds(60), "/dev/full");
        EXPECT_EQ(full.status, 1);
        // Here stderr must be exactly this line, since help and version have nothing else to
        // report.
        EXPECT_EQ(full.err, "t20-peer: cannot write the output: No space left on device\n");
    }
}

// A FIFO or a device given as an input would hang the command in open(); as an output it
// would be replaced by a plain file (as root even /dev/null). Each is refused at once, with a
// message that names it.
TEST(Cli, FilesThatAreNotPlainFilesAreRefusedAtOnce) {
    TempDir dir;
    ASSERT_EQ(runCli({"new", dir.file("a.ATX")}).status, 0);
    const std::string design = dir.file("a.ATX");
    const std::string fifo = dir.file("fifo.ATX");
    // Nobody ever opens the other end of this FIFO, so a plain blocking open of it would never
    // return.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;  // a line of stderr
    };
    // The port given to lookup and deploy does not exist, so a message about the FIFO also shows
    // that the file is looked at before the port. For text and build an unreadable input gives 2,
    // for the others 1.
    const std::vector<Case> cases = {
        {{"dump", fifo}, 1, "kesta-cli: cannot open " + fifo + ": not a regular file"},
        {{"simulate", fifo, "ENTER"}, 1, "kesta-cli: cannot open " + fifo + ": not a regular file"},
        {{"image", "/dev/zero", "-o", dir.file("a.bin")},
         1,
         "kesta-cli: cannot open /dev/zero: not a regular file"},
        {{"lookup", fifo, "--port", "/dev/kesta-none"}, 1, fifo + ": not a regular file"},
        {{"deploy", design, "--lookup", fifo, "--port", "/dev/kesta-none"},
         1,
         fifo + ": not a regular file"},
        {{"image", design, "-o", fifo},
         1,
         "kesta-cli: cannot write " + fifo + ": not a regular file"},
        {{"image", design, "-o", "/dev/null"},
         1,
         "kesta-cli: cannot write /dev/null: not a regular file"},
        {{"new", fifo}, 1, "kesta-cli: cannot write " + fifo + ": not a regular file"},
        {{"text", fifo}, 2, "kesta-cli: cannot open " + fifo + ": not a regular file"},
        {{"build", fifo, "-o", dir.file("b.ATX")},
         2,
         "kesta-cli: cannot open " + fifo + ": not a regular file"},
        {{"export", fifo, "--delimiter", ",", "-o", "-"},
         1,
         "kesta-cli: cannot read " + fifo + ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // The newline put before stderr makes the message match only at the start of a line, and
        // what follows it on that line is left open.
        EXPECT_NE(("\n" + run.err).find("\n" + c.said), std::string::npos) << run.err;
    }
    // A save renames a new file over its target, which would have turned the FIFO or the device
    // into a plain file. The types are therefore checked again after all the runs.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // The refused /dev/zero input must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.bin")));
}

TEST(Cli, ImageToStdoutIsTheImageFile) {
    TempDir dir;
    ASSERT_EQ(runCli({"new", dir.file("a.ATX")}).status, 0);
    ASSERT_EQ(runCli({"image", dir.file("a.ATX"), "-o", dir.file("a.bin")}).status, 0);
    CliRun out = runCli({"image", dir.file("a.ATX"), "-o", "-"});
    EXPECT_EQ(out.status, 0) << out.err;
    const Bytes file = readBytes(dir.file("a.bin"));
    // The size is asserted first, so that two equally empty results cannot pass as equal.
    ASSERT_EQ(file.size(), 10500u);
    EXPECT_EQ(Bytes(out.out.begin(), out.out.end()), file);

    CliRun design = runCli({"new", "-"});
    EXPECT_EQ(design.status, 0) << design.err;
    // "-" makes new write the design to stdout. It must match the file saved at the top byte for
    // byte, zero tail included, which also shows that two runs of new give the same bytes.
    EXPECT_EQ(Bytes(design.out.begin(), design.out.end()), readBytes(dir.file("a.ATX")));
}
