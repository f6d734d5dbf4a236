// kesta-cli image: compiles a template file into the program image the terminal receives.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "link/ProgramImage.h"
#include "template/AtomicFile.h"

namespace kesta::cli {
namespace {

// True when both paths name one existing file, so that writing OUT would destroy the design.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int runImage(const std::string& input, const std::string& output) {
    if (output != "-" && sameFile(input, output)) {
        std::fprintf(stderr, "kesta-cli: %s is the template itself; choose another output file\n",
                     output.c_str());
        return kExitFailure;
    }

    ApplicationTemplate t;
    if (!loadTemplate(input, t)) return kExitFailure;
    // Cleans the forms of this loaded copy only, as a download does; the file stays as it is.
    const link::ProgramImage image = link::buildProgramImage(t);

    return writeOutput(output, image) ? kExitOk : kExitFailure;
}

Runner setup(CLI::App& app) {
    auto paths = std::make_shared<std::pair<std::string, std::string>>();
    app.add_option("FILE", paths->first, "the design (.ATX)")->required();
    app.add_option("-o", paths->second, "the image file to write; - for stdout")
        ->type_name("OUT")
        ->required()
        ->check([](const std::string& v) { return v.empty() ? "empty output name" : ""; });
    return [paths] { return runImage(paths->first, paths->second); };
}

const Command kImage{"image", "image FILE.ATX -o OUT",
                     "write the 10,500-byte program image of a template to OUT (- for stdout)",
                     setup};
const Registration kRegistration{kImage};

}  // namespace
}  // namespace kesta::cli
