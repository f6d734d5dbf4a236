// Program and lookup file downloads against a scripted terminal on the virtual clock.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "link/DownloadProtocol.h"
#include "link/ProgramImage.h"
#include "template/TemplateRules.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;
using link::DownloadKind;
using link::DownloadRequest;
using ui::Answer;
using ui::Icon;

constexpr std::uint8_t CR = 0x0D;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        newTemplate(design);
    }

    // A terminal that answers "ACK" to everything unless `special` has an answer.
    void terminalAcks(
        std::function<std::optional<Reply>(std::size_t, const Bytes&)> special = nullptr) {
        rig->terminal([special](std::size_t i, const Bytes& w) {
            if (special)
                if (auto r = special(i, w)) return *r;
            return reply("ACK\r");
        });
    }

    bool download(bool viaIr = false) {
        DownloadRequest r;
        r.kind = DownloadKind::Program;
        r.target = {"/dev/ttyT20", 0, viaIr};
        r.design = &design;
        return link::downloadToTerminal(rig->ctx, r);
    }

    std::string lookupFile(const std::string& content) {
        std::string path = (dir / "LOOKUP.TXT").string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    bool downloadLookup(const std::string& path,
                        const link::DownloadDialect& dialect = link::generatorDownload()) {
        DownloadRequest r;
        r.kind = DownloadKind::LookupFile;
        r.target = {"/dev/ttyT20", 4, false};
        r.lookupPath = path;
        r.dialect = &dialect;
        return link::downloadToTerminal(rig->ctx, r);
    }

    // The writes after the command word, up to the end.
    std::vector<Bytes> linesSent() const {
        return {rig->port.writes.begin() + 1, rig->port.writes.end()};
    }

    ApplicationTemplate design{};
    std::unique_ptr<LinkRig> rig = std::make_unique<LinkRig>();
    TempDir tempDir;
    fs::path dir{tempDir.path()};
};

bool isPacket(const Bytes& w, int number) {
    return w.size() == link::kProgramPacketSize && w[102] == number;
}

TEST_F(DownloadTest, ProgramGoesAsTheCommandWordAnd105SummedNumberedPackets) {
    terminalAcks();
    ApplicationTemplate copy = design;
    const link::ProgramImage image = link::buildProgramImage(copy);

    ASSERT_TRUE(download());

    const auto& w = rig->port.writes;
    ASSERT_EQ(w.size(), 106u);
    EXPECT_EQ(w[0], bytes("DAVENT\r"));
    for (int i = 0; i < 105; ++i) {
        const Bytes& p = w[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(p.size(), 103u);
        unsigned sum = 0;
        for (int k = 0; k < 100; ++k) {
            EXPECT_EQ(p[static_cast<std::size_t>(k)], image[static_cast<std::size_t>(100 * i + k)]);
            sum += p[static_cast<std::size_t>(k)];
        }
        EXPECT_EQ(p[100], sum >> 8) << "packet " << i;
        EXPECT_EQ(p[101], sum & 0xFF) << "packet " << i;
        EXPECT_EQ(p[102], i);
    }
    ASSERT_EQ(rig->prompter.calls.size(), 1u);
    EXPECT_EQ(rig->prompter.calls[0].text, "Downloaded completely!");
    EXPECT_EQ(rig->prompter.calls[0].caption, "Download");
    EXPECT_EQ(rig->prompter.calls[0].icon, Icon::Exclamation);
    // Progress: 0, then i+5 after packet i (stopping at 100), then 100.
    EXPECT_EQ(rig->progress.captions, (std::vector<std::string>{"Progress|Downloading..."}));
    ASSERT_EQ(rig->progress.positions.size(), 107u);
    EXPECT_EQ(rig->progress.positions[0], 0);
    EXPECT_EQ(rig->progress.positions[1], 5);
    EXPECT_EQ(rig->progress.positions[95], 99);
    EXPECT_EQ(rig->progress.positions[96], 100);
    EXPECT_EQ(rig->progress.positions.back(), 100);
    EXPECT_EQ(rig->progress.closes, 1);
    // The line: 115200 8N1, a direct transfer first in the run with DTR and RTS off.
    EXPECT_EQ(rig->port.line().baudRate, 115200u);
    EXPECT_FALSE(rig->port.line().dtr || rig->port.line().rts);
    EXPECT_EQ(rig->port.device, "/dev/ttyT20");
    EXPECT_EQ(rig->port.timeouts(), (link::PortTimeouts{true, 5, 50}));
    EXPECT_EQ(rig->port.discards, 1);
    EXPECT_FALSE(rig->port.isOpen());
}

TEST_F(DownloadTest, FullAtPacket37StopsAtOnceWithoutRetryingIt) {
    terminalAcks([](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (isPacket(w, 37)) return reply("FULL\r");
        return std::nullopt;
    });
    EXPECT_FALSE(download());
    const auto& w = rig->port.writes;
    EXPECT_EQ(w.size(), 1u + 38u);
    EXPECT_TRUE(isPacket(w.back(), 37));
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{"Memory full for Terminal!",
                                        "Failed to download, would you like to retry?"}));
    EXPECT_EQ(rig->prompter.calls[0].caption, "Error");
    EXPECT_EQ(rig->prompter.calls[1].kind, "ask");
    EXPECT_EQ(rig->prompter.calls[1].icon, Icon::Question);
    EXPECT_FALSE(rig->prompter.calls[1].withCancel);
    EXPECT_FALSE(rig->progress.isOpen);
    EXPECT_FALSE(rig->port.isOpen());
}

TEST_F(DownloadTest, TwoBadAnswersThenAckCostThreeSendsOfThePacket) {
    int answered = 0;
    terminalAcks([&](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (isPacket(w, 10) && answered < 2) return reply(answered++ == 0 ? "NAK\r" : "ACX\r");
        return std::nullopt;
    });
    ASSERT_TRUE(download());
    int sends = 0;
    for (const auto& w : rig->port.writes) sends += isPacket(w, 10);
    EXPECT_EQ(sends, 3);
    EXPECT_EQ(rig->port.writes.size(), 106u + 2u);
}

TEST_F(DownloadTest, FourSendsWithoutAckFailTheAttemptAndARetryStartsOver) {
    int packet5 = 0;
    terminalAcks([&](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (isPacket(w, 5) && packet5++ < 4) return silence();
        return std::nullopt;
    });
    rig->prompter.answers = {Answer::Yes};
    ASSERT_TRUE(download());
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{"Error on downloading!",
                                        "Failed to download, would you like to retry?",
                                        "Downloaded completely!"}));
    // First attempt: command, packets 0-4, four sends of 5; then the whole download again.
    const auto& w = rig->port.writes;
    ASSERT_EQ(w.size(), 1u + 5u + 4u + 106u);
    EXPECT_EQ(w[10], bytes("DAVENT\r"));
    EXPECT_TRUE(isPacket(w[11], 0));
    // Each silent send waits out the 3-second reply limit.
    EXPECT_GE(rig->port.writeTimes[10] - rig->port.writeTimes[6], 4u * 3000u);
    EXPECT_EQ(rig->progress.opens, 2);
    // The generator does not empty the receive queue before a retry, only at the end.
    EXPECT_EQ(rig->port.discards, 1);
}

TEST_F(DownloadTest, NoAckToThreeCommandsIsTerminalNotReadyWithoutProgress) {
    rig->prompter.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(download());
    EXPECT_EQ(rig->port.writtenTexts(), std::vector<std::string>(6, "DAVENT\r"));
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{
                  "Terminal is not ready!", "Failed to download, would you like to retry?",
                  "Terminal is not ready!", "Failed to download, would you like to retry?"}));
    EXPECT_EQ(rig->progress.opens, 0);
    EXPECT_EQ(rig->clock.tickMs(), 6u * 3001u);
}

TEST_F(DownloadTest, SetupFailuresEndBeforeAnyExchange) {
    struct Case {
        const char* name;
        std::function<void(LinkRig&)> fault;
        bool viaIr;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"missing device",
         [](LinkRig& r) {
             r.port.openResult = Status::failure(link::OpenFailure::NoSuchDevice, "no such device");
         },
         false, "Can't open the COM port!\n/dev/ttyT20: no such device"},
        {"no transceiver", [](LinkRig&) {}, true, "Failed to set IR device!"},
        {"settings refused", [](LinkRig& r) { r.port.refuseSettings = true; }, false,
         "Error on setting communication state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<LinkRig>();
        c.fault(*rig);
        EXPECT_FALSE(download(c.viaIr));
        EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(rig->prompter.calls[0].caption, "Error");
        EXPECT_EQ(rig->prompter.calls[0].icon, Icon::Exclamation);
        for (const auto& w : rig->port.writes) EXPECT_NE(w, bytes("DAVENT\r"));
        EXPECT_FALSE(rig->port.isOpen());
    }
}

TEST_F(DownloadTest, AVanishedPortEndsTheDownloadAtOnce) {
    terminalAcks([&](std::size_t, const Bytes& w) -> std::optional<Reply> {
        if (isPacket(w, 20)) rig->port.vanishAfter(2);
        return std::nullopt;
    });
    EXPECT_FALSE(download());
    const auto texts = rig->prompter.texts();
    ASSERT_EQ(texts.size(), 1u);  // no retry question for a port that is gone
    EXPECT_EQ(texts[0].rfind("Error on downloading!\n", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("went away"), std::string::npos);
    EXPECT_LT(rig->clock.tickMs() - rig->port.writeTimes.back(), 100u);
    EXPECT_FALSE(rig->port.isOpen());
}

TEST(Exchange, CollectsTheReplyAsItArrives) {
    struct Case {
        const char* name;
        Reply answer;
        std::string text;
        std::uint64_t elapsed;  // virtual ms until the exchange returned
    };
    const std::vector<Case> cases = {
        {"whole", reply("ACK\r", 4), "ACK", 4},
        {"split over two reads", split("ACK\r", {2}, 20), "ACK", 21},
        {"without CR: the 3-second wait passes", reply("ACK", 4), "ACK", 3001},
        {"ten bytes end it", reply("0123456789AB"), "0123456789AB", 1},
        {"too late", reply("ACK\r", 3500), "", 3001},
        {"garbled", corrupted(reply("ACK\r"), 1), "AcK", 1},
        {"a lost byte", dropped(reply("ACK\r"), 0), "CK", 1},
        {"a CR ending a read ends the reply", reply("AB\rCD\r"), "AB", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        rig.port.replies.push_back(c.answer);
        auto r = link::exchange(rig.ctx, bytes("DAVENT\r"));
        EXPECT_EQ(r.text, c.text);
        EXPECT_FALSE(r.vanished);
        EXPECT_EQ(rig.clock.tickMs(), c.elapsed);
    }
}

TEST(ProgramPacket, SumHighThenLowAndNothingSubstituted) {
    link::ProgramImage image{};
    // Packet 3: data sum 0x010D, holding a 0x0D data byte.
    image[300] = 0x0D;
    image[301] = 0xFF;
    image[302] = 0x01;
    auto p = link::programPacket(image, 3);
    EXPECT_EQ(p[0], 0x0D);
    EXPECT_EQ(p[100], 0x01);
    EXPECT_EQ(p[101], 0x0D);
    EXPECT_EQ(p[102], 3);
}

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
        {"empty lines between LF ends", "a\n\n\nb\n",
         {{'a', 0x00, 0x61, CR}, {0x00, 0x00, CR}, {0x00, 0x00, CR}, {'b', 0x00, 0x62, CR}, over}},
        {"LF CR is two line ends", "a\n\rb", {{'a', 0x00, 0x61, CR}, {0x00, 0x00, CR},
                                              {'b', 0x00, 0x62, CR}, over}},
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
    EXPECT_EQ(rig->prompter.texts(),
              std::vector<std::string>{"Can't open the file!\n" + missing +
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
