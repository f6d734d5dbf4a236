#pragma once
// Points $XDG_CONFIG_HOME at a private folder for the life of a test program, so that no
// test reads or writes the user's settings. Made before the QApplication.

#include <cstdlib>

#include "tests/support/TempDir.h"

namespace kesta::test {

class PrivateConfigHome {
public:
    PrivateConfigHome() { ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1); }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace kesta::test
