#pragma once
// The Prompter of the desktop programs: modal message boxes and the Qt file dialogs.

#include <QPointer>
#include <QWidget>

#include "ui/Prompter.h"

namespace kesta::ui {

class QtPrompter : public Prompter {
public:
    // `owner` (normally the main window) owns every box and dialog; may be null.
    explicit QtPrompter(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void message(std::string_view text, std::string_view caption, Icon icon) override;
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               bool withCancel) override;
    std::optional<std::string> chooseOpenFile(const FileRequest& request) override;
    std::optional<std::string> chooseSaveFile(const FileRequest& request) override;
    std::vector<std::string> chooseOpenFiles(const FileRequest& request) override;

private:
    QWidget* owner() const;
    std::optional<std::string> chooseFile(const FileRequest& request, bool save);

    QPointer<QWidget> owner_;
};

}  // namespace kesta::ui
