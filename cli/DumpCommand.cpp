// kesta-cli dump [--show-password] FILE: every field of a design, one `path = value` line
// each, in a stable order so that two designs can be compared with diff.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/TemplateDump.h"

namespace kesta::cli {
namespace {

int runDump(const std::vector<std::string>& args);

const Command kDump{"dump", "dump [--show-password] FILE",
                    "print every field of a design as path = value", runDump};
const Registration kRegistered{kDump};

int runDump(const std::vector<std::string>& args) {
    dump::Options options;
    std::string path;
    for (const std::string& a : args) {
        if (a == "--show-password") {
            options.showPassword = true;
        } else if (a.empty() || a[0] == '-' || !path.empty()) {
            return usageError(kDump);
        } else {
            path = a;
        }
    }
    if (path.empty()) return usageError(kDump);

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

}  // namespace
}  // namespace kesta::cli
