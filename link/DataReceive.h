#pragma once
// Bringing the collected records back from the terminal into a text file: "READ", then
// sequenced records answered "ACK" or "NAK", until "OVER". Every record is on disk before
// its "ACK" goes out, in `OUT.TXT.partial` beside the data file, and counted in the journal
// `OUT.TXT.partial.acked` once that "ACK" has left the port. However the receive ends, the
// records counted take the place of the data file; a record written but not counted (its
// "ACK" may not have left) goes to `OUT.TXT.unconfirmed` instead, never into the data file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/Clock.h"
#include "link/RecordExchange.h"
#include "link/SerialLink.h"
#include "ui/Prompter.h"
#include "ui/Translatable.h"

namespace kesta::link {

inline constexpr std::string_view kFileCreateFailed =
    KESTA_TRANSLATE_NOOP("Messages", "File open/create failed!");
inline constexpr std::string_view kFailToOpenComPort =
    KESTA_TRANSLATE_NOOP("Messages", "Fail to open COM port");
inline constexpr std::string_view kCantSetIrDevice =
    KESTA_TRANSLATE_NOOP("Messages", "Can't set IR device!");
inline constexpr std::string_view kTimeOut = KESTA_TRANSLATE_NOOP("Messages", "Time out!");
inline constexpr std::string_view kFailedToConnect =
    KESTA_TRANSLATE_NOOP("Messages", "Failed to establish connection!");
inline constexpr std::string_view kDoneQuestion =
    "Done : %d records received.\nView the received data?";
inline constexpr std::string_view kNoDataReceived =
    KESTA_TRANSLATE_NOOP("Messages", "No data received!");
inline constexpr std::string_view kUploadCaption = KESTA_TRANSLATE_NOOP("Messages", "Upload Data");
inline constexpr std::string_view kCantWriteData =
    KESTA_TRANSLATE_NOOP("Messages", "Can't write the received data!");

enum class ReceiveOutcome {
    Completed,       // "OVER" ended the records (count may be 0)
    TimedOut,        // the terminal fell silent in the record phase; records taken are kept
    Stopped,         // stopRequested ended it (a signal); records taken are kept, nothing shown
    NoConnection,    // "Time out!" or "Failed to establish connection!" on the request
    PortVanished,    // the port went away during the transfer
    FileFailed,      // the data file could not be created or written
    PortFailed,      // the port could not be opened
    IrFailed,        // the IR transceiver did not answer
    SettingsFailed,  // the port refused the line settings
};

struct ReceiveResult {
    ReceiveOutcome outcome = ReceiveOutcome::Completed;
    int records = 0;  // taken and answered "ACK": the records in `dataFile`
    // Records written whose "ACK" may not have reached the terminal, set aside in
    // `unconfirmedFile` (the message says so); 0 and empty when none.
    int unconfirmed = 0;
    std::string unconfirmedFile;
    // Where the records are: the data file, or its .partial file when it could not be put in
    // place (the message says so); empty when none were taken.
    std::string dataFile;
    // The bytes in front of this receive's records in `dataFile`: the old file an append kept
    // (with CR LF added when it did not end a line); 0 otherwise.
    std::uint64_t previousBytes = 0;
    // When the first record came (the receive began for its data); unset when none came.
    std::optional<LocalTime> began;
};

struct ReceiveRequest {
    TransferTarget target;
    std::string outputPath;
    // Adds the records after the data file's lines instead of replacing the file. The old
    // lines go into the .partial file first, so the data file is still replaced whole, and
    // left as it was when no records come.
    bool append = false;
    // A new data file is made for its user only (0600), as the archive keeps its copies.
    bool privateFile = false;
    // Tells where records whose "ACK" may not have left were set aside; false for a caller
    // that moves them on and says so itself.
    bool reportSetAside = true;
    // Shows the received file when the user answers Yes to "View the received data?".
    std::function<void(const std::string& path)> viewFile;
    // Asked while the receive waits; true ends it as a time-out would, without a message or
    // question (the caller reports the count): a signal, a logout.
    std::function<bool()> stopRequested;
    // Called once the receive has ended and the records are where `dataFile` says, before
    // the closing question.
    std::function<void(const ReceiveResult&)> ended;
};

// The whole receive after the file choice. The data file is checked before the port opens;
// a .partial file of that name left by a receive that did not end is recovered by its
// journal first (its unanswered tail set aside, see recoverLeftRecords) and, when it still
// holds records, refuses the receive until it is moved. When no records were taken, a file
// of that name is left as it was.
ReceiveResult receiveFromTerminal(LinkContext& ctx, const ReceiveRequest& request);

// The file that holds the records of a receive into `dataFile` while it runs: the name with
// ".partial" in the folder of the file a link names, or, where that name would be too long
// for the folder, a shortened name ending in ".partial" that is the same for the same name.
std::string partialPathFor(const std::string& dataFile);
// Beside it, by the same rule: the journal of the answered records ("OUT.TXT.partial.acked")
// and the file that takes records whose "ACK" may not have left ("OUT.TXT.unconfirmed").
std::string journalPathFor(const std::string& dataFile);
std::string unconfirmedPathFor(const std::string& dataFile);

// The message that says where records whose "ACK" may not have left were set aside, and
// what the user does with them.
std::string setAsideMessage(std::uint32_t records, const std::string& file);

// The save-file dialog of the receive; nothing when the user cancelled.
std::optional<std::string> chooseReceiveFile(ui::Prompter& prompter);

}  // namespace kesta::link
