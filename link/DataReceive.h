#pragma once
// Bringing the collected records back from the terminal into a text file: "READ", then
// sequenced records answered "ACK" or "NAK", until "OVER".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/SerialLink.h"
#include "ui/Prompter.h"

namespace kesta::link {

inline constexpr std::string_view kFileCreateFailed = "File open/create failed!";
inline constexpr std::string_view kFailToOpenComPort = "Fail to open COM port";
inline constexpr std::string_view kCantSetIrDevice = "Can't set IR device!";
inline constexpr std::string_view kTimeOut = "Time out!";
inline constexpr std::string_view kFailedToConnect = "Failed to establish connection!";
inline constexpr std::string_view kDoneQuestion =
    "Done : %d records received.\nView the received data?";
inline constexpr std::string_view kNoDataReceived = "No data received!";
inline constexpr std::string_view kUploadCaption = "Upload Data";

struct ReceiveRequest {
    TransferTarget target;
    std::string outputPath;
    // Shows the received file when the user answers Yes to "View the received data?".
    std::function<void(const std::string& path)> viewFile;
};

enum class ReceiveOutcome {
    Completed,       // "OVER" ended the records (count may be 0)
    TimedOut,        // the terminal fell silent in the record phase; records taken are kept
    NoConnection,    // "Time out!" or "Failed to establish connection!" on the request
    PortVanished,    // the port went away during the transfer
    FileFailed,      // the output file could not be created or written
    PortFailed,      // the port could not be opened
    IrFailed,        // the IR transceiver did not answer
    SettingsFailed,  // the port refused the line settings
};

struct ReceiveResult {
    ReceiveOutcome outcome = ReceiveOutcome::Completed;
    int records = 0;
};

// The whole receive after the file choice. The records go to a temporary file beside
// `outputPath`, moved over it once records were taken; when none were, a file of that name
// is left as it was.
ReceiveResult receiveFromTerminal(LinkContext& ctx, const ReceiveRequest& request);

// The save-file dialog of the receive; nothing when the user cancelled.
std::optional<std::string> chooseReceiveFile(ui::Prompter& prompter);

// The record checksum: the sum of the sequence byte and the data, low byte first, each
// byte 0x0E where it would be 0x0D.
std::array<std::uint8_t, 2> recordChecksum(std::span<const std::uint8_t> sequenceAndData);

}  // namespace kesta::link
