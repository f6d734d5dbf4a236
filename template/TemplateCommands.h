#pragma once
// Open, Save, Save As and the save question of the generator's file commands, over the one
// TemplateStore. Dialogs and message boxes go through the Prompter, so the owner window is
// whatever the Prompter shows its boxes over. None of these touches `modified`: the
// commands set and clear it from the results.

#include <string>
#include <string_view>

#include "template/ApplicationTemplate.h"
#include "ui/Prompter.h"
#include "ui/Translatable.h"

namespace kesta {

inline constexpr std::string_view kErrorCaption = KESTA_TRANSLATE_NOOP("Messages", "Error");
inline constexpr std::string_view kQuestionCaption =
    KESTA_TRANSLATE_NOOP("Messages", "Daventrix's T20 Application Generator");
inline constexpr std::string_view kFormatMismatch =
    KESTA_TRANSLATE_NOOP("Messages", "Format mismatch !!!");

// Asks for a file and reads it into the template; true when a template was read. Empties
// `currentFileName` first and sets it to the chosen path on success.
bool openTemplate(TemplateStore& store, ui::Prompter& prompter);

// Reads the file at `path` into the template as Open does once a file was chosen, with the
// same messages: true when it was read, and then `currentFileName` is `path`. Empties
// `currentFileName` first. A file that cannot be opened names itself and the system's reason.
bool openTemplateFile(TemplateStore& store, ui::Prompter& prompter, const std::string& path);

// Writes the template to `currentFileName`, or asks for a name when there is none; true when
// the file was written. A failed save shows the file and the system's reason.
bool saveTemplate(TemplateStore& store, ui::Prompter& prompter);

// Asks for a name and writes; true when the file was written.
bool saveTemplateAs(TemplateStore& store, ui::Prompter& prompter);

// The save question before New, Open and closing: false means the command must not go on,
// because the user cancelled or because the save that was attempted failed.
bool offerSave(TemplateStore& store, ui::Prompter& prompter, std::string_view question);

// The name Save As writes to: `path` itself when it ends in ".ATX" (either case), otherwise
// `path` with ".ATX" appended.
std::string withAtxExtension(std::string path);

// The file dialog requests of Open and Save As.
ui::FileRequest openTemplateRequest();
ui::FileRequest saveTemplateRequest();

}  // namespace kesta
