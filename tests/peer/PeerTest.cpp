// t20-peer played against by the test itself: the frames are built here from the wire
// formats (command words, 103-byte packets with a high-first sum, framed lookup lines,
// sequenced records with a low-first sum, the 0x0E stand-in for CR), not from the peer's code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPort.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// Plays the other end of a t20-peer process and checks its answers frame by frame. startPeer
// launches the peer and opens the pseudo-terminal it names, exchange trades a frame for an answer,
// and finish closes the port, waits for the exit and hands back status and summary. Result files
// are read after finish, when the peer has written them. Besides plain runs of the three roles,
// the tests try the options that make the peer report full, lose answers, fall silent or pause.
constexpr int kAnswerMs = 5000;  // generous: an answer normally takes microseconds

// Takes numbers so that zero bytes can stand anywhere; a string built from a plain literal would
// end at the first of them.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// For the sum bytes of lookup lines and records, where CR marks the end: a sum of 0x0D00 has its
// high byte sent as 0x0E. Packets have a fixed length and don't go through here.
char noCR(unsigned b) {
    return static_cast<char>(b == 0x0D ? 0x0E : b);
}

// The sum goes high byte first and the number last: 0x01 and 99 zeros as packet 0 end in 00 01 00.
// The unsigned char cast keeps bytes above 0x7F from being subtracted where char is signed.
std::string packet(const std::string& data100, int number) {
    unsigned sum = 0;
    for (char c : data100) sum += static_cast<unsigned char>(c);
    return data100 + bytes({static_cast<int>(sum >> 8), static_cast<int>(sum & 0xFF), number});
}

std::string lookupLine(const std::string& data) {
    unsigned sum = 0;
    for (char c : data) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    return data + noCR(sum >> 8) + noCR(sum & 0xFF) + "\r";
}

class PeerTest : public ::testing::Test {
protected:
    // The port is closed before the peer is destroyed; both are null after a test that started
    // none, which reset() accepts.
    void TearDown() override {
        port_.reset();
        peer_.reset();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Starts the peer with these arguments and opens its pseudo-terminal. Its summary goes
    // to a file named after `name`.
    void startPeer(std::vector<std::string> args, const std::string& name = "") {
        args.insert(args.begin(), KESTA_T20_PEER);
        peer_ = std::make_unique<ChildProcess>(
            ChildSetup{args, clock_, "/dev/null", "", path(name + "peer.err")});
        ASSERT_TRUE(peer_->running()) << peer_->error();
        auto device = peer_->readLine(10000);
        ASSERT_TRUE(device) << "the peer printed no device";
        port_ = std::make_unique<TestPort>(*device);
        ASSERT_TRUE(port_->isOpen()) << *device;
    }
    std::string exchange(const std::string& frame) {
        port_->send(frame);
        return port_->readUntilCR(kAnswerMs);
    }
    // Closes the test's end and returns the peer's exit status and summary line.
    std::pair<int, std::string> finish(const std::string& name = "") {
        port_->close();
        auto status = peer_->wait(15000);
        return {status.value_or(-1), readFileBytes(path(name + "peer.err")).value_or("")};
    }

    TempDir tempDir_;
    fs::path dir_{tempDir_.path()};
    std::unique_ptr<ChildProcess> peer_;
    std::unique_ptr<TestPort> port_;
    // The peer's clock; the fast one where only the peer's own waits are waited out.
    std::vector<std::pair<std::string, std::string>> clock_;
};

// A recognisable image: byte k of the image is (k * 7 + 1) mod 256, except packet 7, which is
// all zero but its first byte 0x0D, so its sum has the low byte 0x0D (sent as it is) and its
// data holds a CR.
std::string testImage() {
    std::string image(10500, '\0');
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<char>((k * 7 + 1) % 256);
    image.replace(700, 100, std::string(100, '\0'));
    image[700] = 0x0D;
    return image;
}

TEST_F(PeerTest, ReceivesAProgramCheckingSumAndNumberAndTakingRepeatsOnce) {
    startPeer({"receive-program", "--out", path("image.bin")});
    const std::string image = testImage();
    auto data = [&](int i) { return image.substr(static_cast<std::size_t>(i) * 100, 100); };

    EXPECT_EQ(exchange(bytes({0x0F, 0x07, '6', 'Q'}) + "DAVENT\r"), "ACK\r")
        << "noise ahead of the first command";
    EXPECT_EQ(exchange("DAVENT\r"), "ACK\r") << "a repeated command is answered again";
    for (int i = 0; i < 105; ++i) {
        if (i == 3) {
            // Byte 101 is the low sum byte; flipping its last bit makes the sum wrong by one while
            // data and number stay right.
            std::string badSum = packet(data(i), i);
            badSum[101] = static_cast<char>(badSum[101] ^ 1);
            EXPECT_EQ(exchange(badSum), "NAK\r");
            // Packet 4 is sound in itself, but packet 3 is still due. Both refusals must leave the
            // expected number at 3, or the good packet 3 below would fail.
            EXPECT_EQ(exchange(packet(data(i + 1), i + 1)), "NAK\r") << "number ahead";
        }
        ASSERT_EQ(exchange(packet(data(i), i)), "ACK\r") << "packet " << i;
        if (i == 5) {
            // The repeat has to be answered but not stored again, or the image compared at the end
            // would differ.
            EXPECT_EQ(exchange(packet(data(i), i)), "ACK\r") << "repeat after a lost ACK";
        }
    }
    // Checks the test data, not the peer: packet 7 did carry a raw 0x0D in its sum, so its ACK
    // above shows that CR isn't replaced in packets.
    EXPECT_EQ(packet(data(7), 7).substr(100), bytes({0x00, 0x0D, 7}));

    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_NE(summary.find("105 of 105 packets"), std::string::npos) << summary;
    EXPECT_EQ(readFileBytes(path("image.bin")), image);
}

TEST_F(PeerTest, APartPacketCutShortBySilenceIsAnsweredAndARetriedAttemptStartsOver) {
    clock_ = {kFastClock};
    startPeer({"receive-program", "--out", path("image.bin")});
    const std::string zeros(100, '\0');
    const std::string first = std::string(1, '\x01') + std::string(99, '\0');
    EXPECT_EQ(exchange("DAVENT\r"), "ACK\r");
    EXPECT_EQ(exchange(packet(first, 0)), "ACK\r");
    port_->send(packet(zeros, 1).substr(0, 50));  // the rest lost on the way
    EXPECT_EQ(port_->readUntilCR(kAnswerMs), "NAK\r");
    EXPECT_EQ(exchange("DAVENT\r"), "ACK\r");
    EXPECT_EQ(exchange(packet(zeros, 1)), "NAK\r") << "a new attempt starts at packet 0";
    for (int i = 0; i < 105; ++i) ASSERT_EQ(exchange(packet(i ? zeros : first, i)), "ACK\r");
    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_EQ(readFileBytes(path("image.bin")), first + std::string(10400, '\0'));
}

TEST_F(PeerTest, AnswersFullAtTheGivenPacketEveryTime) {
    // Numbers count from 0, so --full-at 2 refuses the third packet, and sending it again gets the
    // same answer.
    startPeer({"receive-program", "--out", path("image.bin"), "--full-at", "2"});
    const std::string data(100, 'x');
    EXPECT_EQ(exchange("DAVENT\r"), "ACK\r");
    EXPECT_EQ(exchange(packet(data, 0)), "ACK\r");
    EXPECT_EQ(exchange(packet(data, 1)), "ACK\r");
    EXPECT_EQ(exchange(packet(data, 2)), "FULL\r");
    EXPECT_EQ(exchange(packet(data, 2)), "FULL\r");
    auto [status, summary] = finish();
    EXPECT_EQ(status, 1) << summary;
    EXPECT_FALSE(fs::exists(path("image.bin"))) << "an incomplete image is not written";
}

TEST_F(PeerTest, ReceivesALookupFileWithEitherCommandWord) {
    // A fresh peer for each word. Both write to the same path, so the second pass also shows that
    // the first one's lines were replaced.
    for (const char* command : {"DAVENT\r", "PDB1\r"}) {
        SCOPED_TRACE(command);
        startPeer({"receive-lookup", "--out", path("lookup.txt")});
        // Thirteen 0xFF and a 0x1A sum to 0x0D0D: both sum bytes would be CR and go as 0x0E.
        const std::string crSum = std::string(13, '\xFF') + "\x1A";
        ASSERT_EQ(lookupLine(crSum).substr(14), bytes({0x0E, 0x0E, 0x0D}));

        EXPECT_EQ(exchange("OVER\r"), "NAK\r") << "nothing before the command";
        EXPECT_EQ(exchange(std::string("\x0F") + command), "ACK\r") << "noise ahead of it";
        EXPECT_EQ(exchange(bytes({'A', '1', 0x00, 0x72, 0x0D})), "ACK\r");  // 0x41+0x31
        EXPECT_EQ(exchange(bytes({0x00, 0x00, 0x0D})), "ACK\r") << "an empty line";
        EXPECT_EQ(exchange(bytes({'A', '1', 0x00, 0x73, 0x0D})), "NAK\r") << "bad sum";
        EXPECT_EQ(exchange(lookupLine(crSum)), "ACK\r");
        EXPECT_EQ(exchange(lookupLine("A1")), "ACK\r") << "an equal line after an ACK is new";
        EXPECT_EQ(exchange("OVER\r"), "ACK\r");
        EXPECT_EQ(exchange("OVER\r"), "ACK\r") << "a repeated end is answered again";

        auto [status, summary] = finish();
        EXPECT_EQ(status, 0) << summary;
        // Four lines were taken: the one with the bad sum is missing, and the empty one leaves a
        // bare CR LF.
        EXPECT_EQ(readFileBytes(path("lookup.txt")), "A1\r\n\r\n" + crSum + "\r\nA1\r\n");
    }
}

TEST_F(PeerTest, UploadsSequencedRecordsAndSendsAgainOnNakOrSilence) {
    clock_ = {kFastClock};
    // Record 2 (sequence byte 1) sums to 0x0D00: its sum goes low byte 0x00, high byte 0x0E.
    const std::string crHigh = std::string(13, '\xFF') + "\x0C";
    std::string records = "abc\n" + crHigh + "\r\n\n";
    for (int i = 3; i < 11; ++i) records += "r" + std::to_string(i) + "\n";
    writeFileBytes(path("records.txt"), records);
    startPeer({"upload", "--records", path("records.txt")});

    EXPECT_EQ(exchange("READ\r"), "ACK\r");
    const std::string first = bytes({0x00, 'a', 'b', 'c', 0x26, 0x01, 0x0D});
    EXPECT_EQ(port_->readUntilCR(kAnswerMs), first);
    EXPECT_EQ(exchange("NAK\r"), first) << "sent again on NAK";
    // No answer: after its wait the peer sends the same record once more.
    EXPECT_EQ(port_->readUntilCR(kAnswerMs), first);
    EXPECT_EQ(exchange("ACK\r"), bytes({0x01}) + crHigh + bytes({0x00, 0x0E, 0x0D}));
    EXPECT_EQ(exchange("ACK\r"), bytes({0x02, 0x02, 0x00, 0x0D})) << "an empty record";
    for (int i = 3; i < 11; ++i) {
        std::string data = "r" + std::to_string(i);
        unsigned sum = static_cast<unsigned>(i % 10) + 'r';
        for (char c : data.substr(1)) sum += static_cast<unsigned char>(c);
        EXPECT_EQ(exchange("ACK\r"),
                  bytes({i % 10}) + data + noCR(sum & 0xFF) + noCR(sum >> 8) + "\r")
            << "record " << i << " (sequence numbers wrap after 9)";
    }
    EXPECT_EQ(exchange("ACK\r"), "OVER\r");
    EXPECT_EQ(exchange("NAK\r"), "OVER\r") << "a lost end is sent again";
    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_NE(summary.find("11 of 11 records"), std::string::npos) << summary;
}

// --count makes numbered records with no file; --start-at goes on where a broken upload
// stopped, numbering its sequence from 0 again, and the summary counts this run's records.
TEST_F(PeerTest, CountedRecordsAndAStartAtARecordOfTheRun) {
    auto sequenceAndData = [&](const std::string& answer) {
        const std::string record = exchange(answer);
        return record.size() < 3 ? record : record.substr(0, record.size() - 3);
    };
    startPeer({"upload", "--count", "12", "--record-format", "ITEM{n};{n}", "--start-at", "9"});
    EXPECT_EQ(exchange("READ\r").substr(0, 4), "ACK\r");
    EXPECT_EQ(port_->readUntilCR(kAnswerMs).substr(0, 10), bytes({0}) + "ITEM10;10");
    EXPECT_EQ(sequenceAndData("ACK\r"), bytes({1}) + "ITEM11;11");
    EXPECT_EQ(sequenceAndData("ACK\r"), bytes({2}) + "ITEM12;12");
    EXPECT_EQ(exchange("ACK\r"), "OVER\r");
    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_NE(summary.find("all records sent, 3 of 3 records taken from record 9"),
              std::string::npos)
        << summary;
}

TEST_F(PeerTest, ARepeatedReadStartsTheRecordsOver) {
    writeFileBytes(path("records.txt"), "one\ntwo\n");
    startPeer({"upload", "--records", path("records.txt")});
    EXPECT_EQ(exchange("WRITE\r"), "NAK\r");
    EXPECT_EQ(exchange("\x0FREAD\r"), "ACK\r") << "noise ahead of the request";
    const std::string one = port_->readUntilCR(kAnswerMs);
    EXPECT_EQ(one.substr(0, 4), bytes({0}) + "one");
    EXPECT_EQ(exchange("ACK\r").substr(0, 4), bytes({1}) + "two");
    EXPECT_EQ(exchange("READ\r"), "ACK\r");
    // The whole frame matches, so the sequence number went back to 0 along with the records.
    EXPECT_EQ(port_->readUntilCR(kAnswerMs), one);
}

// A line of one byte can never be right, so it is always answered "NAK" and never lost:
// sent after a message, it shows whether that message's "ACK" came without waiting for silence.
const std::string kProbe = "x\r";

TEST_F(PeerTest, LostAnswersAreSeededAndRepeatable) {
    // Which of 24 commands get their "ACK": "A" for an answer, "-" for one lost.
    auto pattern = [&](const std::string& seed) {
        startPeer({"receive-lookup", "--out", path("l.txt"), "--lose-ack", "0.5", "--seed", seed});
        std::string p;
        for (int i = 0; i < 24; ++i) {
            port_->send("PDB1\r" + kProbe);
            std::string a = port_->readUntilCR(kAnswerMs);
            p += a == "ACK\r" ? 'A' : '-';
            // After an ACK the probe's NAK is still to come; it must be read here, or the next
            // round would take it for its own answer.
            if (a == "ACK\r") a = port_->readUntilCR(kAnswerMs);
            EXPECT_EQ(a, "NAK\r");
        }
        port_.reset();
        peer_.reset();
        return p;
    };
    const std::string a = pattern("7");
    // A pattern of one letter alone would make the comparison of seeds below worthless.
    EXPECT_NE(a.find('A'), std::string::npos) << a;
    EXPECT_NE(a.find('-'), std::string::npos) << a;
    EXPECT_EQ(pattern("7"), a);
    // Holds for this pair of seeds; a change in how the peer draws its losses could call for
    // another pair.
    EXPECT_NE(pattern("8"), a);
}

TEST_F(PeerTest, ALostAckMakesTheSameLineARepeatButNotAnEqualNextLine) {
    startPeer({"receive-lookup", "--out", path("lookup.txt"), "--lose-ack", "0.5", "--seed", "3"});
    // Plays the generator: every message is sent again until its "ACK" comes.
    auto sendUntilAck = [&](const std::string& frame) {
        for (int i = 0; i < 30; ++i) {
            port_->send(frame + kProbe);
            std::string a = port_->readUntilCR(kAnswerMs);
            // The ACK counts only if the probe's NAK follows it; a NAK in first place means the
            // ACK was lost, and the frame goes out again.
            if (a == "ACK\r") return port_->readUntilCR(kAnswerMs) == "NAK\r";
            if (a != "NAK\r") return false;
        }
        return false;
    };
    ASSERT_TRUE(sendUntilAck("PDB1\r"));
    // The second line equals the first but follows an ACK that was heard, so it must be stored; a
    // line sent again after a lost ACK must not be stored twice.
    for (const char* l : {"same", "same", "other", "same"})
        ASSERT_TRUE(sendUntilAck(lookupLine(l)));
    ASSERT_TRUE(sendUntilAck("OVER\r"));
    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_NE(summary.find("answers lost"), std::string::npos) << "the seed loses some answers";
    EXPECT_EQ(readFileBytes(path("lookup.txt")), "same\r\nsame\r\nother\r\nsame\r\n");
}

TEST_F(PeerTest, SilentAfterKAnswersNoMore) {
    startPeer({"receive-program", "--out", path("image.bin"), "--silent-after", "1"});
    clock_ = {kFastClock};
    const std::string data(100, '\x01');
    EXPECT_EQ(exchange("DAVENT\r"), "ACK\r");
    EXPECT_EQ(exchange(packet(data, 0)), "ACK\r");
    port_->send(packet(data, 1));
    // 3 s of the peer's clock, longer than any wait of its own: no answer at all.
    EXPECT_EQ(port_->readUntilCR(300), "");
    auto [status, summary] = finish();
    EXPECT_EQ(status, 1);
    EXPECT_NE(summary.find("1 of 105 packets"), std::string::npos) << summary;
}

// --pause-at K: once, before message K, the terminal hears and says nothing for --pause-ms;
// what came meanwhile is then read as if it had just arrived.
TEST_F(PeerTest, APauseBeforeAPacketOrLineHoldsItsAnswerBackOnce) {
    clock_ = {kFastClock};
    const std::string data(100, '\x02');
    struct Case {
        std::vector<std::string> args;
        std::string command;
        std::function<std::string(int)> message;
        std::string taken;
    };
    const std::vector<Case> cases = {
        {{"receive-program", "--out", path("image.bin")},
         "DAVENT\r",
         [&](int i) { return packet(data, i); },
         "3 of 105 packets"},
        {{"receive-lookup", "--out", path("lookup.txt")},
         "PDB1\r",
         [](int i) { return lookupLine("line" + std::to_string(i)); },
         "3 lines"},
    };
    // Both terminals stop at once, each on its own line: 6 s of the peer's clock, 0.6 s of
    // the test's, time enough for the second line's first messages and the window below.
    std::vector<std::pair<std::unique_ptr<ChildProcess>, std::unique_ptr<TestPort>>> lines;
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--pause-at", "1", "--pause-ms", "6000"});
        startPeer(args, c.args[0] + ".");
        lines.emplace_back(std::move(peer_), std::move(port_));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.args[0]);
        TestPort& port = *lines[i].second;
        port.send(c.command);
        EXPECT_EQ(port.readUntilCR(kAnswerMs), "ACK\r");
        port.send(c.message(0));
        EXPECT_EQ(port.readUntilCR(kAnswerMs), "ACK\r");
        port.send(c.message(1));
    }
    // 100 ms after the last of the messages was sent, neither has answered.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].args[0]);
        EXPECT_EQ(lines[i].second->readUntilCR(i == 0 ? 100 : 0), "") << "the terminal is stopped";
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.args[0]);
        peer_ = std::move(lines[i].first);
        port_ = std::move(lines[i].second);
        EXPECT_EQ(port_->readUntilCR(kAnswerMs), "ACK\r") << "and answers once it goes on";
        EXPECT_EQ(exchange(c.message(2)), "ACK\r") << "without stopping again";
        auto [status, summary] = finish(c.args[0] + ".");
        EXPECT_NE(summary.find(c.taken), std::string::npos) << summary;
        EXPECT_NE(summary.find("1 pause"), std::string::npos) << summary;
    }
}

TEST_F(PeerTest, AnUploadPausedBeforeARecordReadsTheAnswersThatCameMeanwhileOneBySend) {
    clock_ = {kFastClock};
    writeFileBytes(path("records.txt"), "one\ntwo\n");
    startPeer(
        {"upload", "--records", path("records.txt"), "--pause-at", "1", "--pause-ms", "4000"});
    EXPECT_EQ(exchange("READ\r"), "ACK\r");
    EXPECT_EQ(port_->readUntilCR(kAnswerMs).substr(0, 4), bytes({0}) + "one");
    port_->send("ACK\r");
    // 4 s of the peer's clock, 0.4 s of the test's.
    EXPECT_EQ(port_->readUntilCR(100), "") << "the terminal is stopped before record 1";
    // The other end hears nothing and asks again: that "NAK" waits in the line.
    port_->send("NAK\r");
    const std::string two = port_->readUntilCR(kAnswerMs);
    EXPECT_EQ(two.substr(0, 4), bytes({1}) + "two");
    EXPECT_EQ(port_->readUntilCR(kAnswerMs), two) << "the waiting \"NAK\" answers the first send";
    EXPECT_EQ(exchange("ACK\r"), "OVER\r");
    auto [status, summary] = finish();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_NE(summary.find("2 of 2 records"), std::string::npos) << summary;
    EXPECT_NE(summary.find("1 pause"), std::string::npos) << summary;
}

TEST_F(PeerTest, ARunThatHearsNothingEndsWithItsTimeout) {
    writeFileBytes(path("records.txt"), "x\n");
    startPeer({"upload", "--records", path("records.txt"), "--timeout-ms", "200"});
    // The port stays open throughout, so it's the 200 ms limit that ends the peer, not a hang-up.
    EXPECT_EQ(peer_->wait(15000), 1);
    EXPECT_NE(readFileBytes(path("peer.err")).value_or("").find("heard nothing"),
              std::string::npos);
}

TEST_F(PeerTest, RefusesABadCommandLineAndRecordsThatCannotBeSent) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"dance"},
        {"receive-program"},
        {"upload"},
        {"receive-lookup", "--out"},
        {"receive-lookup", "--out", "x", "--drop", "2"},
        {"upload", "--records", "x", "--pace", "0"},
        {"upload", "--records", "x", "--pause-at", "-1"},
        {"upload", "--records", "x", "--pause-ms", "soon"},
        {"upload", "--records", "x", "--count", "3"},
        {"upload", "--records", "x", "--record-format", "R{n}"},
        {"upload", "--count", "3", "--record-format", "R\r{n}"},
        {"upload", "--count", "3", "--start-at", "-1"}};
    for (const auto& args : bad) {
        std::vector<std::string> argv = {KESTA_T20_PEER};
        argv.insert(argv.end(), args.begin(), args.end());
        ChildProcess p(ChildSetup{argv, {}, "/dev/null", path("out"), path("err")});
        EXPECT_EQ(p.wait(15000), 2) << argv.size();
    }
    // A word that is no role, or no option, is named.
    for (const auto& [word, said] : std::vector<std::pair<std::string, std::string>>{
             {"dance", "t20-peer: unknown role \"dance\"\n"},
             {"--dance", "t20-peer: unknown option \"--dance\"\n"}}) {
        ChildProcess p(
            ChildSetup{{KESTA_T20_PEER, word}, {}, "/dev/null", path("out"), path("err")});
        EXPECT_EQ(p.wait(15000), 2) << word;
        EXPECT_TRUE(readFileBytes(path("err")).value_or("").starts_with(said)) << word;
    }
    // A records file that cannot be sent ends the run before a device is offered.
    writeFileBytes(path("long.txt"), "ok\n" + std::string(252, 'x') + "\n");
    writeFileBytes(path("cr.txt"), "a\rb\n");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"long.txt", "line 2 is longer than 251 bytes"},
        {"cr.txt", "line 1 holds a CR"},
        {"none.txt", "cannot read"}};
    for (const auto& [file, reason] : files) {
        ChildProcess p(ChildSetup{{KESTA_T20_PEER, "upload", "--records", path(file)},
                                  {},
                                  "/dev/null",
                                  path("out"),
                                  path("err")});
        EXPECT_EQ(p.wait(15000), 1) << file;
        EXPECT_EQ(readFileBytes(path("out")), "") << file;
        EXPECT_NE(readFileBytes(path("err")).value_or("").find(reason), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace kesta::test
