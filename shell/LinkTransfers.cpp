/*
 * Runs the downloads and the receive between the generator and a terminal. Each public transfer
 * first asks what it must, the file or whether to send despite errors, and then enters withLink.
 * That sets up the target, the optional byte trace, the prompters and the progress window, calls
 * the transfer's own function with them, and takes them down again. The protocol work itself is
 * done by the link functions called from there.
 */
#include "shell/LinkTransfers.h"

#include <memory>

#include "data/LookupSendCheck.h"
#include "data/ReceiveArchive.h"
#include "link/ByteTrace.h"
#include "link/DataReceive.h"
#include "link/DownloadProtocol.h"
#include "link/PortMessages.h"
#include "link/SerialLink.h"
#include "link/TracingPort.h"
#include "template/DesignCheck.h"

namespace kesta::shell {
namespace {

// The progress window goes before a message or a question of the transfer is shown, so
// that nothing stands between the person and the answer; it comes back at the next wait.
class ProgressAwarePrompter : public ui::Prompter {
public:
    ProgressAwarePrompter(ui::Prompter& inner, ui::Progress& progress)
        : inner_(inner), progress_(progress) {}
    void message(std::string_view text, std::string_view caption, ui::Icon icon) override {
        // Closing must come before the inner call, which may wait for the person's answer.
        progress_.close();
        inner_.message(text, caption, icon);
    }
    ui::Answer ask(std::string_view text, std::string_view caption, ui::Icon icon,
                   bool withCancel) override {
        progress_.close();
        return inner_.ask(text, caption, icon, withCancel);
    }
    // The file choosers leave the progress window alone; the transfers below choose their files
    // before it is begun.
    std::optional<std::string> chooseOpenFile(const ui::FileRequest& r) override {
        return inner_.chooseOpenFile(r);
    }
    std::optional<std::string> chooseSaveFile(const ui::FileRequest& r) override {
        return inner_.chooseSaveFile(r);
    }

private:
    ui::Prompter& inner_;
    ui::Progress& progress_;
};

}  // namespace

// Builds the question to ask before a design with errors is sent: an opening text, a line for each
// error with its place, text and code, and the closing question. An empty result means there is
// nothing to ask, so callers test for that first.
std::string designErrorsQuestion(const ApplicationTemplate& design) {
    const std::vector<check::Finding> findings = check::checkDesign(design);
    if (!check::hasErrors(findings)) return {};
    std::string text(kDesignErrorsText);
    // Findings of other severities are left out, and without an error they raise no question at
    // all.
    for (const check::Finding& f : findings)
        if (f.severity == check::Severity::Error)
            text += "\n" + check::placeText(f.place) + ": " + f.text + " [" + f.code + "]";
    text += "\n";
    text += kDownloadAnyway;
    return text;
}

LinkTransfers::LinkTransfers(TemplateStore& store, link::SerialPort& port, link::Clock& clock,
                             ui::Prompter& prompter, ui::Progress& progress, ui::FileOpener& opener)
    : store_(store),
      port_(port),
      clock_(clock),
      prompter_(prompter),
      progress_(progress),
      opener_(opener),
      archiveFolder_(data::defaultArchiveFolder()) {}

// Calls `transfer` once, with a context built from locals of this method. The context and whatever
// refers to it must therefore not be kept after `transfer` returns.
void LinkTransfers::withLink(
    bool viaIr, std::string_view caption,
    const std::function<void(link::LinkContext&, const link::TransferTarget&)>& transfer) {
    // Asked anew for each transfer, so changed choices count from the next one on. Without a
    // callback the defaults apply, and an empty traceFile means no trace.
    const ui::PortChoices choices = portChoices_ ? portChoices_() : ui::PortChoices{};
    const link::TransferTarget target =
        link::transferTargetFor(store_.data.comSettings, viaIr, choices.devices);
    std::unique_ptr<link::ByteTrace> trace;
    if (!choices.traceFile.empty()) {
        // A trace that cannot be created is reported, but the transfer still runs without it.
        auto created = link::ByteTrace::create(choices.traceFile, clock_, "kesta");
        if (created)
            trace = std::move(*created);
        else
            prompter_.message(
                std::string(QT_TRANSLATE_NOOP("Messages", "No byte trace is written:")) + "\n" +
                    created.reason(),
                link::generatorDownload().caption, ui::Icon::Exclamation);
    }
    // The port is wrapped whether or not there is a trace; without one it is given a null pointer.
    link::TracingPort port(port_);
    port.setTrace(trace.get());
    // The prompters are stacked: messages goes through shown, which closes the progress window, to
    // prompter_.
    ProgressAwarePrompter shown(prompter_, progress_);
    link::PortMessagePrompter messages(shown);
    messages.setTarget(target);
    link::LinkContext ctx{port, portState_, clock_, messages, progress_};
    progress_.begin(caption, target.label());
    transfer(ctx, target);
    progress_.end();
    // The port lets go of the trace before it is finished, so no more bytes can be added to it
    // through this port.
    port.setTrace(nullptr);
    // A failed finish is reported after the progress has ended and does not undo the transfer.
    if (trace)
        if (Status s = trace->finish(); !s)
            prompter_.message(
                std::string(QT_TRANSLATE_NOOP("Messages", "The byte trace could not be written:")) +
                    "\n" + choices.traceFile + ": " + s.reason(),
                link::generatorDownload().caption, ui::Icon::Exclamation);
}

void LinkTransfers::downloadProgram(bool viaIr) {
    // A design the terminal cannot run is sent only when the person says so.
    const std::string question = designErrorsQuestion(store_.data);
    // Any answer but Yes stops here, before a trace is created or the progress window begins.
    if (!question.empty() && prompter_.ask(question, link::generatorDownload().successCaption,
                                           ui::Icon::Exclamation, false) != ui::Answer::Yes)
        return;
    withLink(viaIr, link::generatorDownload().progressCaption,
             [&](link::LinkContext& ctx, const link::TransferTarget& target) {
                 link::DownloadRequest request;
                 request.kind = link::DownloadKind::Program;
                 request.target = target;
                 // This points at the store's own design, not a copy, so the design must stay
                 // unchanged while the download runs.
                 request.design = &store_.data;
                 link::downloadToTerminal(ctx, request);
             });
}

void LinkTransfers::downloadLookupFile(bool viaIr) {
    const auto path = link::chooseLookupFile(prompter_, lastLookupFile_);
    // No path means no file was chosen, and nothing is sent.
    if (!path) return;
    // A file that does not fit its definition would reach the terminal without a word.
    const std::string question =
        data::sendAnywayQuestion(data::checkBeforeSending(*path, &store_.data));
    // An empty question means the check found nothing to ask about, so the download starts at
    // once.
    if (!question.empty() && prompter_.ask(question, link::generatorDownload().caption,
                                           ui::Icon::Exclamation, false) != ui::Answer::Yes)
        return;
    withLink(viaIr, link::generatorDownload().progressCaption,
             [&](link::LinkContext& ctx, const link::TransferTarget& target) {
                 link::DownloadRequest request;
                 request.kind = link::DownloadKind::LookupFile;
                 request.target = target;
                 request.lookupPath = *path;
                 link::downloadToTerminal(ctx, request);
             });
}

void LinkTransfers::receiveData(bool viaIr) {
    const auto path = link::chooseReceiveFile(prompter_);
    if (!path) return;
    withLink(
        viaIr, link::kUploadCaption,
        [&](link::LinkContext& ctx, const link::TransferTarget& target) {
            // The functions set on this request refer to this object, ctx and target, so they are
            // valid only while this transfer runs.
            link::ReceiveRequest request;
            request.target = target;
            request.outputPath = *path;
            request.viewFile = [this](const std::string& file) {
                if (!opener_.openFile(file))
                    prompter_.message(std::string(QT_TRANSLATE_NOOP(
                                          "Messages", "No text viewer could be started for")) +
                                          "\n" + file,
                                      link::kUploadCaption, ui::Icon::Exclamation);
            };
            // Kept for the cancelled case at the end, so that the file opens the same way there,
            // with the same message if no viewer starts.
            const auto viewFile = request.viewFile;
            // The archive keeps this receive's records, named by the time it ended and
            // the port.
            request.ended = [&](const link::ReceiveResult& result) {
                // A receive without records leaves no copy in the archive.
                if (result.records == 0) return;
                const link::LocalTime t = ctx.clock.localTime();
                const auto kept = data::keepFileInArchive(
                    archiveFolder_, result.dataFile,
                    data::archiveTime(t.year, t.month, t.day, t.hour, t.minute, t.second),
                    target.portName.empty() ? target.device : target.portName,
                    result.previousBytes);
                // archived_ is optional and is told only of a copy that was really kept. A failed
                // copy brings a message but leaves the received file in place.
                if (kept && archived_) archived_(*kept, target, result.began);
                if (!kept)
                    prompter_.message(
                        std::string(QT_TRANSLATE_NOOP(
                            "Messages", "No copy of the received data was kept in the archive")) +
                            "\n" + kept.reason(),
                        link::kUploadCaption, ui::Icon::Exclamation);
            };
            // Cancel ends the receive as a time-out would: the records taken are kept.
            request.stopRequested = [this] {
                // Two sources can stop a receive: Cancel in the progress window and the optional
                // stopRequested_ callback.
                return progress_.cancelRequested() || (stopRequested_ && stopRequested_());
            };
            const link::ReceiveResult result = link::receiveFromTerminal(ctx, request);
            // Only a stop by Cancel goes on from here. A receive stopped by stopRequested_ alone
            // ends without a word from this code, as does one with another outcome.
            if (result.outcome != link::ReceiveOutcome::Stopped || !progress_.cancelRequested())
                return;
            // Cancelled: the person hears what was kept, as after a time-out.
            if (result.records == 0) {
                ctx.prompter.message(link::kNoDataReceived, link::kUploadCaption, ui::Icon::None);
                return;
            }
            std::string done(link::kDoneQuestion);
            // The text must contain %d, or replace throws because find gives npos. With 12 records
            // the two characters %d become 12.
            done.replace(done.find("%d"), 2, std::to_string(result.records));
            // The data file is opened only on Yes; any other answer leaves it where it was
            // written.
            if (ctx.prompter.ask(done, link::kUploadCaption, ui::Icon::None, false) ==
                ui::Answer::Yes)
                viewFile(result.dataFile);
        });
}

}  // namespace kesta::shell
