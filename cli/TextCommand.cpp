// kesta-cli text FILE.ATX [-o F.toml] [--all] [--no-runtime]: the design as text
// (template/TEXT.md), which `kesta-cli build` makes back into the very same file; with
// --no-runtime, into the file as it was before the design was tried or downloaded.
// Exit status: 0 written, 1 not a design or the output cannot be written, 2 the file cannot
// be read.

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/DesignText.h"
#include "template/TemplateCommands.h"

namespace kesta::cli {
namespace {

struct TextArgs {
    std::string path;
    std::string output = "-";
    bool all = false;
    bool noRuntime = false;
};

int runText(const TextArgs& args) {
    const auto read = text::readWholeFile(args.path);
    if (!read) {
        std::fprintf(stderr, "kesta-cli: cannot open %s: %s\n", args.path.c_str(),
                     read.reason().c_str());
        return kExitUsage;
    }
    const auto file = text::designFromFile(*read);
    if (!file) {
        std::fprintf(stderr, "kesta-cli: %s: %.*s\n", args.path.c_str(),
                     static_cast<int>(kFormatMismatch.size()), kFormatMismatch.data());
        return kExitFailure;
    }
    if (file->upgraded)
        std::fprintf(stderr,
                     "kesta-cli: %s predates the extra settings block: this is the text of the "
                     "design as Open upgrades it, and build makes the file Save would write\n",
                     args.path.c_str());
    const std::string out = text::designText(*file, {args.all, !args.noRuntime});
    // The text must hold the file exactly (without --no-runtime; with it, the file as it was
    // before it was tried); refuse rather than hand out one that does not.
    const text::BuildResult back = text::buildDesign(out);
    const auto& want = args.noRuntime ? text::withoutRuntime(*file).bytes : file->bytes;
    if (!back.ok() || back.bytes != want) {
        std::fprintf(stderr, "kesta-cli: %s: the text form does not hold this file exactly\n",
                     args.path.c_str());
        return kExitFailure;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.data());
    return writeOutput(args.output, {bytes, out.size()}) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto args = std::make_shared<TextArgs>();
    app.add_option("FILE", args->path, "the design (.ATX)")->required();
    app.add_option("-o,--output", args->output, "where the text goes (default: standard output)");
    app.add_flag("--all", args->all, "write the keys that hold a new design's values too");
    app.add_flag("--no-runtime", args->noRuntime,
                 "leave out the bytes set when the design was tried or downloaded");
    return [args] { return runText(*args); };
}

const Command kText{"text", "text FILE.ATX [-o F.toml] [--all] [--no-runtime]",
                    "write a design as text that people read, diff and edit", setup};
const Registration kRegistered{kText};

}  // namespace
}  // namespace kesta::cli
