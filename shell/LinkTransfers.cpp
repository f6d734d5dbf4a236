#include "shell/LinkTransfers.h"

#include "data/LookupSendCheck.h"
#include "link/DataReceive.h"
#include "link/DownloadProtocol.h"
#include "link/SerialLink.h"

namespace kesta::shell {

LinkTransfers::LinkTransfers(TemplateStore& store, link::SerialPort& port, link::Clock& clock,
                             ui::Prompter& prompter, ui::Progress& progress, ui::FileOpener& opener)
    : store_(store),
      port_(port),
      clock_(clock),
      prompter_(prompter),
      progress_(progress),
      opener_(opener) {}

void LinkTransfers::downloadProgram(bool viaIr) {
    link::LinkContext ctx{port_, portState_, clock_, prompter_, progress_};
    link::DownloadRequest request;
    request.kind = link::DownloadKind::Program;
    request.target = link::transferTargetFor(store_.data.comSettings, viaIr);
    request.design = &store_.data;
    link::downloadToTerminal(ctx, request);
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
    link::LinkContext ctx{port_, portState_, clock_, prompter_, progress_};
    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target = link::transferTargetFor(store_.data.comSettings, viaIr);
    request.lookupPath = *path;
    link::downloadToTerminal(ctx, request);
}

void LinkTransfers::receiveData(bool viaIr) {
    const auto path = link::chooseReceiveFile(prompter_);
    if (!path) return;
    link::LinkContext ctx{port_, portState_, clock_, prompter_, progress_};
    link::ReceiveRequest request;
    request.target = link::transferTargetFor(store_.data.comSettings, viaIr);
    request.outputPath = *path;
    request.viewFile = [this](const std::string& file) {
        if (!opener_.openFile(file))
            prompter_.message("No text viewer could be started for\n" + file, link::kUploadCaption,
                              ui::Icon::Exclamation);
    };
    link::receiveFromTerminal(ctx, request);
}

}  // namespace kesta::shell
