#pragma once
// The PostgreSQL server of the store tests: the one the CTest fixture started (its URI in
// the state file), or, for a test binary run by hand, one started for this run and stopped at
// its end. Each test gets a database of its own on it.

#include <optional>
#include <string>

namespace kesta::test {

// The server's URI, or nothing and why (no server is installed, or it did not start).
std::optional<std::string> storeServer(std::string& why);

// A new empty database on the server, as a URI.
std::string newDatabase(const std::string& server);

// Runs one SQL text on `uri` with psql; the psql output, or nothing on failure.
std::optional<std::string> runSql(const std::string& uri, const std::string& sql);

// Skips the test, saying why, when no server is installed; fails it when one is but did not
// start. Sets `uri` to a new database.
#define KESTA_NEED_POSTGRES(uri)                                                         \
    do {                                                                                 \
        std::string why_;                                                                \
        const auto server_ = ::kesta::test::storeServer(why_);                           \
        if (!server_) {                                                                  \
            if (why_.starts_with("no PostgreSQL")) GTEST_SKIP() << why_;                 \
            FAIL() << why_;                                                              \
        }                                                                                \
        (uri) = ::kesta::test::newDatabase(*server_);                                    \
        ASSERT_FALSE((uri).empty()) << "no test database could be made on " << *server_; \
    } while (0)

}  // namespace kesta::test
