#pragma once
// The transfer commands over the serial link: the port named by the design's COM settings,
// the file dialogs, the protocols, and the received file shown in the desktop's viewer.

#include <functional>
#include <string>

#include "link/Clock.h"
#include "link/SerialLink.h"
#include "link/SerialPort.h"
#include "shell/TransferCommands.h"
#include "template/ApplicationTemplate.h"
#include "ui/Progress.h"
#include "ui/Prompter.h"
#include "ui/qt/FileOpener.h"
#include "ui/qt/PortSettings.h"

namespace kesta::shell {

inline constexpr std::string_view kDesignErrorsText =
    QT_TRANSLATE_NOOP("Messages", "The design has errors the terminal cannot run:");
inline constexpr std::string_view kDownloadAnyway =
    QT_TRANSLATE_NOOP("Messages", "Download anyway?");

// The question asked before a design with errors is downloaded: kDesignErrorsText, each
// error of `kesta-cli check` on its own line ("place: text"), kDownloadAnyway. Empty for a
// design without errors.
std::string designErrorsQuestion(const ApplicationTemplate& design);

class LinkTransfers : public TransferCommands {
public:
    LinkTransfers(TemplateStore& store, link::SerialPort& port, link::Clock& clock,
                  ui::Prompter& prompter, ui::Progress& progress, ui::FileOpener& opener);

    void downloadProgram(bool viaIr) override;
    void downloadLookupFile(bool viaIr) override;
    void receiveData(bool viaIr) override;

    // Asked while a receive waits; true ends it as a time-out would, keeping its records and
    // showing nothing (the session is ending).
    void setStopRequested(std::function<bool()> stop) { stopRequested_ = std::move(stop); }

    // The lookup file chosen last in this run; the next lookup download starts there.
    const std::string& lastLookupFile() const { return lastLookupFile_; }

    // The folder that keeps a copy of every receive that took records.
    void setArchiveFolder(std::string folder) { archiveFolder_ = std::move(folder); }

    // Told of every archive copy a receive made (its path), once the receive has ended, with
    // the receive's port and when its first record came.
    using Archived = std::function<void(const std::string&, const link::TransferTarget&,
                                        const std::optional<link::LocalTime>&)>;
    void setArchived(Archived archived) { archived_ = std::move(archived); }

    // Where each transfer reads the devices of the COM names and the trace file from.
    void setPortChoices(std::function<ui::PortChoices()> choices) {
        portChoices_ = std::move(choices);
    }

private:
    // Runs `transfer` to the port of the design's COM settings with the context of this run:
    // the progress window up from the start, messages that name the port, and a byte trace
    // when one is set.
    void withLink(
        bool viaIr, std::string_view caption,
        const std::function<void(link::LinkContext&, const link::TransferTarget&)>& transfer);

    TemplateStore& store_;
    link::SerialPort& port_;
    link::Clock& clock_;
    ui::Prompter& prompter_;
    ui::Progress& progress_;
    ui::FileOpener& opener_;
    // The port state record belongs to the run: an IR transfer leaves DTR and RTS on for
    // a later direct one.
    link::PortState portState_;
    std::string lastLookupFile_;
    std::function<bool()> stopRequested_;
    std::function<ui::PortChoices()> portChoices_;
    std::string archiveFolder_;
    Archived archived_;
};

}  // namespace kesta::shell
