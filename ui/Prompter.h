#pragma once
// What the system asks of its user: messages, questions and file choices. The generator
// and tablink implement it with Qt dialogs, the command-line tools on the console, and
// tests with a scripted prompter that answers and records every call.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesta::ui {

enum class Icon { None, Information, Exclamation, Error, Question };
enum class Answer { Yes, No, Cancel };

struct FileFilter {
    std::string description;  // e.g. "Application Template Files (*.ATX)"
    std::string pattern;      // e.g. "*.ATX"
};

struct FileRequest {
    std::vector<FileFilter> filters;  // the first is selected
    std::string defaultExtension;     // appended by a save dialog to a name without one
    std::string startFolder;          // empty: the dialog's own choice
    bool mustExist = false;           // open: the file must exist
    bool confirmOverwrite = false;    // save: ask before replacing a file
    std::string title;                // empty: the system's default title
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A modal message with the OK button.
    virtual void message(std::string_view text, std::string_view caption, Icon icon) = 0;
    // Yes/No or Yes/No/Cancel; never returns Cancel when `withCancel` is false.
    virtual Answer ask(std::string_view text, std::string_view caption, Icon icon,
                       bool withCancel) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseOpenFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> chooseSaveFile(const FileRequest& request) = 0;
    // Several existing files at once, in the order chosen; empty when the user cancelled. A
    // prompter that offers one file at a time gives that one.
    virtual std::vector<std::string> chooseOpenFiles(const FileRequest& request) {
        if (auto one = chooseOpenFile(request)) return {*one};
        return {};
    }
};

}  // namespace kesta::ui
