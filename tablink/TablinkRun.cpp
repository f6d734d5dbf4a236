#include "tablink/TablinkRun.h"

#include <cstdio>

#include "data/LookupSendCheck.h"
#include "link/DownloadProtocol.h"
#include "link/PortMessages.h"
#include "link/SerialLink.h"
#include "template/InputFile.h"

namespace kesta::tablink {
int runTablink(const CommandLine& commandLine, TablinkEnvironment& env) {
    const link::DownloadDialect& dialect = link::utilityDownload();
    TablinkSettings settings = commandLine.settings;
    std::string path = commandLine.path;

    if (commandLine.interactive()) {
        std::string refused;
        std::string start = dialogStartFolder(env.ini, env.programFolder, &refused);
        if (!refused.empty()) env.prompter.message(refused, dialect.caption, ui::Icon::Exclamation);
        const auto chosen = link::chooseLookupFile(env.prompter, start);
        if (!chosen) return kExitDone;
        path = *chosen;
        // Not worth a message box: the next run merely opens in the old folder.
        if (Status kept = env.ini.write(folderOf(path)); !kept)
            std::fprintf(stderr, "tablink: the folder could not be remembered: %s\n",
                         kept.reason().c_str());
    }

    // The file is held open while the settings are chosen, so that a file that cannot be
    // read is reported before the dialog asks for a port.
    InputFile file;
    if (Status opened = file.open(path); !opened) {
        env.prompter.message(
            std::string(link::kCantOpenFile) + "\n" + path + ": " + opened.reason(),
            dialect.caption, ui::Icon::Exclamation);
        return kExitFailed;
    }
    // Without a design, only the checks that need no lookup definition.
    const data::SendCheck check = data::checkBeforeSending(path, nullptr);
    if (check.hasErrors()) {
        if (env.console) {
            std::fprintf(stderr, "tablink: %s\n", data::sentAnywayLine(check).c_str());
        } else if (env.prompter.ask(data::sendAnywayQuestion(check), dialect.caption,
                                    ui::Icon::Exclamation, false) != ui::Answer::Yes) {
            // A user's No is a cancel; a calling program learns that its file did not go.
            return commandLine.interactive() ? kExitDone : kExitFailed;
        }
    }
    if (commandLine.interactive() && !(env.editSettings && env.editSettings(settings)))
        return kExitDone;
    file.close();

    link::PortState portState;
    link::DownloadRequest request;
    request.kind = link::DownloadKind::LookupFile;
    request.target = link::transferTargetFor(
        settings.com, settings.viaIr, env.comDevices ? env.comDevices() : link::ComDeviceChoices{});
    // Its failure messages name the port, the device and what to check.
    link::PortMessagePrompter messages(env.prompter);
    messages.setTarget(request.target);
    link::LinkContext ctx{env.port, portState, env.clock, messages, env.progress};
    request.lookupPath = path;
    request.dialect = &dialect;
    // The progress window is up from the start, with the port and what it waits for.
    env.progress.begin(dialect.progressCaption, request.target.label());
    const bool done = link::downloadToTerminal(ctx, request);
    env.progress.end();
    return done ? kExitDone : kExitFailed;
}

}  // namespace kesta::tablink
