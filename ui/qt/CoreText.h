#pragma once
// The texts the core hands the desktop (messages, questions, captions, file dialog titles
// and filters, progress texts) in the user's language. The core writes a message as lines:
// fixed lines from the catalogue (ui/Translatable.h) and lines of their own for a file's name
// or the system's reason. Each line found in the catalogue is translated, and so is a line
// made by one of the patterns below with a name or a number inside; any other line (a path,
// the system's reason) is shown as it is. Without a catalogue the text is unchanged.

#include <QString>
#include <string_view>

namespace kesta::ui {

// The catalogue's context of the core's texts.
inline constexpr const char* kCoreTextContext = "Messages";

// `text` (single bytes or UTF-8, as the core writes it) as the user reads it.
QString coreText(std::string_view text);

}  // namespace kesta::ui
