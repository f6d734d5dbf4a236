#pragma once
// A Prompter for tests: answers from a script and records every call, so a test reads as
// "these answers, then these messages".

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/Prompter.h"

namespace kesta::test {

class ScriptedPrompter : public ui::Prompter {
public:
    struct Call {
        std::string kind;  // "message", "ask", "open" or "save"
        std::string text;
        std::string caption;
        ui::Icon icon = ui::Icon::None;
        bool withCancel = false;
        ui::FileRequest request;
    };

    // Answers used in order; when they run out, questions get No and file choices cancel.
    std::deque<ui::Answer> answers;
    std::deque<std::optional<std::string>> files;
    // The answers to chooseOpenFiles; when none is left, it takes one of `files`.
    std::deque<std::vector<std::string>> fileLists;
    std::vector<Call> calls;

    void message(std::string_view text, std::string_view caption, ui::Icon icon) override {
        calls.push_back({"message", std::string(text), std::string(caption), icon, false, {}});
    }
    ui::Answer ask(std::string_view text, std::string_view caption, ui::Icon icon,
                   bool withCancel) override {
        calls.push_back({"ask", std::string(text), std::string(caption), icon, withCancel, {}});
        if (answers.empty()) return ui::Answer::No;
        ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::vector<std::string> chooseOpenFiles(const ui::FileRequest& r) override {
        if (fileLists.empty()) return ui::Prompter::chooseOpenFiles(r);
        calls.push_back({"open", "", "", ui::Icon::None, false, r});
        auto chosen = fileLists.front();
        fileLists.pop_front();
        return chosen;
    }
    std::optional<std::string> chooseOpenFile(const ui::FileRequest& r) override {
        calls.push_back({"open", "", "", ui::Icon::None, false, r});
        return nextFile();
    }
    std::optional<std::string> chooseSaveFile(const ui::FileRequest& r) override {
        calls.push_back({"save", "", "", ui::Icon::None, false, r});
        return nextFile();
    }

    // The texts of the messages and questions, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == "message" || c.kind == "ask") out.push_back(c.text);
        return out;
    }

private:
    std::optional<std::string> nextFile() {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace kesta::test
