#pragma once
// A private $XDG_DATA_HOME holding a MIME database compiled by update-mime-database from
// the program's file type, for the life of the test program.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace kesta::test {

class MimeHome {
public:
    MimeHome() {
        namespace fs = std::filesystem;
        const std::string mime = dir_.file("mime");
        fs::create_directories(mime + "/packages");
        fs::copy_file(KESTA_RESOURCES "/kesta-mime.xml", mime + "/packages/kesta.xml");
        compiled_ = runProgram({"/usr/bin/update-mime-database", mime});
        ::setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
    }
    // How update-mime-database ended (it refuses a file that breaks the format).
    static const ProgramRun& compiled() { return compiled_; }

private:
    TempDir dir_;
    static inline ProgramRun compiled_;
};

}  // namespace kesta::test
