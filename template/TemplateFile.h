#pragma once
// The .ATX file: an 8-byte signature, the template's blocks in order, 86 zero bytes.

#include <string>

#include "template/ApplicationTemplate.h"
#include "template/Result.h"

namespace kesta {

inline constexpr std::size_t kTemplateFileSize = 10596;
inline constexpr std::size_t kReservedTailSize = 86;
inline constexpr char kSignatureWritten[] = "T2x-4.00";
inline constexpr char kSignatureOld[] = "T2x-3.10";

enum class ReadResult { Ok, CannotOpen, FormatMismatch };

// Reads a template file over `t` as Open does: checks the signature, reads the blocks (a
// short file leaves what lies beyond its end as it was in memory; a long file is read only
// up to its reserved tail) and upgrades a template without the extra settings block. On
// FormatMismatch `t` is unchanged. `reason` gets the system's words when the file cannot
// be opened.
ReadResult readTemplateFile(const std::string& path, ApplicationTemplate& t,
                            std::string* reason = nullptr);

// The upgrade of a template that predates the extra settings block.
void upgradeOldTemplate(ApplicationTemplate& t);

// Writes the file so that an existing file is replaced only by a complete new one: a
// temporary file in the same folder, flushed to disk, renamed over `path`. On failure the
// old file is untouched and the temporary file is gone.
Status writeTemplateFile(const ApplicationTemplate& t, const std::string& path);

}  // namespace kesta
