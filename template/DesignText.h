#pragma once
// The text form of a design: TOML in the editor's own words (template/TEXT.md), made from a
// .ATX file's bytes and built back into exactly those bytes. The run-time and derived bytes
// (what trying a design in the simulator or downloading it writes) stand in a [runtime]
// table; what the editor's terms do not hold (bytes behind a text's terminator, bytes no
// editor writes, a file of another length) goes into a final [residue] table, so
// build(text(F)) == F for every file.
// A template from before the extra settings block is taken as Open takes it, upgraded: its
// text is the text of the file Save then writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "template/ApplicationTemplate.h"
#include "template/DesignTerms.h"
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
    bool all = false;     // write the keys that hold a new design's values too
    bool runtime = true;  // false: leave the run-time and derived bytes out, the text of
                          // the file as it was before it was tried or downloaded
};

// The file with its run-time and derived bytes as a new design has them.
DesignFile withoutRuntime(const DesignFile& file);

// The text form.
std::string designText(const DesignFile& file, const TextOptions& options = {});

struct TextError {
    int line = 0;    // 1-based
    int column = 0;  // 1-based
    std::string message;
};

// Where a key or a table stands in the text, named as the text form names it: its table
// (section, element and sub as in DesignTerms.h) and its key, "" for the table itself.
struct TextPosition {
    terms::Section section = terms::Section::Top;
    int element = 0;
    int sub = 0;
    std::string key;
    int line = 1;
    int column = 1;
};

struct BuildResult {
    std::vector<std::uint8_t> bytes;      // the .ATX file, when there are no errors
    std::vector<TextError> errors;        // in the order of the text
    std::vector<TextPosition> positions;  // every key and form, line, menu, item, lookup table
    bool ok() const { return errors.empty(); }
};

// The line and column of a key as the text gives it; failing that, of the table it belongs
// in, or of the form or menu that holds that table; line 1, column 1 when the text names none
// of them (the key keeps a new design's value).
std::pair<int, int> positionOf(const BuildResult& built, terms::Section section, int element,
                               int sub, std::string_view key);

// Reads a text form; every error is reported, and no bytes come with any.
BuildResult buildDesign(std::string_view text);

// "F.toml:LINE:COLUMN: error: TEXT"
std::string formatError(std::string_view path, const TextError& e);

// The whole of a file, at most kMaxDesignFileSize bytes (a longer file is refused).
Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path);

// True when the bytes start like a .ATX file ("T2x-"); a text form never does.
bool looksLikeTemplateFile(const std::vector<std::uint8_t>& bytes);

// True when the name ends in ".ATX" in any case: such a file is read as a template file
// whatever it holds (an empty or short one is then no design), never as text.
bool hasTemplateFileName(std::string_view path);

}  // namespace kesta::text
