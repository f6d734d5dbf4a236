#pragma once
// Downloads to the terminal: the compiled program and lookup text files. The PC sends a
// command word, then packets or lines, and waits after each for the terminal's one-word
// answer. tablink speaks the same lookup protocol in its own dialect.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/LookupLines.h"
#include "link/ProgramImage.h"
#include "link/SerialLink.h"
#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"
#include "ui/Translatable.h"

namespace kesta::link {

// Where the generator's download and tablink's differ.
struct DownloadDialect {
    std::string_view commandWord;      // sent with CR at the start of every attempt
    bool fullEndsDownload;             // "FULL" stops at once; otherwise it is retried
    std::string_view caption;          // caption of the failure messages and the question
    std::string_view successCaption;   // caption of "Downloaded completely!"
    std::string_view progressCaption;  // title of the progress window
    std::string_view commStateText;    // the port refused the settings
    IrVariant irVariant;
    std::string_view irFailureText;
    std::string_view irFailureCaption;
    bool discardBeforeRetry;  // receive queue emptied before a retried attempt
};

const DownloadDialect& generatorDownload();
const DownloadDialect& utilityDownload();

// Texts of the download messages (the dialect supplies the ones that differ).
inline constexpr std::string_view kCantOpenFile =
    KESTA_TRANSLATE_NOOP("Messages", "Can't open the file!");
inline constexpr std::string_view kCantOpenComPort =
    KESTA_TRANSLATE_NOOP("Messages", "Can't open the COM port!");
inline constexpr std::string_view kTerminalNotReady =
    KESTA_TRANSLATE_NOOP("Messages", "Terminal is not ready!");
inline constexpr std::string_view kMemoryFull =
    KESTA_TRANSLATE_NOOP("Messages", "Memory full for Terminal!");
inline constexpr std::string_view kErrorOnDownloading =
    KESTA_TRANSLATE_NOOP("Messages", "Error on downloading!");
inline constexpr std::string_view kRetryQuestion =
    KESTA_TRANSLATE_NOOP("Messages", "Failed to download, would you like to retry?");
inline constexpr std::string_view kDownloadedCompletely =
    KESTA_TRANSLATE_NOOP("Messages", "Downloaded completely!");
inline constexpr std::string_view kDownloadingText =
    KESTA_TRANSLATE_NOOP("Messages", "Downloading...");
inline constexpr std::string_view kDownloadCancelled =
    "Download cancelled: the terminal holds an incomplete program; download again before using "
    "it.";
// The second line of "Error on downloading!" when the answers show that the terminal took a
// lookup line more than once (an answer came to a send that had been given up and resent).
inline constexpr std::string_view kLineTakenTwice = KESTA_TRANSLATE_NOOP(
    "Messages",
    "The terminal answered late and may hold a line twice; the file must be sent again.");

enum class DownloadKind { Program, LookupFile };

struct DownloadRequest {
    DownloadKind kind = DownloadKind::Program;
    TransferTarget target;
    ApplicationTemplate* design = nullptr;  // program: compiled anew (and cleaned) per attempt
    std::string lookupPath;                 // lookup file: the file already chosen
    const DownloadDialect* dialect = &generatorDownload();
};

// The whole download command after the file choice: port, IR transceiver, attempts with
// the retry question, every message through ctx.prompter and the progress through
// ctx.progress. True when an attempt succeeded. Once ctx.progress.cancelRequested() the
// download ends after the exchange in flight, with kDownloadCancelled and no retry question.
bool downloadToTerminal(LinkContext& ctx, const DownloadRequest& request);

// The open-file dialog of the lookup download. It starts at `lastChosen` (the whole path,
// which a file dialog takes as folder and selected file) and remembers the new choice there.
std::optional<std::string> chooseLookupFile(ui::Prompter& prompter, std::string& lastChosen);

// One exchange: writes `bytes`, then collects the reply, at most 3 bytes per read, until a
// read ends with CR, 10 bytes are in, or 3,000 ms have passed. The reply is without its
// final CR.
struct ExchangeReply {
    std::string text;
    bool vanished = false;
};
ExchangeReply exchange(LinkContext& ctx, std::span<const std::uint8_t> bytes);

// Sends `bytes` up to four times until the reply is "ACK" (no further time once
// ctx.progress.cancelRequested(), and then without a message); shows "Memory full for
// Terminal!" or "Error on downloading!" itself. False on failure. After an answer other
// than "ACK" the bytes that follow it are dropped until the line has been quiet for 50 ms,
// so that the rest of a damaged answer is not read as the answer to the next send.
// Sends that drew no answer within the wait. A terminal that was only slow still answers
// them later, so each answer that follows belongs to the send before it.
struct SendTally {
    int unanswered = 0;
    bool lastHadOne = false;  // the last send went unanswered before it got its answer
    // After a send went unanswered, one reply held two answers: the late one and the next.
    // sendWithRetry then fails without a message of its own.
    bool lateAnswer = false;
};

bool sendWithRetry(LinkContext& ctx, std::span<const std::uint8_t> bytes,
                   const DownloadDialect& dialect, SendTally* tally = nullptr);

// Wire framing, shared with the terminal peer.
inline constexpr int kProgramPacketCount = 105;
inline constexpr std::size_t kProgramPacketData = 100;
inline constexpr std::size_t kProgramPacketSize = 103;

using ProgramPacket = std::array<std::uint8_t, kProgramPacketSize>;
// Packet i: image bytes 100i..100i+99, the sum's high and low byte, i. Nothing substituted.
ProgramPacket programPacket(const ProgramImage& image, int index);
// A lookup line: data, the sum's high and low byte (0x0D sent as 0x0E), CR.
std::vector<std::uint8_t> frameLookupLine(std::span<const std::uint8_t> data);

}  // namespace kesta::link
