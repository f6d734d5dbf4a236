// Lookup file downloads against a scripted terminal on the virtual clock.

#include "tests/link/DownloadFixture.h"

namespace kesta::test {
namespace {

TEST_F(DownloadTest, LookupLinesAreFramedAsTheFileSplitsThem) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<Bytes> lines;  // after the command word, "OVER" included
    };
    const Bytes over = bytes("OVER\r");
    const std::vector<Case> cases = {
        {"CR LF", "a\r\nbc\r\n", {{'a', 0x00, 0x61, CR}, {'b', 'c', 0x00, 0xC5, CR}, over}},
        {"LF only", "a\nbc\n", {{'a', 0x00, 0x61, CR}, {'b', 'c', 0x00, 0xC5, CR}, over}},
        {"CR only", "a\rbc\r", {{'a', 0x00, 0x61, CR}, {'b', 'c', 0x00, 0xC5, CR}, over}},
        {"mixed, last line without a line end",
         "a\nbc\r\nd\re",
         {{'a', 0x00, 0x61, CR},
          {'b', 'c', 0x00, 0xC5, CR},
          {'d', 0x00, 0x64, CR},
          {'e', 0x00, 0x65, CR},
          over}},
        {"empty lines between LF ends",
         "a\n\n\nb\n",
         {{'a', 0x00, 0x61, CR}, {0x00, 0x00, CR}, {0x00, 0x00, CR}, {'b', 0x00, 0x62, CR}, over}},
        {"LF CR is two line ends",
         "a\n\rb",
         {{'a', 0x00, 0x61, CR}, {0x00, 0x00, CR}, {'b', 0x00, 0x62, CR}, over}},
        {"no CR after the last line",
         "a\r\nb\r\nc",
         {{'a', 0x00, 0x61, CR}, {'b', 0x00, 0x62, CR}, {'c', 0x00, 0x63, CR}, over}},
        {"empty file", "", {over}},
        {"empty line", "a\r\n\r\n", {{'a', 0x00, 0x61, CR}, {0x00, 0x00, CR}, over}},
        {"sum 0x0D0D",
         std::string(13, '\xFF') + "\x1A\r\n",
         {bytes(std::string(13, '\xFF') + "\x1A\x0E\x0E\r"), over}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<LinkRig>();
        terminalAcks();
        ASSERT_TRUE(downloadLookup(lookupFile(c.content)));
        EXPECT_EQ(rig->port.writes[0], bytes("DAVENT\r"));
        EXPECT_EQ(linesSent(), c.lines);
        EXPECT_EQ(rig->progress.positions.back(), 100);
        EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{"Downloaded completely!"});
        EXPECT_EQ(rig->port.line().baudRate, 9600u);
    }
}

TEST_F(DownloadTest, LookupProgressFollowsTheBytesRead) {
    terminalAcks();
    std::string content;
    for (int i = 0; i < 30; ++i) content += "12345678\r\n";  // 300 bytes
    ASSERT_TRUE(downloadLookup(lookupFile(content)));
    EXPECT_EQ(rig->progress.positions, (std::vector<int>{0, 42, 85, 100, 100}));
}

// The bar steps after each 128-byte block of the file; by then every line that ends inside
// the block has gone, whatever ends the lines (an LF file does not go all at the end).
TEST_F(DownloadTest, LookupProgressStepsComeAfterTheLinesTheyCount) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        rig = std::make_unique<LinkRig>();
        std::string content;
        for (int i = 0; i < 40; ++i) content += "1234567" + end;
        std::vector<std::size_t> stepsBefore;  // progress steps shown before each write
        terminalAcks([&](std::size_t, const Bytes&) -> std::optional<Reply> {
            stepsBefore.push_back(rig->progress.positions.size());
            return std::nullopt;
        });
        ASSERT_TRUE(downloadLookup(lookupFile(content)));
        ASSERT_EQ(linesSent().size(), 41u);
        const std::size_t lineBytes = 7 + end.size();
        for (std::size_t k = 0; k < 40; ++k) {
            const std::size_t endByte = k * lineBytes + 7;
            // The initial 0, then one step per block read before the one holding endByte.
            EXPECT_EQ(stepsBefore[k + 1], 1 + endByte / 128) << "line " << k + 1;
            EXPECT_EQ(linesSent()[k], bytes("1234567\x01\x6c\r"));
        }
    }
}

TEST_F(DownloadTest, ALineLongerThan253BytesIsRefusedBeforeAnythingIsSent) {
    terminalAcks();
    const std::string fits = std::string(253, 'x') + "\r\n";
    ASSERT_TRUE(downloadLookup(lookupFile(fits + fits)));

    rig = std::make_unique<LinkRig>();
    EXPECT_FALSE(downloadLookup(lookupFile(fits + "short\r\n" + std::string(254, 'y') + "\r\n")));
    EXPECT_EQ(rig->port.opens, 0);
    ASSERT_EQ(rig->prompter.texts().size(), 1u);
    EXPECT_NE(rig->prompter.texts()[0].find("Line 3 "), std::string::npos)
        << rig->prompter.texts()[0];
}

// The limit counts the bytes a line sends, whatever ends it: 253 go, 254 are refused.
TEST_F(DownloadTest, TheLineLimitCountsWhatIsSentWhateverTheLineEnds) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        const std::string fits = std::string(253, 'x') + end;
        rig = std::make_unique<LinkRig>();
        terminalAcks();
        ASSERT_TRUE(downloadLookup(lookupFile(fits + fits + fits)));
        ASSERT_EQ(linesSent().size(), 4u);
        EXPECT_EQ(linesSent()[2].size(), 253u + 3u);

        rig = std::make_unique<LinkRig>();
        terminalAcks();
        EXPECT_FALSE(downloadLookup(lookupFile(fits + std::string(254, 'y') + end + fits)));
        EXPECT_EQ(rig->port.opens, 0);
        EXPECT_EQ(rig->prompter.texts(),
                  std::vector<std::string>{"Line 2 of the lookup file is longer than 253 "
                                           "characters; the terminal cannot take it. Nothing "
                                           "was sent."});
    }
}

// The file is read once, before the port opens: a file cut short or rewritten meanwhile
// cannot put a wrong line on the wire, and a retry sends exactly what the first attempt did.
TEST_F(DownloadTest, AFileChangedDuringTheTransferStillSendsTheLinesThatWereChecked) {
    std::string content;
    for (int i = 0; i < 2000; ++i) content += "abcdefghi\r\n";
    const std::string path = lookupFile(content);
    terminalAcks([&](std::size_t i, const Bytes&) -> std::optional<Reply> {
        if (i == 1) fs::resize_file(path, 0);
        if (i == 2) std::ofstream(path, std::ios::binary) << std::string(400, 'z');
        if (i >= 1500 && i < 1504) return silence();  // line 1500 fails: the attempt again
        return std::nullopt;
    });
    rig->prompter.answers = {Answer::Yes};
    ASSERT_TRUE(downloadLookup(path));
    const Bytes line = bytes("abcdefghi\x03\x8d\r");
    const auto& w = rig->port.writes;
    ASSERT_EQ(w.size(), 1u + 1499u + 4u + 1u + 2000u + 1u);
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] == bytes("DAVENT\r") || w[i] == bytes("OVER\r")) continue;
        ASSERT_EQ(w[i], line) << "write " << i;
    }
    EXPECT_EQ(w[1504], bytes("DAVENT\r"));
    EXPECT_EQ(w.back(), bytes("OVER\r"));
}

TEST_F(DownloadTest, ARetriedLookupDownloadSendsTheFileFromItsFirstLine) {
    int line2 = 0;
    terminalAcks([&](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (w[0] == '2' && line2++ < 4) return reply("NAK\r");
        return std::nullopt;
    });
    rig->prompter.answers = {Answer::Yes};
    ASSERT_TRUE(downloadLookup(lookupFile("1\r\n2\r\n3\r\n")));
    std::vector<char> firsts;
    for (const auto& w : rig->port.writes) firsts.push_back(static_cast<char>(w[0]));
    EXPECT_EQ(std::string(firsts.begin(), firsts.end()), "D12222D123O");
}

// A line garbled into two pieces on the way draws two answers from the terminal, the second
// a little after the first. Taken as the answer to the resend, it would make the PC send
// the line a third time and read every later answer one send late: the terminal would hold
// line B twice, and a line it refused would pass as taken.
TEST_F(DownloadTest, TheSecondAnswerToADamagedLineIsNotTakenForTheNextOne) {
    terminalAcks([](std::size_t i, const Bytes&) -> std::optional<Reply> {
        if (i == 2) return Reply{{bytes("NAK\r"), 1}, {bytes("NAK\r"), 3}};  // B, in two pieces
        if (i == 3) return reply("ACK\r", 5);
        return std::nullopt;
    });
    ASSERT_TRUE(downloadLookup(lookupFile("A\r\nB\r\nC\r\n")));
    std::string firsts;
    for (const auto& w : rig->port.writes) firsts += static_cast<char>(w[0]);
    EXPECT_EQ(firsts, "DABBCO");
}

TEST_F(DownloadTest, TheUtilityDialectRetriesFullAndEmptiesTheQueueBeforeARetry) {
    terminalAcks([](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (w[0] == 'a') return reply("FULL\r");
        return std::nullopt;
    });
    rig->prompter.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(downloadLookup(lookupFile("a\r\n"), link::utilityDownload()));
    EXPECT_EQ(rig->port.writes[0], bytes("PDB1\r"));
    int sends = 0;
    for (const auto& w : rig->port.writes) sends += w[0] == 'a';
    EXPECT_EQ(sends, 8);  // four per attempt, "FULL" counting as any other answer
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{
                  "Error on downloading!", "Failed to download, would you like to retry?",
                  "Error on downloading!", "Failed to download, would you like to retry?"}));
    for (const auto& c : rig->prompter.calls) EXPECT_EQ(c.caption, "Download Lookup File");
    EXPECT_EQ(rig->progress.captions[0], "Progress (Download Lookup 1.0)|Downloading...");
    EXPECT_EQ(rig->port.discards, 2);  // before the retry and at the end

    rig = std::make_unique<LinkRig>();
    DownloadRequest r;
    r.kind = DownloadKind::LookupFile;
    r.target = {"/dev/ttyT20", 0, true};
    r.lookupPath = lookupFile("a\r\n");
    r.dialect = &link::utilityDownload();
    EXPECT_FALSE(link::downloadToTerminal(rig->ctx, r));
    ASSERT_EQ(rig->prompter.calls.size(), 1u);
    EXPECT_EQ(rig->prompter.calls[0].text, "Can't set the IR device !!!");
    EXPECT_EQ(rig->prompter.calls[0].caption, "Error");
}

TEST_F(DownloadTest, AMissingLookupFileEndsBeforeThePortIsOpened) {
    const std::string missing = (dir / "NONE.TXT").string();
    EXPECT_FALSE(downloadLookup(missing));
    EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{"Can't open the file!\n" + missing +
                                                              ": No such file or directory"});
    EXPECT_EQ(rig->port.opens, 0);
}

// A FIFO would hang the open and a pipe reads as empty once its writer is gone: the download
// refuses both, as it does a device or a folder, before the port opens.
TEST_F(DownloadTest, ALookupFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::string fifo = (dir / "FIFO.TXT").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "a\r\n", 3), 3);
    ::close(pipeFds[1]);
    const std::string pipePath = "/proc/self/fd/" + std::to_string(pipeFds[0]);
    const std::string folder = dir.string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {fifo, "not a regular file"},
        {pipePath, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {folder, "Is a directory"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        rig = std::make_unique<LinkRig>();
        EXPECT_FALSE(downloadLookup(path));
        EXPECT_EQ(rig->prompter.texts(),
                  std::vector<std::string>{"Can't open the file!\n" + path + ": " + reason});
        EXPECT_EQ(rig->port.opens, 0);
    }
    ::close(pipeFds[0]);
}

TEST(LookupChoice, TheDialogStartsAtTheFileChosenLastAndRemembersTheNewOne) {
    ScriptedPrompter prompter;
    prompter.files = {std::string("/data/A.TXT"), std::nullopt};
    std::string last;
    EXPECT_EQ(link::chooseLookupFile(prompter, last), "/data/A.TXT");
    EXPECT_EQ(link::chooseLookupFile(prompter, last), std::nullopt);
    EXPECT_EQ(last, "/data/A.TXT");
    const auto& r = prompter.calls[1].request;
    EXPECT_EQ(r.startFolder, "/data/A.TXT");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Lookup data files {*.TXT}");
    EXPECT_EQ(r.filters[0].pattern, "*.TXT");
    EXPECT_EQ(r.filters[1].description, "All files {*.*}");
    EXPECT_EQ(r.defaultExtension, "TXT");
    EXPECT_TRUE(r.mustExist);
}

}  // namespace
}  // namespace kesta::test
