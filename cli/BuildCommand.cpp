// kesta-cli build F.toml -o FILE.ATX: makes the .ATX file of a design written as text.
// Bad input is reported as F.toml:LINE:COLUMN: error: TEXT, one line each, and nothing is
// written. Exit status: 0 written, 1 bad input or the output cannot be written, 2 the text
// cannot be read.

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/DesignText.h"

namespace kesta::cli {
namespace {

struct BuildArgs {
    std::string path;
    std::string output;
};

int runBuild(const BuildArgs& args) {
    const auto read = text::readWholeFile(args.path);
    if (!read) {
        std::fprintf(stderr, "kesta-cli: cannot open %s: %s\n", args.path.c_str(),
                     read.reason().c_str());
        return kExitUsage;
    }
    const std::string_view source(reinterpret_cast<const char*>(read->data()), read->size());
    const text::BuildResult built = text::buildDesign(source);
    for (const text::TextError& e : built.errors)
        std::fprintf(stderr, "%s\n", text::formatError(args.path, e).c_str());
    if (!built.ok()) return kExitFailure;
    return writeOutput(args.output, built.bytes) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto args = std::make_shared<BuildArgs>();
    app.add_option("FILE", args->path, "the design as text (.toml)")->required();
    app.add_option("-o,--output", args->output, "the .ATX file to write")->required();
    return [args] { return runBuild(*args); };
}

const Command kBuild{"build", "build F.toml -o FILE.ATX",
                     "make the .ATX file of a design written as text", setup};
const Registration kRegistered{kBuild};

}  // namespace
}  // namespace kesta::cli
