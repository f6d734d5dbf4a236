// kesta-cli new FILE: writes the start-up design to FILE, as Save does.

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

namespace kesta::cli {
namespace {

int runNew(const std::string& path) {
    ApplicationTemplate t{};  // all zero, as at start-up
    newTemplate(t);
    return writeOutput(path, templateFileBytes(t)) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    app.add_option("FILE", *path, "the design to write; - for stdout")
        ->required()
        ->check([](const std::string& v) {
            return v.empty() ? std::string("empty file name") : std::string();
        });
    return [path] { return runNew(*path); };
}

const Command kNew{"new", "new FILE",
                   "write a new design (the start-up template) to FILE (- for stdout)", setup};
const Registration kRegistered{kNew};

}  // namespace
}  // namespace kesta::cli
