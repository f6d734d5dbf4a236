#include "template/TemplateCommands.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <utility>

#include "template/TemplateFile.h"
#include "ui/Translatable.h"

namespace kesta {
namespace {

// Cancelled is kept apart from Failed for offerSave, which treats the two differently;
// saveTemplate and saveTemplateAs count both as not saved.
enum class SaveOutcome { Saved, Cancelled, Failed };

SaveOutcome saveAsOutcome(TemplateStore& store, ui::Prompter& prompter);

SaveOutcome saveOutcome(TemplateStore& store, ui::Prompter& prompter) {
    if (store.currentFileName.empty()) return saveAsOutcome(store, prompter);
    const Status saved = writeTemplateFile(store.data, store.currentFileName);
    if (saved) return SaveOutcome::Saved;
    prompter.message("Cannot save " + store.currentFileName + ":\n" + saved.reason(), kErrorCaption,
                     ui::Icon::Error);
    return SaveOutcome::Failed;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

SaveOutcome saveAsOutcome(TemplateStore& store, ui::Prompter& prompter) {
    std::optional<std::string> chosen = prompter.chooseSaveFile(saveTemplateRequest());
    if (!chosen || chosen->empty()) return SaveOutcome::Cancelled;
    std::string path = withAtxExtension(*chosen);
    // The dialog asked before replacing the name it returned; a name that gets ".ATX"
    // appended is another file, which must not be replaced without the same question.
    if (path != *chosen && exists(path) &&
        prompter.ask(path + " already exists.\nDo you want to replace it?",
                     KESTA_TRANSLATE_NOOP("Messages", "Save As"), ui::Icon::Exclamation,
                     false) != ui::Answer::Yes)
        return SaveOutcome::Cancelled;
    store.currentFileName = std::move(path);
    return saveOutcome(store, prompter);
}

}  // namespace

ui::FileRequest openTemplateRequest() {
    ui::FileRequest r;
    r.filters = {{KESTA_TRANSLATE_NOOP("Messages", "Application Template Files (*.ATX)"), "*.ATX"},
                 {KESTA_TRANSLATE_NOOP("Messages", "All files (*.*)"), "*.*"}};
    r.mustExist = true;
    return r;
}

ui::FileRequest saveTemplateRequest() {
    ui::FileRequest r;
    r.filters = {{KESTA_TRANSLATE_NOOP("Messages", "Application Template (*.ATX)"), "*.ATX"}};
    r.defaultExtension = "ATX";
    r.confirmOverwrite = true;
    return r;
}

std::string withAtxExtension(std::string path) {
    auto upper = [](char c) {
        // toupper expects the value of an unsigned char; a negative char passed directly would be
        // undefined behaviour.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    const std::size_t n = path.size();
    // The length test keeps n - 4 from wrapping on short names. "plan.atx" stays as it is, while
    // "plan.txt" becomes "plan.txt.ATX".
    bool hasIt = n >= 4 && path[n - 4] == '.' && upper(path[n - 3]) == 'A' &&
                 upper(path[n - 2]) == 'T' && upper(path[n - 1]) == 'X';
    if (!hasIt) path += ".ATX";
    return path;
}

bool openTemplate(TemplateStore& store, ui::Prompter& prompter) {
    store.currentFileName.clear();
    std::optional<std::string> chosen = prompter.chooseOpenFile(openTemplateRequest());
    if (!chosen || chosen->empty()) return false;
    return openTemplateFile(store, prompter, *chosen);
}

bool openTemplateFile(TemplateStore& store, ui::Prompter& prompter, const std::string& path) {
    // `path` must not refer to store.currentFileName itself, which is emptied here before the
    // read.
    store.currentFileName.clear();
    const Status read = readTemplateFile(path, store.data);
    // A successful Status has kind 0, which has to be ReadResult::Ok. A failure returned without a
    // kind would also be 0 and be taken for a success, so readTemplateFile must give one with each
    // failure.
    switch (read.kind<ReadResult>()) {
        case ReadResult::Ok: store.currentFileName = path; return true;
        case ReadResult::CannotOpen:
            // Said aloud: a file given by name, or one that went away, must not look opened.
            prompter.message("Cannot open " + path + ":\n" + read.reason(), kErrorCaption,
                             ui::Icon::Exclamation);
            return false;
        case ReadResult::FormatMismatch:
            prompter.message(kFormatMismatch, kErrorCaption, ui::Icon::Exclamation);
            return false;
    }
    return false;
}

bool saveTemplate(TemplateStore& store, ui::Prompter& prompter) {
    return saveOutcome(store, prompter) == SaveOutcome::Saved;
}

bool saveTemplateAs(TemplateStore& store, ui::Prompter& prompter) {
    return saveAsOutcome(store, prompter) == SaveOutcome::Saved;
}

bool offerSave(TemplateStore& store, ui::Prompter& prompter, std::string_view question) {
    if (!store.modified) return true;
    switch (prompter.ask(question, kQuestionCaption, ui::Icon::Exclamation, true)) {
        case ui::Answer::Yes:
            // A save dialog the user cancelled lets the command go on; a save that was
            // attempted and failed does not, so the design is not lost.
            return saveOutcome(store, prompter) != SaveOutcome::Failed;
        case ui::Answer::No: return true;
        case ui::Answer::Cancel: return false;
    }
    return false;
}

}  // namespace kesta
