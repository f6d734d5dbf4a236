#pragma once
// The text form of a design: TOML in the editor's own words (template/TEXT.md), made from a
// .ATX file's bytes and built back into exactly those bytes. What the editor's terms do not
// hold (bytes behind a text's terminator, run-time bytes, bytes no editor writes, a file of
// another length) goes into a final [residue] table, so build(text(F)) == F for every file.
// A template from before the extra settings block is taken as Open takes it, upgraded: its
// text is the text of the file Save then writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/Result.h"

namespace kesta::text {

// Files beyond this size are not taken for designs (a current one is 10,596 bytes).
inline constexpr std::size_t kMaxDesignFileSize = 1 << 20;

// A design file as the text form keeps it.
struct DesignFile {
    std::vector<std::uint8_t> bytes;  // what the text builds back
    ApplicationTemplate design{};     // the design as Open reads it (over a new design)
    bool upgraded = false;            // the file predates the extra settings block
};

// The design in a .ATX file's bytes; nothing when the signature is neither of the two.
std::optional<DesignFile> designFromFile(const std::vector<std::uint8_t>& file);

struct TextOptions {
    bool all = false;  // write the keys that hold a new design's values too
};

// The text form.
std::string designText(const DesignFile& file, const TextOptions& options = {});

struct TextError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based
    std::string message;
};

struct BuildResult {
    std::vector<std::uint8_t> bytes;  // the .ATX file, when there are no errors
    std::vector<TextError> errors;    // in the order of the text
    bool ok() const { return errors.empty(); }
};

// Reads a text form; every error is reported, and no bytes come with any.
BuildResult buildDesign(std::string_view text);

// "F.toml:LINE:COLUMN: error: TEXT"
std::string formatError(std::string_view path, const TextError& e);

// The whole of a file, at most kMaxDesignFileSize bytes (a longer file is refused).
Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path);

// True when the bytes start like a .ATX file ("T2x-"); a text form never does.
bool looksLikeTemplateFile(const std::vector<std::uint8_t>& bytes);

}  // namespace kesta::text
