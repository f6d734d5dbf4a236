// kesta-cli check FILE: reads a design as Open does and reports, one line each, what the
// editors accept but the terminal or the simulator will not do as the designer meant.
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 a file that cannot
// be read, bad usage or output that cannot be written.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/DesignCheck.h"

namespace kesta::cli {
namespace {

int runCheck(const std::string& path) {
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

Runner setup(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    app.add_option("FILE", *path, "the design (.ATX)")->required();
    return [path] { return runCheck(*path); };
}

const Command kCheck{"check", "check FILE",
                     "report what in a design will not run as meant on the terminal", setup};
const Registration kRegistered{kCheck};

}  // namespace
}  // namespace kesta::cli
