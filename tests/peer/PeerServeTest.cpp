// t20-peer serving transfer after transfer, reached through its --link name, writing a byte
// trace. The frames are built here from the wire formats, not from the peer's code.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestPort.h"
#include "tests/support/TempDir.h"

namespace kesta::test {
namespace {

namespace fs = std::filesystem;

// The limit in milliseconds for one answer, not a delay: a peer that stays silent fails the
// comparison after 5 s instead of hanging the test.
constexpr int kAnswerMs = 5000;

// A sum byte of 0x0D would end the line too early, so 0x0E goes in its place. Only sum bytes pass
// through here; the data must hold no CR of its own.
char noCR(unsigned b) {
    return static_cast<char>(b == 0x0D ? 0x0E : b);
}

// The sum goes high byte first: "B2;x" is 42 + 32 + 3B + 78 = 0x0127, sent as 01 27. The cast
// keeps bytes from 0x80 up from counting as negative where char is signed.
std::string lookupLine(const std::string& data) {
    unsigned sum = 0;
    for (char c : data) sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    return data + noCR(sum >> 8) + noCR(sum & 0xFF) + "\r";
}

// Always 103 bytes for 100 bytes of data, so the end is found by length and a 0x0D may stand
// anywhere, unlike in a lookup line. The sum is at most 100 * 255 = 0x639C and fits its two bytes.
std::string packet(const std::string& data100, int number) {
    unsigned sum = 0;
    for (char c : data100) sum += static_cast<unsigned char>(c);
    return data100 + static_cast<char>(sum >> 8) + static_cast<char>(sum & 0xFF) +
           static_cast<char>(number);
}

// An image whose packet 0 begins with a whole framed lookup line, "A1" 00 72 CR: only what
// follows the CR at once tells the program from a lookup file.
std::string trickyImage() {
    std::string image(10500, '\0');
    // A step of 100 bytes changes the value by 1300 mod 256 = 20, so two neighbouring packets
    // never match and swapping them would show in the image.
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<char>((k * 13 + 1) % 256);
    // Five bytes replace five, which keeps the image at 105 packets of 100.
    image.replace(0, 5, lookupLine("A1"));
    return image;
}

// Members are destroyed in reverse order, so the process object goes before the folder that holds
// its files. Keep dir first.
struct Peer {
    TempDir dir;
    std::unique_ptr<ChildProcess> process;
    std::string device;

    void start(std::vector<std::string> args,
               std::vector<std::pair<std::string, std::string>> env = {}) {
        args.insert(args.begin(), KESTA_T20_PEER);
        process = std::make_unique<ChildProcess>(
            ChildSetup{args, env, "/dev/null", "", dir.file("peer.err")});
        ASSERT_TRUE(process->running()) << process->error();
        // The first line on the peer's output is its device name. Waiting for it also makes sure
        // the peer has got that far before a test opens the port.
        auto line = process->readLine(10000);
        ASSERT_TRUE(line) << "the peer printed no device";
        device = *line;
    }
    // Read afresh at each call, so a test can poll it while the peer is still running; a missing
    // file counts as empty.
    std::string err() const { return readFileBytes(dir.file("peer.err")).value_or(""); }
};

std::string talk(TestPort& port, const std::string& frame) {
    port.send(frame);
    return port.readUntilCR(kAnswerMs);
}

// Each block closes its port at the closing brace, and that hang-up is what separates one transfer
// from the next. The peer must tell the kinds apart by itself: the program and the first lookup
// file begin with the same command word.
TEST(PeerServe, AnswersAProgramALookupFileAndAnUploadOneAfterTheOther) {
    Peer peer;
    writeFileBytes(peer.dir.file("records.txt"), "one\ntwo\n");
    peer.start({"--serve", "--records", peer.dir.file("records.txt"), "--out-dir", peer.dir.path(),
                "--link", peer.dir.file("t20")});
    const std::string link = peer.dir.file("t20");
    ASSERT_EQ(fs::read_symlink(link).string(), peer.device);

    const std::string image = trickyImage();
    {
        TestPort port(link);  // through the link, as a user would
        ASSERT_TRUE(port.isOpen());
        ASSERT_EQ(talk(port, "DAVENT\r"), "ACK\r");
        for (int i = 0; i < 105; ++i)
            ASSERT_EQ(talk(port, packet(image.substr(i * 100, 100), i)), "ACK\r") << i;
    }
    {
        TestPort port(link);
        ASSERT_EQ(talk(port, "DAVENT\r"), "ACK\r");
        // The same five bytes that open the image. Here talk() sends nothing more until it has the
        // answer, so the quiet after the CR marks them as a lookup line.
        EXPECT_EQ(talk(port, lookupLine("A1")), "ACK\r");
        EXPECT_EQ(talk(port, lookupLine("B2;x")), "ACK\r");
        EXPECT_EQ(talk(port, "OVER\r"), "ACK\r");
    }
    {
        TestPort port(link);
        // talk() stops at the first CR, so it returns only the "ACK". Record 0 follows unasked and
        // needs a read of its own.
        EXPECT_EQ(talk(port, "READ\r"), "ACK\r");
        // Record 0 "one": sequence 0, the sum of 00 6F 6E 65 = 0x0142, low byte first; record
        // 1 "two": 01 74 77 6F = 0x015B.
        EXPECT_EQ(port.readUntilCR(kAnswerMs), std::string("\x00one\x42\x01\r", 7));
        // The next record is itself the reply to "ACK". Its 7 bytes are the sequence, three of
        // data, two of sum and the CR; the length is given because a plain literal would end at a
        // zero byte, as in record 0.
        EXPECT_EQ(talk(port, "ACK\r"), std::string("\x01two\x5B\x01\r", 7));
        EXPECT_EQ(talk(port, "ACK\r"), "OVER\r");
    }
    {
        // A program opened the port and said nothing: the peer waits on for the next one.
        TestPort idle(link);
    }
    {
        TestPort port(link);
        EXPECT_EQ(talk(port, "PDB1\r"), "ACK\r");
        EXPECT_EQ(talk(port, lookupLine("C3")), "ACK\r");
        EXPECT_EQ(talk(port, "OVER\r"), "ACK\r");
    }
    // Give the peer the hang-up of the last one before it is stopped.
    for (int i = 0; i < 200 && peer.err().find("[4]") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // An interrupt is the normal way to end serving: exit status 0, and the closing line with the
    // count.
    peer.process->signal(SIGINT);
    ASSERT_EQ(peer.process->wait(10000), 0);
    EXPECT_EQ(readFileBytes(peer.dir.file("program.img")), image);
    // Only the last lookup file is left: transfer 4 replaced the "A1" and "B2;x" of transfer 2, as
    // both go to the same name.
    EXPECT_EQ(readFileBytes(peer.dir.file("lookup.txt")), "C3\r\n");
    const std::string err = peer.err();
    const std::vector<std::string> expected = {
        "t20-peer: [1] receive-program: image written to " + peer.dir.path() +
            "/program.img, 105 of 105 packets",
        "t20-peer: [2] receive-lookup: lines written to " + peer.dir.path() +
            "/lookup.txt, 2 lines",
        "t20-peer: [3] upload: all records sent, 2 of 2 records taken",
        "t20-peer: [4] receive-lookup: lines written to " + peer.dir.path() +
            "/lookup.txt, 1 lines",
        "t20-peer: served 4 transfers; stopped",
    };
    // Each search starts behind the line found before, so the order is checked too, while other
    // output may stand in between.
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << err;
        at = found + line.size();
    }
    // symlink_status looks at the link itself. A plain exists() follows it and would also report a
    // link as gone when only its device had vanished.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link is removed at exit";
}

TEST(PeerServe, TheLinkGoesWhenARunEndsOnItsOwn) {
    Peer peer;
    const std::string link = peer.dir.file("t20");
    peer.start(
        {"receive-lookup", "--out", peer.dir.file("l.txt"), "--link", link, "--timeout-ms", "300"},
        {kFastClock});
    EXPECT_EQ(fs::read_symlink(link).string(), peer.device);
    EXPECT_EQ(peer.process->wait(10000), 1);  // it heard nothing
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(PeerTrace, WritesBothDirectionsOneExchangeALine) {
    Peer peer;
    const std::string trace = peer.dir.file("trace.txt");
    // Without --serve the peer ends by itself after one transfer. The trace is read only after
    // wait(), when it has its final name.
    peer.start({"receive-lookup", "--out", peer.dir.file("l.txt"), "--trace", trace});
    {
        TestPort port(peer.device);
        ASSERT_EQ(talk(port, "PDB1\r"), "ACK\r");
        ASSERT_EQ(talk(port, lookupLine("A1")), "ACK\r");
        ASSERT_EQ(talk(port, "OVER\r"), "ACK\r");
    }
    ASSERT_EQ(peer.process->wait(10000), 0);
    const std::string text = readFileBytes(trace).value_or("");
    std::vector<std::string> lines;
    // For a last line without a newline, end is npos: substr then takes all that is left, and at
    // moves to the end of the text, which stops the loop.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    // The heading and six exchanges, with no lines for opening or closing. The check must stop the
    // test, because the loop below indexes up to lines[6].
    ASSERT_EQ(lines.size(), 7u) << text;
    EXPECT_EQ(lines[0].rfind("# byte trace of t20-peer, begun ", 0), 0u);
    // After the 9-column time: the direction, the hex and the text.
    const std::vector<std::string> rest = {
        " in   50 44 42 31 0D  |PDB1.|", " out  41 43 4B 0D  |ACK.|",
        " in   41 31 00 72 0D  |A1.r.|", " out  41 43 4B 0D  |ACK.|",
        " in   4F 56 45 52 0D  |OVER.|", " out  41 43 4B 0D  |ACK.|",
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The times come from a real run and differ, so the first nine columns are cut off. substr
        // throws if it starts beyond the end, hence the length check first.
        ASSERT_GT(lines[i + 1].size(), 9u);
        EXPECT_EQ(lines[i + 1].substr(9), rest[i]) << lines[i + 1];
    }
    EXPECT_FALSE(fs::exists(trace + ".part"));
}

}  // namespace
}  // namespace kesta::test
