#include "link/DownloadProtocol.h"

#include <algorithm>

#include "link/LookupLines.h"
#include "link/Wire.h"
#include "template/InputFile.h"
#include "ui/Translatable.h"

namespace kesta::link {
namespace {

using wire::avoidCr;
using wire::kCr;
using wire::kIdleSliceMs;
using wire::kSettleMs;
constexpr std::uint32_t kReplyWaitMs = wire::kAnswerWaitMs;
constexpr std::size_t kReplyReadSize = 3;
constexpr std::size_t kReplyLimit = wire::kAnswerLimit;
constexpr int kCommandTries = 3;
constexpr int kSendTries = 4;
constexpr std::size_t kLookupBlock = 128;
// How long a lookup download listens for a late answer once a send went unanswered: a
// terminal that stopped for longer than the reply wait may stop once more before the answer
// that gives it away, so twice that wait.
constexpr std::uint32_t kLateAnswerListenMs = 2 * kReplyWaitMs;

constexpr DownloadDialect kGenerator{
    .commandWord = "DAVENT",
    .fullEndsDownload = true,
    .caption = KESTA_TRANSLATE_NOOP("Messages", "Error"),
    .successCaption = KESTA_TRANSLATE_NOOP("Messages", "Download"),
    .progressCaption = KESTA_TRANSLATE_NOOP("Messages", "Progress"),
    .commStateText = KESTA_TRANSLATE_NOOP("Messages", "Error on setting communication state"),
    .irVariant = IrVariant::Generator,
    .irFailureText = KESTA_TRANSLATE_NOOP("Messages", "Failed to set IR device!"),
    .irFailureCaption = KESTA_TRANSLATE_NOOP("Messages", "Error"),
    .discardBeforeRetry = false,
};

constexpr DownloadDialect kUtility{
    .commandWord = "PDB1",
    .fullEndsDownload = false,
    .caption = KESTA_TRANSLATE_NOOP("Messages", "Download Lookup File"),
    .successCaption = KESTA_TRANSLATE_NOOP("Messages", "Download Lookup File"),
    .progressCaption = KESTA_TRANSLATE_NOOP("Messages", "Progress (Download Lookup 1.0)"),
    .commStateText = KESTA_TRANSLATE_NOOP("Messages", "Failed to set communication state"),
    .irVariant = IrVariant::Utility,
    .irFailureText = KESTA_TRANSLATE_NOOP("Messages", "Can't set the IR device !!!"),
    .irFailureCaption = KESTA_TRANSLATE_NOOP("Messages", "Error"),
    .discardBeforeRetry = true,
};

std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Drops what arrives until the line has been quiet for kSettleMs (at most kReplyWaitMs in
// all). False when the port vanished meanwhile.
bool settle(LinkContext& ctx) {
    const std::uint64_t limit = ctx.clock.tickMs() + kReplyWaitMs;
    std::uint64_t quietEnd = ctx.clock.tickMs() + kSettleMs;
    for (;;) {
        std::uint8_t buffer[16];
        IoResult r = ctx.port.read(buffer, sizeof buffer);
        if (r.vanished) return false;
        const std::uint64_t now = ctx.clock.tickMs();
        if (r.count > 0) {
            quietEnd = std::min(now + kSettleMs, limit);
            continue;
        }
        if (now >= quietEnd) return true;
        if (ctx.port.waitReadable(static_cast<std::uint32_t>(quietEnd - now)) ==
            WaitResult::Vanished)
            return false;
        ctx.progress.idle();
    }
}

// One exchange of a send that is repeated until "ACK". The terminal answers each CR-ended
// piece of what it got, so a send damaged into two pieces draws two answers. Read as the
// answer to the next send, the second would put every later answer one send out of step:
// a refused line would pass as taken and the next one go twice. So the rest of an answer
// that was not "ACK" is let go by before anything is sent again.
ExchangeReply exchangeOnce(LinkContext& ctx, std::span<const std::uint8_t> bytes) {
    ExchangeReply reply = exchange(ctx, bytes);
    if (!reply.vanished && !reply.text.empty() && reply.text != "ACK" && !settle(ctx))
        reply.vanished = true;
    return reply;
}

class Download {
public:
    Download(LinkContext& ctx, const DownloadRequest& request)
        : ctx_(ctx), request_(request), dialect_(*request.dialect) {}

    bool run();

private:
    bool attempt();
    bool sendProgram();
    bool sendLookupFile();
    // Refuses a file with a line the terminal cannot take before anything is sent.
    bool checkLookupFile();
    // True, after saying so, when an answer comes (within `waitMs`) that no send asked for.
    bool answerCameUnasked(std::uint32_t waitMs);
    // Says that the terminal may hold a line twice; false.
    bool reportTakenTwice();
    // True once the person asked to cancel: the download ends before its next exchange.
    bool cancelNow();
    void warn(std::string_view text, std::string_view caption) {
        ctx_.prompter.message(text, caption, ui::Icon::Exclamation);
    }
    void warnWithPort(std::string_view text) {
        std::string message(text);
        // Two appends: GCC 12 at -O3 warns falsely (-Wrestrict) of "\n" + a temporary.
        if (ctx_.port.vanished())
            message.append("\n").append(portVanishedLine(request_.target.device));
        warn(message, dialect_.caption);
    }

    LinkContext& ctx_;
    const DownloadRequest& request_;
    const DownloadDialect& dialect_;
    // The lookup file as read once at the start: every attempt sends these same bytes.
    std::string lookupContent_;
    std::vector<LookupLine> lookupLines_;
    SendTally tally_;
    bool cancelled_ = false;
};

bool Download::run() {
    if (request_.kind == DownloadKind::LookupFile) {
        Result<std::string> content = readInputFile(request_.lookupPath);
        if (!content) {
            warn(std::string(kCantOpenFile) + "\n" + request_.lookupPath + ": " + content.reason(),
                 dialect_.caption);
            return false;
        }
        lookupContent_ = std::move(*content);
        lookupLines_ = splitLookupLines(lookupContent_);
        if (!checkLookupFile()) return false;
    }
    SerialPort& port = ctx_.port;
    const TransferTarget& target = request_.target;
    Status opened = openSerialLink(port, target.device, TransferKind::Download);
    if (!opened.ok()) {
        warn(portOpenMessage(kCantOpenComPort, target.device, opened), dialect_.caption);
        return false;
    }
    writeLineSettings(ctx_.portState, target.speedIndex);
    if (target.viaIr && !configureIrTransceiver(port, ctx_.portState, ctx_.clock, target.speedIndex,
                                                dialect_.irVariant)) {
        std::string text(dialect_.irFailureText);
        if (port.vanished()) text.append("\n").append(portVanishedLine(target.device));  // as above
        port.close();
        warn(text, dialect_.irFailureCaption);
        return false;
    }
    if (!port.apply(ctx_.portState)) {
        port.close();
        warn(dialect_.commStateText, dialect_.caption);
        return false;
    }
    bool done = attempt();
    // A port that went away will not come back by retrying: its message said so.
    while (!done && !cancelled_ && !port.vanished() &&
           ctx_.prompter.ask(kRetryQuestion, dialect_.caption, ui::Icon::Question, false) ==
               ui::Answer::Yes) {
        if (dialect_.discardBeforeRetry) port.discardInput();
        done = attempt();
    }
    port.discardInput();
    port.close();
    if (cancelled_) warn(kDownloadCancelled, dialect_.caption);
    return done;
}

bool Download::cancelNow() {
    if (!cancelled_ && ctx_.progress.cancelRequested()) cancelled_ = true;
    return cancelled_;
}

bool Download::attempt() {
    setTransferTimeouts(ctx_.port);
    std::string command(dialect_.commandWord);
    command += static_cast<char>(kCr);
    // A lookup line carries no number: answers that come late are watched for (see SendTally).
    const bool lookup = request_.kind == DownloadKind::LookupFile;
    bool ready = false;
    bool commandUnanswered = false;
    for (int i = 0; i < kCommandTries && !ready; ++i) {
        if (cancelNow()) return false;
        ExchangeReply reply = exchangeOnce(ctx_, bytesOf(command));
        if (reply.vanished) break;
        if (reply.text.empty()) {
            ++tally_.unanswered;  // kept over the attempts: late answers may cross into a retry
            commandUnanswered = true;
        }
        if (lookup && tally_.unanswered > 0 && reply.text.find('\r') != std::string::npos)
            return reportTakenTwice();
        ready = reply.text == "ACK";
    }
    if (!ready) {
        if (cancelNow()) return false;
        warnWithPort(kTerminalNotReady);
        return false;
    }
    if (cancelNow()) return false;
    if (lookup && commandUnanswered && answerCameUnasked(kLateAnswerListenMs)) return false;
    ctx_.progress.open(dialect_.progressCaption, kDownloadingText);
    ctx_.progress.setPosition(0);
    bool ok = request_.kind == DownloadKind::Program ? sendProgram() : sendLookupFile();
    ctx_.progress.close();
    if (!ok) cancelNow();
    if (ok) warn(kDownloadedCompletely, dialect_.successCaption);
    return ok;
}

bool Download::sendProgram() {
    // Built anew for every attempt: the design is the truth, not a previous attempt's copy.
    ProgramImage image = buildProgramImage(*request_.design);
    for (int i = 0; i < kProgramPacketCount; ++i) {
        ProgramPacket packet = programPacket(image, i);
        if (!sendWithRetry(ctx_, packet, dialect_)) return false;
        ctx_.progress.setPosition(std::min(i + 5, 100));
        if (i + 1 < kProgramPacketCount && cancelNow()) return false;
    }
    ctx_.progress.setPosition(100);
    return true;
}

bool Download::checkLookupFile() {
    for (std::size_t i = 0; i < lookupLines_.size(); ++i) {
        if (lookupLines_[i].data.size() <= kLookupLineMax) continue;
        warn("Line " + std::to_string(i + 1) +
                 " of the lookup file is longer than 253 characters; the terminal cannot take "
                 "it. Nothing was sent.",
             dialect_.caption);
        return false;
    }
    return true;
}

bool Download::sendLookupFile() {
    // The progress moves after each block of the file as if it were read in blocks: by then
    // every line that ends inside the block has been sent.
    const std::size_t size = lookupContent_.size();
    auto line = lookupLines_.begin();
    auto send = [&](const LookupLine& l) {
        if (answerCameUnasked(0)) return false;
        if (cancelNow()) return false;
        if (!sendWithRetry(ctx_, frameLookupLine(bytesOf(l.data)), dialect_, &tally_))
            return tally_.lateAnswer ? reportTakenTwice() : false;
        // The answer after a send given up may be the late one to the first send: then the
        // answer to the resend follows it closely, unless the terminal stops again.
        return !(tally_.lastHadOne && answerCameUnasked(kLateAnswerListenMs));
    };
    for (std::size_t read = 0; read < size;) {
        read = std::min(read + kLookupBlock, size);
        for (; line != lookupLines_.end() && line->end < read; ++line)
            if (!send(*line)) return false;
        ctx_.progress.setPosition(static_cast<int>(read * 100 / size));
    }
    // A last line without a line end.
    for (; line != lookupLines_.end(); ++line)
        if (!send(*line)) return false;
    ctx_.progress.setPosition(100);
    if (cancelNow() || answerCameUnasked(0)) return false;
    if (!sendWithRetry(ctx_, bytesOf("OVER\r"), dialect_, &tally_))
        return tally_.lateAnswer ? reportTakenTwice() : false;
    // The answer to the end marker is the last one owed: one more means that every answer
    // since a send given up belonged to the send before it. Cancelled while listening, the
    // download is not called complete either.
    return !answerCameUnasked(kLateAnswerListenMs) && !cancelled_;
}

bool Download::answerCameUnasked(std::uint32_t waitMs) {
    // A line carries no number: only a send that went unanswered lets an answer come late.
    if (tally_.unanswered == 0) return false;
    const std::uint64_t end = ctx_.clock.tickMs() + waitMs;
    for (;;) {
        std::uint8_t byte;
        const IoResult r = ctx_.port.read(&byte, 1);
        if (r.vanished) return false;  // the next send reports the port
        if (r.count > 0) break;
        const std::uint64_t now = ctx_.clock.tickMs();
        if (now >= end || cancelNow()) return false;
        const auto left = static_cast<std::uint32_t>(end - now);
        if (ctx_.port.waitReadable(std::min(left, kIdleSliceMs)) == WaitResult::Vanished)
            return false;
        ctx_.progress.idle();
    }
    reportTakenTwice();
    return true;
}

bool Download::reportTakenTwice() {
    // The rest of the late answers go by before a retry starts.
    settle(ctx_);
    tally_.lateAnswer = false;
    warn(std::string(kErrorOnDownloading) + "\n" + std::string(kLineTakenTwice), dialect_.caption);
    return false;
}

}  // namespace

const DownloadDialect& generatorDownload() {
    return kGenerator;
}
const DownloadDialect& utilityDownload() {
    return kUtility;
}

bool downloadToTerminal(LinkContext& ctx, const DownloadRequest& request) {
    return Download(ctx, request).run();
}

std::optional<std::string> chooseLookupFile(ui::Prompter& prompter, std::string& lastChosen) {
    ui::FileRequest r;
    r.filters = {{KESTA_TRANSLATE_NOOP("Messages", "Lookup data files {*.TXT}"), "*.TXT"},
                 {KESTA_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    r.defaultExtension = "TXT";
    r.startFolder = lastChosen;
    r.mustExist = true;
    std::optional<std::string> chosen = prompter.chooseOpenFile(r);
    if (chosen) lastChosen = *chosen;
    return chosen;
}

ExchangeReply exchange(LinkContext& ctx, std::span<const std::uint8_t> bytes) {
    ExchangeReply reply;
    // A write that does not complete shows up as a missing reply and is retried like one.
    if (ctx.port.write(bytes).vanished) {
        reply.vanished = true;
        return reply;
    }
    const std::uint64_t start = ctx.clock.tickMs();
    for (;;) {
        std::uint8_t buffer[kReplyReadSize];
        IoResult r = ctx.port.read(buffer, sizeof buffer);
        if (r.count > 0) {
            reply.text.append(reinterpret_cast<const char*>(buffer), r.count);
            if (buffer[r.count - 1] == kCr || reply.text.size() >= kReplyLimit) break;
            continue;
        }
        if (r.vanished) {
            reply.vanished = true;
            break;
        }
        const std::uint64_t elapsed = ctx.clock.tickMs() - start;
        if (elapsed > kReplyWaitMs) break;
        const auto left = static_cast<std::uint32_t>(kReplyWaitMs + 1 - elapsed);
        if (ctx.port.waitReadable(std::min(left, kIdleSliceMs)) == WaitResult::Vanished) {
            reply.vanished = true;
            break;
        }
        ctx.progress.idle();
    }
    if (!reply.text.empty() && reply.text.back() == static_cast<char>(kCr)) reply.text.pop_back();
    return reply;
}

bool sendWithRetry(LinkContext& ctx, std::span<const std::uint8_t> bytes,
                   const DownloadDialect& dialect, SendTally* tally) {
    if (tally) tally->lastHadOne = false;
    for (int i = 0; i < kSendTries; ++i) {
        // Cancelled: no further try; the download says so.
        if (i > 0 && ctx.progress.cancelRequested()) return false;
        ExchangeReply reply = exchangeOnce(ctx, bytes);
        if (reply.vanished) break;
        if (tally && reply.text.empty()) {
            ++tally->unanswered;
            tally->lastHadOne = true;
        }
        if (tally && tally->unanswered > 0 && reply.text.find('\r') != std::string::npos) {
            tally->lateAnswer = true;
            return false;
        }
        if (reply.text == "ACK") return true;
        if (reply.text == "FULL" && dialect.fullEndsDownload) {
            ctx.prompter.message(kMemoryFull, dialect.caption, ui::Icon::Exclamation);
            return false;
        }
    }
    std::string text(kErrorOnDownloading);
    if (ctx.port.vanished())
        text.append("\n").append(portVanishedLine(ctx.port.deviceName()));  // as above
    ctx.prompter.message(text, dialect.caption, ui::Icon::Exclamation);
    return false;
}

ProgramPacket programPacket(const ProgramImage& image, int index) {
    ProgramPacket packet{};
    const std::size_t base = static_cast<std::size_t>(index) * kProgramPacketData;
    unsigned sum = 0;
    for (std::size_t k = 0; k < kProgramPacketData; ++k) {
        packet[k] = image[base + k];
        sum += image[base + k];
    }
    packet[100] = static_cast<std::uint8_t>(sum >> 8);
    packet[101] = static_cast<std::uint8_t>(sum & 0xFF);
    packet[102] = static_cast<std::uint8_t>(index);
    return packet;
}

std::vector<std::uint8_t> frameLookupLine(std::span<const std::uint8_t> data) {
    std::uint16_t sum = 0;
    for (std::uint8_t b : data) sum = static_cast<std::uint16_t>(sum + b);
    std::vector<std::uint8_t> framed(data.begin(), data.end());
    framed.push_back(avoidCr(static_cast<std::uint8_t>(sum >> 8)));
    framed.push_back(avoidCr(static_cast<std::uint8_t>(sum & 0xFF)));
    framed.push_back(kCr);
    return framed;
}

}  // namespace kesta::link
