// kesta-cli dump [--show-password] FILE: every field of a design, one `path = value` line
// each, in a stable order so that two designs can be compared with diff.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/TemplateDump.h"

namespace kesta::cli {
namespace {

struct DumpArgs {
    dump::Options options;
    std::string path;
};

int runDump(const DumpArgs& args) {
    const dump::Options& options = args.options;
    const std::string& path = args.path;
    ApplicationTemplate t{};
    if (!loadTemplate(path, t)) return kExitFailure;
    for (const dump::Entry& e : dump::dumpTemplate(t, options))
        std::fprintf(stdout, "%s\n", dump::formatEntry(e).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitFailure;
    }
    return kExitOk;
}

Runner setup(CLI::App& app) {
    auto args = std::make_shared<DumpArgs>();
    app.add_option("FILE", args->path, "the design (.ATX)")->required();
    app.add_flag("--show-password", args->options.showPassword, "print the password as it is");
    return [args] { return runDump(*args); };
}

const Command kDump{"dump", "dump [--show-password] FILE",
                    "print every field of a design as path = value", setup};
const Registration kRegistered{kDump};

}  // namespace
}  // namespace kesta::cli
