// kesta-cli image: compiles a template file into the program image the terminal receives.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "link/ProgramImage.h"
#include "template/AtomicFile.h"

namespace kesta::cli {
namespace {

int runImage(const std::vector<std::string>& args);

const Command kImage{"image", "image FILE.ATX -o OUT",
                     "write the 10,500-byte program image of a template to OUT", runImage};
const Registration kRegistration{kImage};

// True when both paths name one existing file, so that writing OUT would destroy the design.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int runImage(const std::vector<std::string>& args) {
    std::string input, output;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && !haveOutput && i + 1 < args.size()) {
            output = args[++i];
            haveOutput = true;
        } else if (input.empty() && !args[i].empty() && args[i] != "-o") {
            input = args[i];
        } else {
            return usageError(kImage);
        }
    }
    if (input.empty() || !haveOutput || output.empty()) return usageError(kImage);
    if (sameFile(input, output)) {
        std::fprintf(stderr, "kesta-cli: %s is the template itself; choose another output file\n",
                     output.c_str());
        return kExitFailure;
    }

    ApplicationTemplate t;
    if (!loadTemplate(input, t)) return kExitFailure;
    // Cleans the forms of this loaded copy only, as a download does; the file stays as it is.
    const link::ProgramImage image = link::buildProgramImage(t);

    if (const Status written = replaceFileAtomically(output, image.data(), image.size()); !written) {
        std::fprintf(stderr, "kesta-cli: cannot write %s: %s\n", output.c_str(),
                     written.reason().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
}  // namespace kesta::cli
