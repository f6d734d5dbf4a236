#pragma once
// The .ATX file: an 8-byte signature, the template's blocks in order, 86 zero bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/Result.h"

namespace kesta {

inline constexpr std::size_t kTemplateFileSize = 10596;
inline constexpr std::size_t kReservedTailSize = 86;
inline constexpr char kSignatureWritten[] = "T2x-4.00";
inline constexpr char kSignatureOld[] = "T2x-3.10";

// The cases of a failed read, as Status::kind<ReadResult>() gives them.
enum class ReadResult { Ok, CannotOpen, FormatMismatch };

// Reads a template file over `t` as Open does: checks the signature, reads the blocks (a
// short file leaves what lies beyond its end as it was in memory; a long file is read only
// up to its reserved tail) and upgrades a template without the extra settings block. On
// failure `t` is unchanged; the reason of CannotOpen is the system's words.
Status readTemplateFile(const std::string& path, ApplicationTemplate& t);

// The upgrade of a template that predates the extra settings block.
void upgradeOldTemplate(ApplicationTemplate& t);

// The bytes of the file Save writes for `t`: the signature, the blocks, the zero tail.
std::vector<std::uint8_t> templateFileBytes(const ApplicationTemplate& t);

// Writes the file so that an existing file is replaced only by a complete new one: a
// temporary file in the same folder, flushed to disk, renamed over `path`. On failure the
// old file is untouched and the temporary file is gone.
Status writeTemplateFile(const ApplicationTemplate& t, const std::string& path);

}  // namespace kesta
