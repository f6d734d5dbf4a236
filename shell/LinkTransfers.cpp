#include "shell/LinkTransfers.h"

#include <memory>

#include "data/LookupSendCheck.h"
#include "data/ReceiveArchive.h"
#include "link/ByteTrace.h"
#include "link/DataReceive.h"
#include "link/DownloadProtocol.h"
#include "link/SerialLink.h"
#include "link/TracingPort.h"

namespace kesta::shell {

LinkTransfers::LinkTransfers(TemplateStore& store, link::SerialPort& port, link::Clock& clock,
                             ui::Prompter& prompter, ui::Progress& progress, ui::FileOpener& opener)
    : store_(store),
      port_(port),
      clock_(clock),
      prompter_(prompter),
      progress_(progress),
      opener_(opener),
      archiveFolder_(data::defaultArchiveFolder()) {}

void LinkTransfers::withLink(
    const std::function<void(link::LinkContext&, const link::ComDeviceChoices&)>& transfer) {
    const ui::PortChoices choices = portChoices_ ? portChoices_() : ui::PortChoices{};
    std::unique_ptr<link::ByteTrace> trace;
    if (!choices.traceFile.empty()) {
        auto created = link::ByteTrace::create(choices.traceFile, clock_, "kesta");
        if (created)
            trace = std::move(*created);
        else
            prompter_.message("No byte trace is written:\n" + created.reason(), "Error",
                              ui::Icon::Exclamation);
    }
    if (!trace) {
        link::LinkContext ctx{port_, portState_, clock_, prompter_, progress_};
        transfer(ctx, choices.devices);
        return;
    }
    link::TracingPort traced(port_, *trace);
    link::LinkContext ctx{traced, portState_, clock_, prompter_, progress_};
    transfer(ctx, choices.devices);
    if (Status s = trace->finish(); !s)
        prompter_.message("The byte trace could not be written:\n" + choices.traceFile + ": " +
                              s.reason(),
                          "Error", ui::Icon::Exclamation);
}

void LinkTransfers::downloadProgram(bool viaIr) {
    withLink([&](link::LinkContext& ctx, const link::ComDeviceChoices& devices) {
        link::DownloadRequest request;
        request.kind = link::DownloadKind::Program;
        request.target = link::transferTargetFor(store_.data.comSettings, viaIr, devices);
        request.design = &store_.data;
        link::downloadToTerminal(ctx, request);
    });
}

void LinkTransfers::downloadLookupFile(bool viaIr) {
    const auto path = link::chooseLookupFile(prompter_, lastLookupFile_);
    if (!path) return;
    // A file that does not fit its definition would reach the terminal without a word.
    const std::string question =
        data::sendAnywayQuestion(data::checkBeforeSending(*path, &store_.data));
    if (!question.empty() && prompter_.ask(question, link::generatorDownload().caption,
                                           ui::Icon::Exclamation, false) != ui::Answer::Yes)
        return;
    withLink([&](link::LinkContext& ctx, const link::ComDeviceChoices& devices) {
        link::DownloadRequest request;
        request.kind = link::DownloadKind::LookupFile;
        request.target = link::transferTargetFor(store_.data.comSettings, viaIr, devices);
        request.lookupPath = *path;
        link::downloadToTerminal(ctx, request);
    });
}

void LinkTransfers::receiveData(bool viaIr) {
    const auto path = link::chooseReceiveFile(prompter_);
    if (!path) return;
    withLink([&](link::LinkContext& ctx, const link::ComDeviceChoices& devices) {
        link::ReceiveRequest request;
        request.target = link::transferTargetFor(store_.data.comSettings, viaIr, devices);
        request.outputPath = *path;
        request.viewFile = [this](const std::string& file) {
            if (!opener_.openFile(file))
                prompter_.message("No text viewer could be started for\n" + file,
                                  link::kUploadCaption, ui::Icon::Exclamation);
        };
        request.stopRequested = stopRequested_;
        // The archive keeps this receive's records, named by the time it ended and the port.
        request.ended = [&](const link::ReceiveResult& result) {
            if (result.records == 0) return;
            const link::LocalTime t = ctx.clock.localTime();
            const auto& line = request.target;
            const auto kept = data::keepFileInArchive(
                archiveFolder_, result.dataFile,
                data::archiveTime(t.year, t.month, t.day, t.hour, t.minute, t.second),
                line.portName.empty() ? line.device : line.portName, result.previousBytes);
            if (!kept)
                prompter_.message("No copy of the received data was kept in the archive\n" +
                                      kept.reason(),
                                  link::kUploadCaption, ui::Icon::Exclamation);
        };
        link::receiveFromTerminal(ctx, request);
    });
}

}  // namespace kesta::shell
