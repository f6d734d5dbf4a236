// kesta-cli check FILE: reads a design as Open does and reports, one line each, what the
// editors accept but the terminal or the simulator will not do as the designer meant.
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 a file that cannot
// be read, bad usage or output that cannot be written.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/DesignCheck.h"

namespace kesta::cli {
namespace {

int runCheck(const std::vector<std::string>& args);

const Command kCheck{"check", "check FILE",
                     "report what in a design will not run as meant on the terminal", runCheck};
const Registration kRegistered{kCheck};

int runCheck(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return usageError(kCheck);
    const std::string& path = args[0];

    ApplicationTemplate t{};
    if (!loadTemplate(path, t)) return kExitUsage;
    const std::vector<check::Finding> findings = check::checkDesign(t);
    for (const check::Finding& f : findings)
        std::fprintf(stdout, "%s\n", check::formatFinding(path, f).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    return check::hasErrors(findings) ? kExitFailure : kExitOk;
}

}  // namespace
}  // namespace kesta::cli
