// The data receive against a scripted terminal on the virtual clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "link/DataReceive.h"
#include "tests/link/LinkRig.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;
using ui::Answer;
using ui::Icon;

constexpr std::uint8_t CR = 0x0D;

// A record as the terminal frames it: sequence, data, sum low then high (0x0D sent as
// 0x0E), CR.
std::string record(int sequence, std::string_view data) {
    unsigned sum = static_cast<unsigned>(sequence);
    for (unsigned char c : data) sum += c;
    auto avoid = [](unsigned b) { return static_cast<char>(b == 0x0D ? 0x0E : b); };
    std::string r(1, static_cast<char>(sequence));
    r += data;
    r += avoid(sum & 0xFF);
    r += avoid((sum >> 8) & 0xFF);
    r += '\r';
    return r;
}

class ReceiveTest : public ::testing::Test {
protected:
    void SetUp() override { out = (dir / "OUT.TXT").string(); }

    // The terminal sends script[i] in answer to the PC's i-th write, then stays silent.
    void script(std::vector<std::string> lines) {
        rig->terminal([lines](std::size_t i, const Bytes&) {
            return i < lines.size() ? reply(lines[i]) : silence();
        });
    }

    // A terminal that answers the request "ACK" with its first line right behind, then one
    // line per answer of the PC.
    void uploads(std::vector<std::string> lines) {
        if (lines.empty()) lines.push_back("");
        lines[0] = "ACK\r" + lines[0];
        script(lines);
    }

    link::ReceiveResult receive(bool viaIr = false) {
        link::ReceiveRequest r;
        r.target = {"/dev/ttyT20", 0, viaIr};
        r.outputPath = out;
        r.viewFile = [this](const std::string& p) { viewed.push_back(p); };
        return link::receiveFromTerminal(rig->ctx, r);
    }

    std::string fileContent() const {
        std::ifstream in(out, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> answers() const {
        auto w = rig->port.writtenTexts();
        return {w.begin() + 1, w.end()};  // after "READ"
    }
    std::size_t filesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }

    std::unique_ptr<LinkRig> rig = std::make_unique<LinkRig>();
    TempDir tempDir;
    fs::path dir{tempDir.path()};
    std::string out;
    std::vector<std::string> viewed;
};

TEST_F(ReceiveTest, ARepeatedRecordIsAcknowledgedButWrittenOnce) {
    uploads({record(0, "A1"), record(1, "B2"), record(1, "B2"), record(2, "C3"), "OVER\r"});
    rig->prompter.answers = {Answer::Yes};
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::Completed);
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(fileContent(), "A1\r\nB2\r\nC3\r\n");
    EXPECT_EQ(rig->port.writtenTexts()[0], "READ\r");
    EXPECT_EQ(answers(), std::vector<std::string>(4, "ACK\r"));
    ASSERT_EQ(rig->prompter.calls.size(), 1u);
    EXPECT_EQ(rig->prompter.calls[0].kind, "ask");
    EXPECT_EQ(rig->prompter.calls[0].text, "Done : 3 records received.\nView the received data?");
    EXPECT_EQ(rig->prompter.calls[0].caption, "Upload Data");
    EXPECT_EQ(viewed, std::vector<std::string>{out});
    EXPECT_EQ(rig->progress.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rig->progress.hides, 1);
    EXPECT_EQ(rig->port.receiveQueue, 256u);
    EXPECT_EQ(rig->port.transmitQueue, 256u);
    EXPECT_EQ(rig->port.timeouts(), (link::PortTimeouts{true, 5, 50}));
    EXPECT_FALSE(rig->port.isOpen());
    EXPECT_EQ(filesInDir(), 1u);  // no temporary file left behind
}

// A terminal that never falls silent: the waits between its records still let the window
// repaint and hear its Cancel.
TEST_F(ReceiveTest, EveryWaitLetsTheWindowInEvenWhenTheLineNeverFallsSilent) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(record(i % 10, "R" + std::to_string(i)));
    lines.push_back("OVER\r");
    uploads(lines);  // each line 1 ms after the answer before it
    auto r = receive();
    EXPECT_EQ(r.records, 20);
    EXPECT_GE(rig->progress.idles, 20);
}

TEST_F(ReceiveTest, RecordsAreJudgedBySequenceChecksumAndLength) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // after the request's "ACK"
        std::vector<std::string> answers;
        std::string file;
    };
    std::string badSum = record(0, "A");
    badSum[2] ^= 1;
    const std::string longLine = std::string(1, '\0') + std::string(300, 'x') + "\x01\x02\r";
    std::vector<std::string> ten;
    std::string tenFile;
    for (int i = 0; i < 11; ++i) {
        ten.push_back(record(i % 10, std::to_string(i)));
        tenFile += std::to_string(i) + "\r\n";
    }
    ten.push_back("OVER\r");
    const std::vector<Case> cases = {
        {"bad checksum, then the same record again",
         {badSum, record(0, "A"), "OVER\r"},
         {"NAK\r", "ACK\r"},
         "A\r\n"},
        {"a sequence byte garbled into the one before is no repeat",
         {record(0, "A"), std::string(1, '\0') + record(1, "B").substr(1), record(1, "B"),
          "OVER\r"},
         {"ACK\r", "NAK\r", "ACK\r"},
         "A\r\nB\r\n"},
        {"a jump to 3 when 1 is expected",
         {record(0, "A"), record(3, "D"), record(1, "B"), "OVER\r"},
         {"ACK\r", "NAK\r", "ACK\r"},
         "A\r\nB\r\n"},
        {"ten records and the wrap to 0", ten, std::vector<std::string>(11, "ACK\r"), tenFile},
        {"an empty record", {std::string("\0\0\0\r", 4), "OVER\r"}, {"ACK\r"}, "\r\n"},
        {"sum 0x0D00 sends 0x00 then 0x0E",
         {std::string(1, '\0') + std::string(13, '\xF0') + "\xD0" + std::string("\x00\x0E\r", 3),
          "OVER\r"},
         {"ACK\r"},
         std::string(13, '\xF0') + "\xD0\r\n"},
        {"shorter than a record",
         {"\0\r", "ab\r", record(0, "A"), "OVER\r"},
         {"NAK\r", "NAK\r", "ACK\r"},
         "A\r\n"},
        {"longer than 255 bytes loses its end", {longLine, "OVER\r"}, {"NAK\r"}, ""},
        // Its first 254 bytes end as an empty record 1 would: they are not where the send
        // ended, so no record is looked for there.
        {"a line cut at 254 bytes holds no record at its cut",
         {record(0, "A"),
          "\x01" + std::string(250, 'x') + std::string("\x01\x01\x00", 3) + std::string(20, 'y') +
              "\r",
          record(1, "B"), "OVER\r"},
         {"ACK\r", "NAK\r", "ACK\r"},
         "A\r\nB\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<LinkRig>();
        uploads(c.lines);
        receive();
        EXPECT_EQ(answers(), c.answers);
        if (c.file.empty()) {
            EXPECT_FALSE(fs::exists(out));
        } else {
            EXPECT_EQ(fileContent(), c.file);
        }
        fs::remove(out);
    }
}

TEST_F(ReceiveTest, OverFirstIsNoDataAndAnExistingFileIsLeftAsItWas) {
    std::ofstream(out) << "older data\r\n";
    uploads({"OVER\r"});
    auto r = receive();
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{"No data received!"});
    EXPECT_EQ(rig->prompter.calls[0].caption, "Upload Data");
    EXPECT_EQ(fileContent(), "older data\r\n");
    EXPECT_EQ(filesInDir(), 1u);

    fs::remove(out);
    rig = std::make_unique<LinkRig>();
    uploads({"OVER\r"});
    receive();
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ReceiveTest, TheRequestIsRepeatedUntilItIsAnswered) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::size_t requests;
        std::vector<std::string> texts;
        std::uint64_t elapsed;
    };
    const std::vector<Case> cases = {
        {"an answer without CR waits 3 s, then the request is repeated",
         {"ACK", "ACK\rOVER\r"},
         2,
         {"No data received!"},
         3000 + 1},
        {"a silent terminal gets four requests",
         {},
         4,
         {"Time out!", "No data received!"},
         4 * 3000},
        {"six wrong answers",
         std::vector<std::string>(6, "NAK\r"),
         6,
         {"Failed to establish connection!", "No data received!"},
         6},
        {"a CR after the tenth byte is not seen",
         {"XXXXXXXXXXACK\r", "ACK\rOVER\r"},
         2,
         {"No data received!"},
         3000 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<LinkRig>();
        script(c.lines);
        auto r = receive();
        std::size_t requests = 0;
        for (const auto& w : rig->port.writtenTexts()) requests += w == "READ\r";
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(rig->prompter.texts(), c.texts);
        EXPECT_EQ(rig->clock.tickMs(), c.elapsed);
        EXPECT_EQ(r.records, 0);
        EXPECT_FALSE(fs::exists(out));
    }
}

// The terminal pairs the PC's answers with its sends in order: after "ACK" it sends the next
// record, after anything else the same one again. Here record B's first send has a byte
// garbled into CR, which cuts it into two lines, and record C's first send has a bad sum.
// Answering both pieces of B would put the answers one record out of step, so that the
// terminal took the "ACK" of B's repeat for C and went on to "OVER": C lost, the receive
// reported complete.
TEST_F(ReceiveTest, ARecordCutInTwoByAGarbledCrGetsOneAnswer) {
    const std::vector<std::string> records = {"AAAA", "BBBB", "CCCC"};
    struct Terminal {
        std::size_t next = 0;
        std::vector<int> sends = std::vector<int>(3, 0);
    };
    auto state = std::make_shared<Terminal>();
    auto send = [state, records]() -> std::string {
        if (state->next == records.size()) return "OVER\r";
        const std::size_t k = state->next;
        std::string r = record(static_cast<int>(k), records[k]);
        const int n = state->sends[k]++;
        if (k == 1 && n == 0) r[2] = '\r';
        if (k == 2 && n == 0) r[r.size() - 2] ^= 1;
        return r;
    };
    rig->terminal([state, send](std::size_t, const Bytes& w) {
        const std::string written(w.begin(), w.end());
        if (written == "READ\r") return reply("ACK\r" + send());
        if (written == "ACK\r") ++state->next;
        return reply(send());
    });
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::Completed);
    EXPECT_EQ(fileContent(), "AAAA\r\nBBBB\r\nCCCC\r\n");
    EXPECT_EQ(answers(), (std::vector<std::string>{"ACK\r", "NAK\r", "ACK\r", "NAK\r", "ACK\r"}));
}

// The PC's "ACK" of record B arrives cut in two ("A" CR, "K" CR), which the terminal takes as
// two answers that are not "ACK": it sends B twice more, back to back. Answering both
// copies would run the terminal one record ahead: it would take the second "ACK" for C,
// and when C's first send is refused, C would be lost.
TEST_F(ReceiveTest, TwoCopiesOfARepeatBackToBackGetOneAnswer) {
    const std::vector<std::string> records = {"AAAA", "BBBB", "CCCC"};
    struct Terminal {
        std::size_t next = 0;
        int answersToB = 0;
        int sendsOfC = 0;
    };
    auto state = std::make_shared<Terminal>();
    auto frame = [state, records]() -> std::string {
        if (state->next == records.size()) return "OVER\r";
        std::string r = record(static_cast<int>(state->next), records[state->next]);
        if (state->next == 2 && state->sendsOfC++ == 0) r[r.size() - 2] ^= 1;
        return r;
    };
    rig->terminal([state, frame](std::size_t, const Bytes& w) {
        const std::string written(w.begin(), w.end());
        if (written == "READ\r") return reply("ACK\r" + frame());
        if (state->next == 1 && state->answersToB++ == 0) return reply(frame() + frame());
        if (written == "ACK\r") ++state->next;
        return reply(frame());
    });
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::Completed);
    EXPECT_EQ(fileContent(), "AAAA\r\nBBBB\r\nCCCC\r\n");
}

TEST_F(ReceiveTest, ASilentTerminalInTheRecordPhaseKeepsTheRecordsTaken) {
    uploads({record(0, "A"), record(1, "B")});
    std::size_t messagesBeforeHide = 0;
    rig->progress.onHide = [this, &messagesBeforeHide] {
        messagesBeforeHide = rig->prompter.calls.size();
    };
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::TimedOut);
    EXPECT_EQ(r.records, 2);
    // Ten silent half-seconds are answered "NAK", the eleventh ends the receive.
    std::vector<std::string> expected{"ACK\r", "ACK\r"};
    expected.insert(expected.end(), 10, "NAK\r");
    EXPECT_EQ(answers(), expected);
    EXPECT_EQ(rig->clock.tickMs(), 2u + 11u * 500u);
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{"Time out!",
                                        "Done : 2 records received.\nView the received data?"}));
    EXPECT_EQ(fileContent(), "A\r\nB\r\n");
    EXPECT_EQ(rig->progress.hides, 1);
    // The counter box is put back before "Time out!" is shown.
    EXPECT_EQ(messagesBeforeHide, 0u);
}

TEST_F(ReceiveTest, ALineCompletedInTimeResetsTheSilenceCounter) {
    // Nine silent half-seconds, a record, then ten more before the end. The record comes
    // while eight of the nine "NAK"s may still wait in the terminal's input: it gets none of
    // its own, and the silence after it is answered. No "ACK" ever answered it: the terminal
    // will send it again, so it is set aside, not in the data.
    rig->terminal([](std::size_t i, const Bytes&) {
        if (i == 0) return reply("ACK\r");
        if (i == 9) return reply(record(0, "A"));
        return silence();
    });
    auto r = receive();
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(r.unconfirmed, 1);
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::TimedOut);
    EXPECT_EQ(answers(), std::vector<std::string>(9 + 10, "NAK\r"));
    EXPECT_EQ(fileContent(), "");
    const auto aside = readBytes(r.unconfirmedFile);
    EXPECT_EQ(std::string(aside.begin(), aside.end()), "A\r\n");
}

TEST_F(ReceiveTest, SetupFailuresLeaveAnExistingFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void(LinkRig&)> fault;
        bool viaIr;
        std::vector<std::string> texts;
        Icon icon;
    };
    const std::vector<Case> cases = {
        {"port cannot be opened",
         [](LinkRig& r) {
             r.port.openResult =
                 Status::failure(link::OpenFailure::PermissionDenied, "permission denied");
         },
         false,
         {"Fail to open COM port\n/dev/ttyT20: permission denied"},
         Icon::None},
        {"no transceiver", [](LinkRig&) {}, true, {"Can't set IR device!"}, Icon::Exclamation},
        {"settings refused: no message",
         [](LinkRig& r) { r.port.refuseSettings = true; },
         false,
         {},
         Icon::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig = std::make_unique<LinkRig>();
        std::ofstream(out) << "older data\r\n";
        c.fault(*rig);
        receive(c.viaIr);
        EXPECT_EQ(rig->prompter.texts(), c.texts);
        if (!c.texts.empty()) {
            EXPECT_EQ(rig->prompter.calls[0].caption, "Error");
            EXPECT_EQ(rig->prompter.calls[0].icon, c.icon);
        }
        for (const auto& w : rig->port.writtenTexts()) EXPECT_NE(w, "READ\r");
        EXPECT_FALSE(rig->port.isOpen());
        EXPECT_EQ(fileContent(), "older data\r\n");
        EXPECT_EQ(filesInDir(), 1u);
    }
}

TEST_F(ReceiveTest, AFileThatCannotBeCreatedEndsBeforeThePortIsOpened) {
    out = (dir / "missing" / "OUT.TXT").string();
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::FileFailed);
    EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{"File open/create failed!\n" + out +
                                                              ": No such file or directory"});
    EXPECT_EQ(rig->port.opens, 0);
}

TEST_F(ReceiveTest, AVanishedPortEndsAtOnceAndKeepsTheRecords) {
    rig->terminal([this](std::size_t i, const Bytes&) {
        if (i == 0) return reply("ACK\r" + record(0, "A"));
        rig->port.vanishAfter(3);
        return silence();
    });
    auto r = receive();
    EXPECT_EQ(r.outcome, link::ReceiveOutcome::PortVanished);
    EXPECT_EQ(r.records, 1);
    EXPECT_LT(rig->clock.tickMs(), 100u);
    const auto texts = rig->prompter.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Connection lost!\n/dev/ttyT20: ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], "Done : 1 records received.\nView the received data?");
    EXPECT_EQ(fileContent(), "A\r\n");
}

TEST(ReceiveChoice, TheSaveDialogAsksForADataFile) {
    ScriptedPrompter prompter;
    prompter.files = {std::string("/data/OUT.TXT")};
    EXPECT_EQ(link::chooseReceiveFile(prompter), "/data/OUT.TXT");
    const auto& r = prompter.calls[0].request;
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].description, "Data files {*.TXT}");
    EXPECT_EQ(r.filters[1].pattern, "*.*");
    EXPECT_EQ(r.defaultExtension, "TXT");
    EXPECT_TRUE(r.confirmOverwrite);
}

TEST(RecordChecksum, LowByteFirstAndNoCr) {
    const std::uint8_t a[] = {0x00, 0x0D};
    EXPECT_EQ(link::recordChecksum(a), (std::array<std::uint8_t, 2>{0x0E, 0x00}));
    const std::uint8_t b[] = {0x05, 0xFF, 0xFF};
    EXPECT_EQ(link::recordChecksum(b), (std::array<std::uint8_t, 2>{0x03, 0x02}));
}

}  // namespace
}  // namespace kesta::test
