// kesta-cli new FILE: writes the start-up design to FILE, as Save does.

#include <cstdio>

#include "cli/Command.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

namespace kesta::cli {
namespace {

int runNew(const std::vector<std::string>& args);

const Command kNew{"new", "new FILE", "write a new design (the start-up template) to FILE", runNew};
const Registration kRegistered{kNew};

int runNew(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return usageError(kNew);
    ApplicationTemplate t{};  // all zero, as at start-up
    newTemplate(t);
    if (const Status saved = writeTemplateFile(t, args[0]); !saved) {
        std::fprintf(stderr, "kesta-cli: cannot save %s: %s\n", args[0].c_str(),
                     saved.reason().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace kesta::cli
