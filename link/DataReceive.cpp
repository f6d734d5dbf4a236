#include "link/DataReceive.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/ReceiveJournal.h"
#include "template/AtomicFile.h"
#include "ui/Translatable.h"

namespace kesta::link {
namespace {

constexpr std::string_view kErrorCaption = KESTA_TRANSLATE_NOOP("Messages", "Error");
constexpr std::string_view kConnectionLost = KESTA_TRANSLATE_NOOP("Messages", "Connection lost!");

// Puts the count in by text replacement, so kDoneQuestion must contain "%d": without it find()
// gives npos and replace() throws. With 3 the text starts "Done : 3 records received."
std::string doneQuestion(int records) {
    std::string text(kDoneQuestion);
    text.replace(text.find("%d"), 2, std::to_string(records));
    return text;
}

// A link is followed to the file it names, as the writer does, also one that names a file
// not there yet (perhaps on another filesystem): the .partial file must sit in the folder
// the final rename happens in.
std::string resolveLink(const std::string& path) {
    Result<std::string> resolved = resolveWriteTarget(path);
    return resolved ? *resolved : path;
}

// pathconf gives -1 both on an error and when there is no limit; NAME_MAX serves for either.
std::size_t longestName(const std::string& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// An append starts the records file with the bytes of the old data file, and a line end
// when they lack one, so that the first record starts a line of its own. No file: nothing.
Status carryOver(const std::string& path, AtomicWriter& writer, std::uint64_t& carried) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return errno == ENOENT ? Status() : Status::fromErrno(errno);
    std::uint8_t buffer[65536];
    // Starts as a line end so that an empty old file gets no CR LF put in front of the first
    // record.
    std::uint8_t last = '\n';
    Status s;
    std::size_t n = 0;
    while (s && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        s = writer.write({buffer, n});
        carried += n;
        last = buffer[n - 1];
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells a cut-short
    // copy from a whole one.
    if (s && std::ferror(in)) s = Status::fromErrno(EIO);
    std::fclose(in);
    if (s && last != '\n') {
        // An old file holding just "A1" becomes four bytes and `carried` ends at 4; one ending in
        // a bare LF is left as it is.
        const std::uint8_t lineEnd[] = {'\r', '\n'};
        s = writer.write(lineEnd);
        carried += 2;
    }
    return s;
}

// The bytes carryOver() will put in front of the records: the old file and the line end it
// may lack.
std::uint64_t carriedSize(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return 0;
    std::uint64_t size = 0;
    int last = '\n';
    if (std::fseek(in, 0, SEEK_END) == 0) {
        const long end = std::ftell(in);
        if (end > 0 && std::fseek(in, end - 1, SEEK_SET) == 0) last = std::fgetc(in);
        size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    std::fclose(in);
    return size + (last != '\n' ? 2 : 0);
}

// No default case, so a compiler can warn when an ExchangeEnd value is added but not handled here.
ReceiveOutcome outcomeOf(ExchangeEnd end) {
    switch (end) {
        case ExchangeEnd::Over: return ReceiveOutcome::Completed;
        case ExchangeEnd::TimedOut: return ReceiveOutcome::TimedOut;
        case ExchangeEnd::Stopped: return ReceiveOutcome::Stopped;
        case ExchangeEnd::NoConnection: return ReceiveOutcome::NoConnection;
        case ExchangeEnd::WriteFailed: return ReceiveOutcome::FileFailed;
        case ExchangeEnd::Vanished: break;
    }
    return ReceiveOutcome::PortVanished;
}

// The file `suffix` names beside the data file (in the folder of the file a link names),
// or, where that name would be too long for the folder, a shortened name ending in `suffix`
// that is the same for the same name.
std::string sidecarPath(const std::string& dataFile, std::string_view suffix) {
    const std::string resolved = resolveLink(dataFile);
    const std::size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : resolved.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    const std::size_t limit = longestName(folder.empty() ? "." : folder);
    if (name.size() + suffix.size() <= limit) return folder + name + std::string(suffix);
    // "~" and eight hex digits of the whole name keep two long names that share a start apart.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    char tag[10];
    std::snprintf(tag, sizeof tag, "~%08x", hash);
    std::size_t keep = limit - suffix.size() - 9;
    // Never cut a character of several bytes in two.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return folder + name.substr(0, keep) + tag + std::string(suffix);
}

}  // namespace

std::string partialPathFor(const std::string& dataFile) {
    return sidecarPath(dataFile, ".partial");
}

std::string journalPathFor(const std::string& dataFile) {
    return sidecarPath(dataFile, ".partial.acked");
}

std::string unconfirmedPathFor(const std::string& dataFile) {
    return sidecarPath(dataFile, ".unconfirmed");
}

std::string setAsideMessage(std::uint32_t records, const std::string& file) {
    const bool one = records == 1;
    return (one ? std::string("1 record was") : std::to_string(records) + " records were") +
           " set aside in " + file + ": " + (one ? "its" : "their") +
           " \"ACK\" may not have reached the terminal.\nThe terminal may send " +
           (one ? "it" : "them") + " again; if it does not, " +
           (one ? "it belongs" : "they belong") + " after the other records.";
}

std::optional<std::string> chooseReceiveFile(ui::Prompter& prompter) {
    ui::FileRequest r;
    r.filters = {{KESTA_TRANSLATE_NOOP("Messages", "Data files {*.TXT}"), "*.TXT"},
                 {KESTA_TRANSLATE_NOOP("Messages", "All files {*.*}"), "*.*"}};
    r.defaultExtension = "TXT";
    r.confirmOverwrite = true;
    return prompter.chooseSaveFile(r);
}

ReceiveResult receiveFromTerminal(LinkContext& ctx, const ReceiveRequest& request) {
    ReceiveResult result;
    auto error = [&](std::string_view text, ui::Icon icon = ui::Icon::None) {
        ctx.prompter.message(text, kErrorCaption, icon);
    };
    const std::string& target = request.outputPath;
    const std::string partial = partialPathFor(target);
    const std::string journalPath = journalPathFor(target);
    const std::string unconfirmed = unconfirmedPathFor(target);
    // What a receive that did not end left: its answered records stay in the .partial file,
    // a tail that may be unanswered goes aside.
    Result<LeftRecords> left = recoverLeftRecords(partial, journalPath, unconfirmed);
    if (!left) {
        error(std::string(kFileCreateFailed) + "\n" + left.reason());
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    if (left->busy) {
        error(std::string(kFileCreateFailed) + "\n" + partial +
              " is being written by a receive that is running.\nWait until it ends, then "
              "receive again.");
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    const std::string asideNote =
        left->unconfirmed > 0 ? setAsideMessage(left->unconfirmed, left->unconfirmedFile) : "";
    if (exists(partial)) {
        error(std::string(kFileCreateFailed) + "\n" + partial +
              " is left from a receive that did not end and " +
              (left->journal
                   ? "holds the " + std::to_string(left->acknowledged) + " records it answered"
                   : std::string("may hold its records")) +
              ".\nMove or rename it, then receive again." +
              (asideNote.empty() ? "" : "\n" + asideNote));
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    if (!asideNote.empty()) ctx.prompter.message(asideNote, kUploadCaption, ui::Icon::Exclamation);
    // Checked as the save checks a file, before the terminal is told that anything is taken.
    if (Status s = checkWritableTarget(target); !s) {
        error(std::string(kFileCreateFailed) + "\n" + target + ": " + s.reason());
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    if (request.append && exists(target) && ::access(target.c_str(), R_OK) != 0) {
        error(std::string(kFileCreateFailed) + "\n" + target + ": " + std::strerror(errno));
        result.outcome = ReceiveOutcome::FileFailed;
        return result;
    }
    SerialPort& port = ctx.port;
    const TransferTarget& line = request.target;
    Status opened = openSerialLink(port, line.device, TransferKind::Receive);
    if (!opened.ok()) {
        error(portOpenMessage(kFailToOpenComPort, line.device, opened));
        result.outcome = ReceiveOutcome::PortFailed;
        return result;
    }
    if (line.viaIr && !configureIrTransceiver(port, ctx.portState, ctx.clock, line.speedIndex)) {
        std::string text(kCantSetIrDevice);
        if (port.vanished()) text += "\n" + portVanishedLine(line.device);
        port.close();
        error(text, ui::Icon::Exclamation);
        result.outcome = ReceiveOutcome::IrFailed;
        return result;
    }
    if (!applyLineSettings(port, ctx.portState, line.speedIndex)) {
        port.close();
        result.outcome = ReceiveOutcome::SettingsFailed;
        return result;
    }
    setTransferTimeouts(port);

    // The records file is made with the first record, so a receive that takes none leaves
    // nothing behind, not even after kill -9. Its journal comes first: a .partial file is
    // never without one.
    AtomicWriter writer;
    ReceiveJournal journal;
    if (request.privateFile) writer.setNewFileMode(0600);
    Status writeFailure;
    std::string failedFile = target;
    std::uint32_t taken = 0;          // records written
    std::uint64_t endBeforeLast = 0;  // where the records before the last one end
    auto take = [&](std::span<const std::uint8_t> record) {
        if (!writer.isOpen()) {
            if (!result.began) result.began = ctx.clock.localTime();
            // The old lines an append carries are no record of this receive: the mark starts
            // after them from the first, so a kill in the middle of the copy sets none aside.
            const std::uint64_t carrying = request.append ? carriedSize(target) : 0;
            failedFile = journalPath;
            writeFailure = journal.create(journalPath, {0, carrying});
            if (writeFailure) {
                failedFile = target;
                writeFailure = writer.open(target, partial);
            }
            if (writeFailure) failedFile = partial;
            if (writeFailure && request.append) {
                writeFailure = carryOver(target, writer, result.previousBytes);
                if (writeFailure && result.previousBytes != carrying)
                    writeFailure = journal.record({0, result.previousBytes}, true);
            }
            if (!writeFailure && !writer.isOpen()) journal.remove();
        }
        const std::uint64_t before = writer.size();
        if (writeFailure) writeFailure = writer.write(record);
        if (writeFailure) writeFailure = writer.sync();
        if (!writeFailure) return false;
        ++taken;
        endBeforeLast = before;
        return true;
    };
    // A mark that fails to be written counts fewer: a record set aside, never one doubled.
    auto answered = [&](int records) {
        const auto n = static_cast<std::uint32_t>(records);
        if (n <= journal.mark().records || n + 1 < taken || n > taken) return;
        (void)journal.record({n, n == taken ? writer.size() : endBeforeLast});
    };
    RecordExchange exchange(ctx, {take, request.stopRequested, answered});
    const ExchangeEnd end = exchange.run();
    port.close();
    result.outcome = outcomeOf(end);
    if (end == ExchangeEnd::Vanished)
        error(std::string(kConnectionLost) + "\n" + portVanishedLine(line.device));
    if (end == ExchangeEnd::WriteFailed) {
        error(std::string(kCantWriteData) + "\n" + failedFile + ": " + writeFailure.reason() +
              "\nThe record that could not be written was not acknowledged.");
    }

    // Only records whose "ACK" went out are the terminal's data now: keep them whatever ended
    // the receive, and set aside what was written after them.
    const JournalMark mark = journal.mark();
    result.records = static_cast<int>(mark.records);
    if (writer.isOpen() && exchange.count() > static_cast<int>(mark.records)) {
        Result<std::uint32_t> aside = setAsideTail(partial, mark.bytes, unconfirmed);
        Status cut = aside ? writer.cutBack(mark.bytes) : aside.status();
        if (aside && cut) {
            result.unconfirmed = static_cast<int>(*aside);
            result.unconfirmedFile = unconfirmed;
            if (request.reportSetAside)
                ctx.prompter.message(setAsideMessage(*aside, unconfirmed), kUploadCaption,
                                     ui::Icon::Exclamation);
        } else {
            // The journal stays: the next receive sets the tail aside.
            error(std::string(kCantWriteData) + "\n" +
                  (aside ? partial + ": " + cut.reason() : aside.reason()) +
                  "\nThe records received are kept in " + partial);
            result.outcome = ReceiveOutcome::FileFailed;
            result.dataFile = partial;
            if (request.ended) request.ended(result);
            return result;
        }
    }
    if (result.records > 0) {
        if (Status s = writer.commit(); !s) {
            error(std::string(kCantWriteData) + "\n" + target + ": " + s.reason() + "\nThe " +
                  std::to_string(result.records) + " records received are kept in " + partial);
            result.outcome = ReceiveOutcome::FileFailed;
            result.dataFile = partial;
        } else {
            result.dataFile = target;
        }
    } else {
        writer.discard();
        result.previousBytes = 0;
    }
    // Everything in the .partial file (or in its place now) is answered: no journal needed.
    journal.remove();
    if (request.ended) request.ended(result);
    if (result.outcome == ReceiveOutcome::Stopped) return result;
    if (result.records > 0) {
        if (result.dataFile == target &&
            ctx.prompter.ask(doneQuestion(result.records), kUploadCaption, ui::Icon::None, false) ==
                ui::Answer::Yes &&
            request.viewFile)
            request.viewFile(target);
    } else {
        ctx.prompter.message(kNoDataReceived, kUploadCaption, ui::Icon::None);
    }
    return result;
}

}  // namespace kesta::link
