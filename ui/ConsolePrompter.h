#pragma once
// The Prompter of the command-line programs: messages on stderr, questions asked on the
// console when standard input is a terminal and answered "No" otherwise. A question can be
// pre-answered "Yes" a number of times (kesta-cli's --retries N for the retry question).

#include <map>
#include <string>

#include "ui/ConsoleProgress.h"
#include "ui/Prompter.h"

namespace kesta::ui {

class ConsolePrompter : public Prompter {
public:
    ConsolePrompter();

    // Answers `question` "Yes" for its next `times` askings, without asking.
    void answerYes(std::string question, int times);
    // Whether questions are asked on the console (standard input is a terminal).
    void setInteractive(bool interactive) { interactive_ = interactive; }
    // The progress sharing the console: its line is ended before a message is written.
    void setProgress(ConsoleProgress* progress) { progress_ = progress; }

    void message(std::string_view text, std::string_view caption, Icon icon) override;
    Answer ask(std::string_view text, std::string_view caption, Icon icon,
               bool withCancel) override;
    // The console has no file dialog: a command names its files on its command line.
    std::optional<std::string> chooseOpenFile(const FileRequest& request) override;
    std::optional<std::string> chooseSaveFile(const FileRequest& request) override;

private:
    bool interactive_;
    ConsoleProgress* progress_ = nullptr;
    std::map<std::string, int, std::less<>> yesAnswers_;
};

}  // namespace kesta::ui
