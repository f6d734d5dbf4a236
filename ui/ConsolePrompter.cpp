/*
 * Puts messages and questions on stderr and reads the answers from standard input. ask() tries the
 * prepared Yes answers first, then falls back to No when nobody can be asked, and only then
 * prompts. Both kinds of output first end an open progress line, if a progress object was set.
 */
#include "ui/ConsolePrompter.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace kesta::ui {
namespace {

void printText(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

ConsolePrompter::ConsolePrompter() : interactive_(::isatty(STDIN_FILENO) == 1) {}

void ConsolePrompter::answerYes(std::string question, int times) {
    yesAnswers_[std::move(question)] = times;
}

void ConsolePrompter::message(std::string_view text, std::string_view, Icon) {
    if (progress_) progress_->endLine();
    printText(text);
}

Answer ConsolePrompter::ask(std::string_view text, std::string_view, Icon, bool withCancel) {
    if (progress_) progress_->endLine();
    printText(text);
    // The whole question text must match. With times = 2 the first two askings get Yes, and the
    // third goes on to the rules below.
    if (auto it = yesAnswers_.find(text); it != yesAnswers_.end() && it->second > 0) {
        --it->second;
        std::fprintf(stderr, "-> Yes\n");
        return Answer::Yes;
    }
    if (!interactive_) {
        std::fprintf(stderr, "-> No\n");
        return Answer::No;
    }
    for (;;) {
        std::fprintf(stderr, withCancel ? "[y]es, [n]o or [c]ancel? " : "[y]es or [n]o? ");
        std::string line;
        // End of input must leave the loop, which would otherwise prompt forever; Cancel is
        // returned only where it was offered.
        if (!std::getline(std::cin, line)) return withCancel ? Answer::Cancel : Answer::No;
        if (line == "y" || line == "Y" || line == "yes") return Answer::Yes;
        if (line == "n" || line == "N" || line == "no") return Answer::No;
        if (withCancel && (line == "c" || line == "C" || line == "cancel")) return Answer::Cancel;
    }
}

std::optional<std::string> ConsolePrompter::chooseOpenFile(const FileRequest&) {
    return std::nullopt;
}

std::optional<std::string> ConsolePrompter::chooseSaveFile(const FileRequest&) {
    return std::nullopt;
}

}  // namespace kesta::ui
