/*
 * Finds or starts the PostgreSQL server of a test run and sends SQL to it through psql as a child
 * process. storeServer() reads one line from a state file, which is "none", a URI, or anything
 * else for a failed start. newDatabase() creates a database through runSql() and derives its URI
 * from the server's.
 */
#include "tests/store/StoreServer.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/RunProgram.h"

namespace kesta::test {
namespace {

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string psqlPath() {
    std::string best;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception, and
    // /usr/bin/psql is used. Paths compare as text, so 16 wins over 15.
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string p = e.path().string() + "/bin/psql";
        if (::access(p.c_str(), X_OK) == 0 && p > best) best = p;
    }
    return best.empty() ? "/usr/bin/psql" : best;
}

// A server of this run's own, when no fixture started one.
struct OwnServer {
    std::string state;
    OwnServer() {
        state = scratchFile();
        runProgram({KESTA_TEST_POSTGRES, "start", state}, std::chrono::seconds(120));
    }
    ~OwnServer() { runProgram({KESTA_TEST_POSTGRES, "stop", state}, std::chrono::seconds(60)); }
};

}  // namespace

std::optional<std::string> storeServer(std::string& why) {
    std::string line = firstLine(KESTA_POSTGRES_STATE);
    if (line.empty()) {
        // Being static, the server starts at the first call that needs it, serves later calls, and
        // is stopped when the process exits.
        static OwnServer own;
        line = firstLine(own.state);
    }
    if (line == "none") {
        why =
            "no PostgreSQL server is installed (initdb, pg_ctl): install the postgresql package "
            "to run the tests against PostgreSQL";
        return {};
    }
    if (!line.starts_with("postgresql://")) {
        why = "the test PostgreSQL server did not start (scripts/test-postgres.sh)";
        return {};
    }
    return line;
}

std::string newDatabase(const std::string& server) {
    static std::atomic<int> count{0};
    // The process id separates test programs running at once, the counter the databases within
    // one: t812_1, t812_2.
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
    if (!runSql(server, "CREATE DATABASE " + name)) return {};
    std::string uri = server;
    // The 10 is the length of "/postgres?", which the server URI has to contain; the parameters
    // after it are kept.
    uri.replace(uri.find("/postgres?"), 10, "/" + name + "?");
    return uri;
}

std::optional<std::string> runSql(const std::string& uri, const std::string& sql) {
    // -X keeps the user's psqlrc out, and -q, -A and -t leave bare rows as output.
    const ProgramRun run = runProgram(
        {psqlPath(), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", uri, "-c", sql});
    if (run.status != 0) return {};
    return run.out;
}

}  // namespace kesta::test
