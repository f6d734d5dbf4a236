// kesta-cli new FILE: writes the start-up design to FILE, as Save does.

#include <cstdio>
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

namespace kesta::cli {
namespace {

int runNew(const std::string& path) {
    ApplicationTemplate t{};  // all zero, as at start-up
    newTemplate(t);
    if (const Status saved = writeTemplateFile(t, path); !saved) {
        std::fprintf(stderr, "kesta-cli: cannot save %s: %s\n", path.c_str(),
                     saved.reason().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

Runner setup(CLI::App& app) {
    auto path = std::make_shared<std::string>();
    app.add_option("FILE", *path, "the design to write")->required()->check([](const std::string& v) {
        return v.empty() ? std::string("empty file name") : std::string();
    });
    return [path] { return runNew(*path); };
}

const Command kNew{"new", "new FILE", "write a new design (the start-up template) to FILE", setup};
const Registration kRegistered{kNew};

}  // namespace
}  // namespace kesta::cli
