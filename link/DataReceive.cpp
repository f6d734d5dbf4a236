#include "link/DataReceive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "link/Wire.h"

namespace kesta::link {
namespace {

using wire::avoidCr;
using wire::kCr;
using wire::kIdleSliceMs;
using wire::kSettleMs;
constexpr std::string_view kErrorCaption = "Error";
constexpr std::string_view kConnectionLost = "Connection lost!";
constexpr std::string_view kCantWriteData = "Can't write the received data!";
constexpr std::uint32_t kRequestWaitMs = wire::kAnswerWaitMs;
constexpr std::size_t kRequestAnswerLimit = wire::kAnswerLimit;
constexpr std::uint32_t kLineWaitMs = 500;
constexpr std::size_t kLineLimit = 255;  // including the CR
constexpr int kSilentRequests = 3;       // time-outs before "Time out!" (the fourth ends it)
constexpr int kWrongAnswers = 5;         // wrong answers before "Failed to establish..."
constexpr int kSilentLines = 10;         // silent half-seconds before "Time out!" (eleventh)

// The received data: written to a temporary file beside the chosen one and moved over it
// only once records were taken, so that a failed receive never costs an existing file.
class ReceivedFile {
public:
    ~ReceivedFile() { discard(); }

    bool create(const std::string& target) {
        target_ = target;
        const std::size_t slash = target.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        if (name.empty()) return false;
        temp_ = folder + "." + name + ".XXXXXX";
        fd_ = ::mkstemp(temp_.data());
        if (fd_ < 0) {
            temp_.clear();
            return false;
        }
        // mkstemp makes the file private; the data file is an ordinary document.
        struct stat st {};
        mode_t mode;
        if (::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
        return true;
    }

    bool append(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool commit() {
        bool ok = ::fsync(fd_) == 0;
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
        if (ok && ::rename(temp_.c_str(), target_.c_str()) == 0) {
            temp_.clear();
            return true;
        }
        discard();
        return false;
    }

    void discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!temp_.empty()) ::unlink(temp_.c_str());
        temp_.clear();
    }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

enum class Phase { Over, TimedOut, NoConnection, Vanished, WriteFailed };

// The exchange itself: "READ", the answer, then the records until "OVER".
class RecordProtocol {
public:
    RecordProtocol(LinkContext& ctx, ReceivedFile& file) : ctx_(ctx), file_(file) {}

    Phase run() {
        Phase connected = connect();
        if (connected != Phase::Over) return connected;
        Phase end = records();
        // The counter box goes before a message is shown over the place it took.
        ctx_.progress.hideCount();
        if (end == Phase::TimedOut) message(kTimeOut);
        if (end == Phase::WriteFailed) message(kCantWriteData);
        return end;
    }
    int count() const { return count_; }

private:
    enum class Got { Byte, TimedOut, Vanished };

    // The next byte that has arrived, waiting until `deadline` at most. Bytes are taken
    // from the port in blocks, but handed out one at a time as they were sent.
    Got nextByte(std::uint8_t& byte, std::uint64_t deadline) {
        for (;;) {
            if (next_ < buffered_) {
                byte = buffer_[next_++];
                return Got::Byte;
            }
            IoResult r = ctx_.port.read(buffer_, sizeof buffer_);
            next_ = 0;
            buffered_ = r.count;
            if (r.count > 0) continue;
            if (r.vanished) return Got::Vanished;
            const std::uint64_t now = ctx_.clock.tickMs();
            if (now >= deadline) return Got::TimedOut;
            const auto left = static_cast<std::uint32_t>(deadline - now);
            if (ctx_.port.waitReadable(std::min(left, kIdleSliceMs)) == WaitResult::Vanished)
                return Got::Vanished;
            ctx_.progress.idle();
        }
    }

    // Lets the rest of a damaged transmission go by: bytes are dropped until none has come
    // for kSettleMs, or a line's 500 ms are over.
    Got settle() {
        const std::uint64_t limit = ctx_.clock.tickMs() + kLineWaitMs;
        for (;;) {
            const std::uint64_t quietEnd = std::min(ctx_.clock.tickMs() + kSettleMs, limit);
            std::uint8_t byte = 0;
            const Got got = nextByte(byte, quietEnd);
            if (got != Got::Byte) return got;
        }
    }

    bool send(std::string_view text) {
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return !ctx_.port.write(bytes).vanished;
    }

    Phase connect() {
        for (int tries = 0;; ++tries) {
            if (!send("READ\r")) return Phase::Vanished;
            const std::uint64_t deadline = ctx_.clock.tickMs() + kRequestWaitMs;
            std::string answer;
            Got got;
            std::uint8_t byte = 0;
            while ((got = nextByte(byte, deadline)) == Got::Byte) {
                // Bytes after the tenth are not looked at, a CR among them neither.
                if (answer.size() >= kRequestAnswerLimit) continue;
                answer += static_cast<char>(byte);
                if (byte == kCr) break;
            }
            if (got == Got::Vanished) return Phase::Vanished;
            if (got == Got::TimedOut && tries >= kSilentRequests) {
                message(kTimeOut);
                return Phase::NoConnection;
            }
            if (answer == "ACK\r") return Phase::Over;
            if (tries >= kWrongAnswers) {
                message(kFailedToConnect);
                return Phase::NoConnection;
            }
        }
    }

    Phase records() {
        int expected = 0;
        int silent = 0;
        std::vector<std::uint8_t> line;
        line.reserve(kLineLimit);
        for (;;) {
            line.clear();
            const std::uint64_t deadline = ctx_.clock.tickMs() + kLineWaitMs;
            Got got;
            std::uint8_t byte = 0;
            while ((got = nextByte(byte, deadline)) == Got::Byte) {
                if (byte == kCr) break;
                // A line keeps its first 254 bytes; its CR still ends it.
                if (line.size() < kLineLimit - 1) line.push_back(byte);
            }
            if (got == Got::Vanished) return Phase::Vanished;
            if (got == Got::TimedOut) {
                if (silent == kSilentLines) return Phase::TimedOut;
                ++silent;
                if (!send("NAK\r")) return Phase::Vanished;
                continue;
            }
            silent = 0;
            line.push_back(kCr);
            static constexpr std::uint8_t kOver[] = {'O', 'V', 'E', 'R', kCr};
            if (std::equal(line.begin(), line.end(), std::begin(kOver), std::end(kOver)))
                return Phase::Over;
            std::string_view answer = "NAK\r";
            bool repeat = false;
            if (line.size() >= 4) {
                const int sequence = line[0];
                const std::size_t dataEnd = line.size() - 3;
                const auto sum = recordChecksum(std::span(line.data(), dataEnd));
                const bool sumMatches = line[dataEnd] == sum[0] && line[dataEnd + 1] == sum[1];
                if (sequence == expected) {
                    if (sumMatches) {
                        line[dataEnd] = kCr;
                        line[dataEnd + 1] = wire::kLf;
                        if (!file_.append(line.data() + 1, dataEnd + 1)) return Phase::WriteFailed;
                        ++count_;
                        expected = (expected + 1) % 10;
                        ctx_.progress.showCount(count_);
                        answer = "ACK\r";
                    }
                } else if (sequence == (expected + 9) % 10 && sumMatches) {
                    // A repeat: our ACK of it was lost. Its sum is checked too, or a record
                    // whose sequence byte was garbled into the one before would be answered
                    // "ACK" without being taken, and lost.
                    answer = "ACK\r";
                    repeat = true;
                }
            }
            // The terminal pairs our answers with its sends in order: one answer too many and
            // every later one is a record out of step, so that an "ACK" is taken for a record
            // refused and that record is lost. A byte garbled into CR cuts a record into two
            // lines; an answer garbled the same way makes the terminal send its record twice,
            // back to back. Such a transmission gets one answer: what follows a damaged line
            // or a repeat is let go by first.
            if ((answer == "NAK\r" || repeat) && settle() == Got::Vanished) return Phase::Vanished;
            if (!send(answer)) return Phase::Vanished;
        }
    }

    void message(std::string_view text) {
        ctx_.prompter.message(text, kErrorCaption, ui::Icon::None);
    }

    LinkContext& ctx_;
    ReceivedFile& file_;
    int count_ = 0;
    std::uint8_t buffer_[256];
    std::size_t buffered_ = 0;
    std::size_t next_ = 0;
};

std::string doneQuestion(int records) {
    std::string text(kDoneQuestion);
    text.replace(text.find("%d"), 2, std::to_string(records));
    return text;
}

}  // namespace

std::array<std::uint8_t, 2> recordChecksum(std::span<const std::uint8_t> sequenceAndData) {
    std::uint16_t sum = 0;
    for (std::uint8_t b : sequenceAndData) sum = static_cast<std::uint16_t>(sum + b);
    return {avoidCr(static_cast<std::uint8_t>(sum & 0xFF)),
            avoidCr(static_cast<std::uint8_t>(sum >> 8))};
}

std::optional<std::string> chooseReceiveFile(ui::Prompter& prompter) {
    ui::FileRequest r;
    r.filters = {{"Data files {*.TXT}", "*.TXT"}, {"All files {*.*}", "*.*"}};
    r.defaultExtension = "TXT";
    r.confirmOverwrite = true;
    return prompter.chooseSaveFile(r);
}

ReceiveResult receiveFromTerminal(LinkContext& ctx, const ReceiveRequest& request) {
    ReceiveResult result;
    auto error = [&](std::string_view text, ui::Icon icon = ui::Icon::None) {
        ctx.prompter.message(text, kErrorCaption, icon);
    };
    ReceivedFile file;
    if (!file.create(request.outputPath)) {
        error(kFileCreateFailed);
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    SerialPort& port = ctx.port;
    const TransferTarget& target = request.target;
    OpenResult opened = openSerialLink(port, target.device, TransferKind::Receive);
    if (!opened.ok()) {
        error(portOpenMessage(kFailToOpenComPort, target.device, opened));
        result.outcome = ReceiveOutcome::PortFailed;
        return result;
    }
    if (target.viaIr &&
        !configureIrTransceiver(port, ctx.portState, ctx.clock, target.speedIndex)) {
        std::string text(kCantSetIrDevice);
        if (port.vanished()) text += "\n" + portVanishedLine(target.device);
        port.close();
        error(text, ui::Icon::Exclamation);
        result.outcome = ReceiveOutcome::IrFailed;
        return result;
    }
    if (!applyLineSettings(port, ctx.portState, target.speedIndex)) {
        port.close();
        result.outcome = ReceiveOutcome::SettingsFailed;
        return result;
    }
    setTransferTimeouts(port);

    RecordProtocol protocol(ctx, file);
    Phase phase = protocol.run();
    port.close();
    result.records = protocol.count();
    switch (phase) {
        case Phase::Over:
            result.outcome = ReceiveOutcome::Completed;
            break;
        case Phase::TimedOut:
            result.outcome = ReceiveOutcome::TimedOut;
            break;
        case Phase::NoConnection:
            result.outcome = ReceiveOutcome::NoConnection;
            break;
        case Phase::WriteFailed:
            result.outcome = ReceiveOutcome::FileFailed;
            break;
        case Phase::Vanished:
            result.outcome = ReceiveOutcome::PortVanished;
            error(std::string(kConnectionLost) + "\n" + portVanishedLine(target.device));
            break;
    }
    // Records that were acknowledged are the terminal's data now: keep them whatever ended
    // the receive.
    if (result.records > 0) {
        if (!file.commit()) {
            error(kCantWriteData);
            result.outcome = ReceiveOutcome::FileFailed;
            return result;
        }
        if (ctx.prompter.ask(doneQuestion(result.records), kUploadCaption, ui::Icon::None, false) ==
                ui::Answer::Yes &&
            request.viewFile)
            request.viewFile(request.outputPath);
    } else {
        file.discard();
        ctx.prompter.message(kNoDataReceived, kUploadCaption, ui::Icon::None);
    }
    return result;
}

}  // namespace kesta::link
