// kesta-cli diff A B: what changed from design A to design B (each a .ATX file or a design
// as text), one line each in the words of the text form; the bytes set when a design is
// tried or downloaded last, under their own heading, or not at all with --ignore-runtime.
// Exit status: 0 the designs are equal, 1 they differ, 2 a file cannot be read.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "template/DesignDiff.h"
#include "template/DesignText.h"
#include "template/TemplateCommands.h"

namespace kesta::cli {
namespace {

struct DiffArgs {
    std::string before;
    std::string after;
    text::DiffOptions options;
};

// A design from a .ATX file or from its text; the reason goes to stderr when there is none.
std::optional<text::DesignFile> loadDesign(const std::string& path) {
    const auto read = text::readWholeFile(path);
    if (!read) {
        std::fprintf(stderr, "kesta-cli: cannot open %s: %s\n", path.c_str(),
                     read.reason().c_str());
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = *read;
    // An empty file, or one named .ATX, is read as a template file: an empty or short one is
    // then "Format mismatch !!!" as Open has it, never the new design an empty text builds.
    if (!bytes.empty() && !text::looksLikeTemplateFile(bytes) && !text::hasTemplateFileName(path)) {
        const std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        text::BuildResult built = text::buildDesign(source);
        for (const text::TextError& e : built.errors)
            std::fprintf(stderr, "%s\n", text::formatError(path, e).c_str());
        if (!built.ok()) return std::nullopt;
        bytes = std::move(built.bytes);
    }
    auto file = text::designFromFile(bytes);
    if (!file)
        std::fprintf(stderr, "kesta-cli: %s: %.*s\n", path.c_str(),
                     static_cast<int>(kFormatMismatch.size()), kFormatMismatch.data());
    return file;
}

int runDiff(const DiffArgs& args) {
    const auto before = loadDesign(args.before);
    const auto after = loadDesign(args.after);
    if (!before || !after) return kExitUsage;
    const std::vector<std::string> lines = text::diffDesigns(*before, *after, args.options);
    for (const std::string& line : lines) std::fprintf(stdout, "%s\n", line.c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    return lines.empty() ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto args = std::make_shared<DiffArgs>();
    app.add_option("A", args->before, "the design before (.ATX or text)")->required();
    app.add_option("B", args->after, "the design after (.ATX or text)")->required();
    app.add_flag("--ignore-runtime", args->options.ignoreRuntime,
                 "leave out the bytes set when a design is tried or downloaded");
    return [args] { return runDiff(*args); };
}

const Command kDiff{"diff", "diff [--ignore-runtime] A B",
                    "print what changed between two designs (.ATX or text), one line each", setup};
const Registration kRegistered{kDiff};

}  // namespace
}  // namespace kesta::cli
