// Program downloads and the exchange under them, against a scripted terminal on the virtual
// clock.

#include "tests/link/DownloadFixture.h"

namespace kesta::test {
namespace {

// The size test must come first: the command word "DAVENT\r" is only 7 bytes long, and byte 102
// exists only in a full 103-byte packet. That last byte holds the packet's number, counted from 0.
bool isPacket(const Bytes& w, int number) {
    return w.size() == link::kProgramPacketSize && w[102] == number;
}

TEST_F(DownloadTest, ProgramGoesAsTheCommandWordAnd105SummedNumberedPackets) {
    terminalAcks();
    // The expected image comes from a copy, so the download gets the design just as SetUp left it.
    ApplicationTemplate copy = design;
    const link::ProgramImage image = link::buildProgramImage(copy);

    ASSERT_TRUE(download());

    const auto& w = rig->port.writes;
    // One command word plus 105 packets; at 100 data bytes each they carry an image of 10500
    // bytes.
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
        // The sum is sent high byte first. 100 bytes of 0xFF add up to 25500 (0x639C), so two
        // bytes hold any packet's sum.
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
    // Position k+1 belongs to packet k: packet 94 shows 94 + 5 = 99, packet 95 reaches 100, and
    // the later packets stay there. With the opening 0 and the closing 100 that makes 1 + 105 + 1
    // = 107 steps.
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
    // The command word and packets 0 to 37, each sent once. A "FULL" treated like any other bad
    // answer would add three more sends of packet 37.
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
        // The counter moves only when packet 10 is answered badly: first "NAK", then "ACX", which
        // differs from "ACK" in one letter and must not pass for it. The third send falls through
        // to the usual "ACK".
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
        // The counter runs on across attempts, so the four silences use up the first attempt and
        // the fifth send of packet 5, in the second attempt, is acknowledged.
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
    // Write 0 is the command word, 1 to 5 are packets 0 to 4, and 6 to 9 are the four sends of
    // packet 5. The second attempt therefore starts at write 10, and the total is 116.
    ASSERT_EQ(w.size(), 1u + 5u + 4u + 106u);
    EXPECT_EQ(w[10], bytes("DAVENT\r"));
    EXPECT_TRUE(isPacket(w[11], 0));
    // Each silent send waits out the 3-second reply limit.
    EXPECT_GE(rig->port.writeTimes[10] - rig->port.writeTimes[6], 4u * 3000u);
    // Each attempt that gets past the command word opens its own progress display.
    EXPECT_EQ(rig->progress.opens, 2);
    // The generator does not empty the receive queue before a retry, only at the end.
    EXPECT_EQ(rig->port.discards, 1);
}

TEST_F(DownloadTest, NoAckToThreeCommandsIsTerminalNotReadyWithoutProgress) {
    // No terminal is scripted here, so nothing answers. Yes buys a second attempt and No ends the
    // download: two attempts of three command words give the six writes.
    rig->prompter.answers = {Answer::Yes, Answer::No};
    EXPECT_FALSE(download());
    EXPECT_EQ(rig->port.writtenTexts(), std::vector<std::string>(6, "DAVENT\r"));
    EXPECT_EQ(rig->prompter.texts(),
              (std::vector<std::string>{
                  "Terminal is not ready!", "Failed to download, would you like to retry?",
                  "Terminal is not ready!", "Failed to download, would you like to retry?"}));
    EXPECT_EQ(rig->progress.opens, 0);
    // An unanswered exchange ends at 3001 ms, the first tick past the 3-second limit. The exact
    // total of 18006 ms also shows that no other delay is added between sends or attempts.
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
        // A new rig for each case keeps the messages, writes and port faults of one case out of
        // the next; the fault must be set on it before the download starts.
        rig = std::make_unique<LinkRig>();
        c.fault(*rig);
        EXPECT_FALSE(download(c.viaIr));
        EXPECT_EQ(rig->prompter.texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(rig->prompter.calls[0].caption, "Error");
        EXPECT_EQ(rig->prompter.calls[0].icon, Icon::Exclamation);
        // Only the command word is ruled out, so a write made while setting up the line would not
        // fail the case.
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
    // Under 100 ms since the last write shows that the loss itself ended the exchange, not the
    // 3-second reply limit.
    EXPECT_LT(rig->clock.tickMs() - rig->port.writeTimes.back(), 100u);
    EXPECT_FALSE(rig->port.isOpen());
}

TEST(Exchange, CollectsTheReplyAsItArrives) {
    struct Case {
        const char* name;
        // The pieces the terminal sends back, each with its delay in virtual ms.
        Reply answer;
        std::string text;
        std::uint64_t elapsed;  // virtual ms until the exchange returned
    };
    // A reply ends at a read that finishes with CR, at ten or more bytes, or when the time is up.
    // Bytes beyond the tenth that came in the same read are kept, so twelve come back whole, while
    // text after an inner CR is dropped. What arrived before a timeout is still returned, as "ACK"
    // without its CR shows.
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
        // The clock starts at zero with each rig, so its tick count is the time the exchange took.
        LinkRig rig;
        rig.port.replies.push_back(c.answer);
        auto r = link::exchange(rig.ctx, bytes("DAVENT\r"));
        EXPECT_EQ(r.text, c.text);
        // Silence, even for the full wait, is not reported as a vanished port.
        EXPECT_FALSE(r.vanished);
        EXPECT_EQ(rig.clock.tickMs(), c.elapsed);
    }
}

TEST(ProgramPacket, SumHighThenLowAndNothingSubstituted) {
    link::ProgramImage image{};
    // Packet 3: data sum 0x010D, holding a 0x0D data byte.
    image[300] = 0x0D;
    // 0x0D + 0xFF + 0x01 = 0x010D, which makes the low sum byte equal to CR.
    image[301] = 0xFF;
    image[302] = 0x01;
    auto p = link::programPacket(image, 3);
    EXPECT_EQ(p[0], 0x0D);
    EXPECT_EQ(p[100], 0x01);
    // The CR value stays in the sum here, unlike in a lookup line, where a sum of 0x0D0D goes out
    // as 0x0E 0x0E.
    EXPECT_EQ(p[101], 0x0D);
    EXPECT_EQ(p[102], 3);
}

}  // namespace
}  // namespace kesta::test
