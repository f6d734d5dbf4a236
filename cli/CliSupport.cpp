#include "cli/CliSupport.h"

#include <cstdio>

#include "template/TemplateCommands.h"
#include "template/TemplateFile.h"
#include "template/TemplateRules.h"

namespace kesta::cli {

bool loadTemplate(const std::string& path, ApplicationTemplate& t) {
    t = ApplicationTemplate{};
    newTemplate(t);
    std::string reason;
    switch (readTemplateFile(path, t, &reason)) {
        case ReadResult::Ok:
            return true;
        case ReadResult::CannotOpen:
            std::fprintf(stderr, "kesta-cli: cannot open %s: %s\n", path.c_str(), reason.c_str());
            return false;
        case ReadResult::FormatMismatch:
            std::fprintf(stderr, "%.*s\n", static_cast<int>(kFormatMismatch.size()),
                         kFormatMismatch.data());
            return false;
    }
    return false;
}

}  // namespace kesta::cli
