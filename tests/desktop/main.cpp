// The main of the desktop file tests: the shared MIME database is read from
// $XDG_DATA_HOME/mime once per program, so the private data folder, with the database
// compiled from our file type, is in place before anything asks Qt for a type.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/desktop/MimeHome.h"

int main(int argc, char** argv) {
    const kesta::test::MimeHome home;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
