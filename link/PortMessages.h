#pragma once
// The line a failure message gets for the person who reads it: which port and device the
// transfer used and what to check. Every message keeps its first line, the system's own
// text; a second line that named the device is replaced by this one, so that every program
// words a port that cannot be opened, a silent terminal or a vanished adapter the same way.

#include <string>
#include <string_view>

#include "link/SerialLink.h"
#include "ui/Prompter.h"

namespace kesta::link {

// `message` with the line for `target` in place of its second line, when its first line is
// one of the transfers' failure messages; otherwise `message` as it is.
std::string withPortLine(std::string_view message, const TransferTarget& target);

// A Prompter that gives the transfers' failure messages their port line and passes all else
// to `inner` unchanged.
class PortMessagePrompter : public ui::Prompter {
public:
    explicit PortMessagePrompter(ui::Prompter& inner) : inner_(inner) {}
    // The transfer the messages are about; until set, messages pass unchanged.
    void setTarget(const TransferTarget& target) {
        target_ = target;
        haveTarget_ = true;
    }

    void message(std::string_view text, std::string_view caption, ui::Icon icon) override {
        inner_.message(haveTarget_ ? withPortLine(text, target_) : std::string(text), caption,
                       icon);
    }
    ui::Answer ask(std::string_view text, std::string_view caption, ui::Icon icon,
                   bool withCancel) override {
        return inner_.ask(text, caption, icon, withCancel);
    }
    std::optional<std::string> chooseOpenFile(const ui::FileRequest& request) override {
        return inner_.chooseOpenFile(request);
    }
    std::optional<std::string> chooseSaveFile(const ui::FileRequest& request) override {
        return inner_.chooseSaveFile(request);
    }

private:
    ui::Prompter& inner_;
    TransferTarget target_;
    bool haveTarget_ = false;
};

}  // namespace kesta::link
