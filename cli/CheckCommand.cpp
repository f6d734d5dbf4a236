// kesta-cli check FILE: reads a design as Open does and reports, one line each, what the
// editors accept but the terminal or the simulator will not do as the designer meant. With
// --lookup N=ITEMS.TXT it also checks lookup files against their definitions, placed at
// "ITEMS.TXT:LINE".
// Exit status: 0 no errors (warnings allowed), 1 at least one error, 2 a file that cannot
// be read, bad usage or output that cannot be written.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "data/LookupCheck.h"
#include "template/DesignCheck.h"
#include "template/InputFile.h"

namespace kesta::cli {
namespace {

struct LookupArgument {
    int number = 0;
    std::string file;
};

// "N=ITEMS.TXT" with N 1-3; nothing for anything else.
std::optional<LookupArgument> parseLookupArgument(const std::string& text) {
    if (text.size() < 3 || text[0] < '1' || text[0] > '0' + kLookupCount || text[1] != '=')
        return std::nullopt;
    return LookupArgument{text[0] - '0', text.substr(2)};
}

int runCheck(const std::string& path, const std::vector<std::string>& lookupArguments) {
    ApplicationTemplate t{};
    if (!loadTemplate(path, t)) return kExitUsage;
    std::vector<check::Finding> findings = check::checkDesign(t);
    for (const std::string& argument : lookupArguments) {
        const LookupArgument lookup = *parseLookupArgument(argument);
        auto content = readInputFile(lookup.file);
        if (!content) {
            std::fprintf(stderr, "kesta-cli: cannot read %s: %s\n", lookup.file.c_str(),
                         content.reason().c_str());
            return kExitUsage;
        }
        const data::LookupFormat format = data::lookupFormat(t, lookup.number);
        for (const data::LookupFinding& f : data::checkLookupFile(*content, &format))
            findings.push_back(data::placedFinding(lookup.file, f));
    }
    for (const check::Finding& f : findings)
        std::fprintf(stdout, "%s\n", check::formatFinding(path, f).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kesta-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    return check::hasErrors(findings) ? kExitFailure : kExitOk;
}

struct CheckArguments {
    std::string path;
    std::vector<std::string> lookups;
};

Runner setup(CLI::App& app) {
    auto a = std::make_shared<CheckArguments>();
    app.add_option("FILE", a->path, "the design (.ATX)")->required();
    app.add_option("--lookup", a->lookups,
                   "check ITEMS.TXT against lookup file N (1-3) of the design; may be repeated")
        ->type_name("N=ITEMS.TXT")
        ->allow_extra_args(false)
        ->check([](const std::string& v) {
            return parseLookupArgument(v) ? "" : "N=ITEMS.TXT with N 1, 2 or 3";
        });
    return [a] { return runCheck(a->path, a->lookups); };
}

const Command kCheck{"check", "check FILE [--lookup N=ITEMS.TXT ...]",
                     "report what in a design will not run as meant on the terminal", setup};
const Registration kRegistered{kCheck};

}  // namespace
}  // namespace kesta::cli
