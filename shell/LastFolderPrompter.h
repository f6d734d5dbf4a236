#pragma once
// The generator's file dialogs start in the folder used last: this Prompter passes every
// call on, gives a file request without a start folder the last folder of the settings,
// and keeps the folder of every file the user chose.

#include "ui/Prompter.h"
#include "ui/qt/AppSettings.h"

namespace kesta::shell {

class LastFolderPrompter : public ui::Prompter {
public:
    LastFolderPrompter(ui::Prompter& inner, ui::AppSettings& settings)
        : inner_(inner), settings_(settings) {}

    void message(std::string_view text, std::string_view caption, ui::Icon icon) override;
    ui::Answer ask(std::string_view text, std::string_view caption, ui::Icon icon,
                   bool withCancel) override;
    std::optional<std::string> chooseOpenFile(const ui::FileRequest& request) override;
    std::optional<std::string> chooseSaveFile(const ui::FileRequest& request) override;

private:
    ui::FileRequest startingInLastFolder(const ui::FileRequest& request) const;
    void keepFolderOf(const std::optional<std::string>& chosen);

    ui::Prompter& inner_;
    ui::AppSettings& settings_;
};

}  // namespace kesta::shell
