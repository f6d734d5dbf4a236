// Where the records go and how a location is shown: no password ever leaves the URI it was
// given in; and the WHEN bounds of a query.

#include <gtest/gtest.h>

#include <cstdlib>

#include "store/ArchiveFeeder.h"
#include "store/PostgresStore.h"
#include "store/RecordQuery.h"
#include "store/StoreLocation.h"

namespace kesta::store {
namespace {

// The table covers both places where a URI can carry a password: after the user name, and as a
// password= parameter anywhere in the query. Taking the parameter out has to leave the query well
// formed, so "?password=abc&host=/run/pg" is shown as "?host=/run/pg".
TEST(StoreLocation, KindsAndShownTextWithoutPassword) {
    struct Case {
        const char* text;
        StoreKind kind;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://stock@db/kesta", StoreKind::Postgres, "postgresql://stock@db/kesta"},
        {"postgresql://stock:s3cret@db/kesta", StoreKind::Postgres, "postgresql://stock@db/kesta"},
        {"postgres://stock:p%40ss@db:5433/kesta?sslmode=require&password=x2", StoreKind::Postgres,
         "postgres://stock@db:5433/kesta?sslmode=require"},
        {"postgresql:///kesta?password=abc&host=/run/pg", StoreKind::Postgres,
         "postgresql:///kesta?host=/run/pg"},
        {"postgresql://db/kesta", StoreKind::Postgres, "postgresql://db/kesta"},
        {"/var/lib/kesta/records.sqlite", StoreKind::Sqlite, "/var/lib/kesta/records.sqlite"},
        {"sqlite:/srv/r.sqlite", StoreKind::Sqlite, "/srv/r.sqlite"},
        {"sqlite:///srv/r.sqlite", StoreKind::Sqlite, "/srv/r.sqlite"},
    };
    for (const Case& c : cases) {
        const auto where = StoreLocation::parse(c.text);
        ASSERT_TRUE(where) << c.text << ": " << where.reason();
        EXPECT_EQ(where->kind, c.kind) << c.text;
        EXPECT_EQ(where->shown, c.shown) << c.text;
        // A PostgreSQL target stays exactly as written, password included, because the connection
        // needs it. An SQLite target is the bare path, so both sqlite: spellings end as
        // "/srv/r.sqlite".
        EXPECT_EQ(where->target, c.kind == StoreKind::Postgres ? c.text : c.shown);
    }
    EXPECT_EQ(StoreLocation::parse("none")->kind, StoreKind::None);
    const auto relative = StoreLocation::parse("r.sqlite");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->target.front(), '/');  // the same file wherever the program starts
    const auto unknown = StoreLocation::parse("mysql://u:pw@h/db");
    ASSERT_FALSE(unknown);
    // The refusal of an unknown scheme is shown to the user too, so it must not repeat the
    // password either.
    EXPECT_EQ(unknown.reason().find("pw"), std::string::npos) << unknown.reason();
}

TEST(StoreLocation, ScrubbingTakesOutThePasswordAsWrittenAndDecoded) {
    const std::string uri = "postgresql://stock:p%40ss@db/kesta?password=other";
    // The URI holds two passwords, and the first has two spellings, since %40 decodes to @. A
    // server message may use either one, so three places are replaced.
    EXPECT_EQ(scrubPassword("failed for p@ss, p%40ss and other", uri),
              "failed for ***, *** and ***");
    EXPECT_EQ(scrubPassword("nothing to hide", "postgresql://stock@db/kesta"), "nothing to hide");
}

// Each step adds a stronger source while the weaker ones stay set, which proves the order and not
// just that each source works. KESTA_STORE is cleared first because a value inherited from the
// shell would win over the default.
TEST(StoreLocation, OptionThenEnvironmentThenSettingsThenDefault) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::unsetenv("KESTA_STORE");
    EXPECT_EQ(chooseStore("")->target, "/data/home/kesta/records.sqlite");
    EXPECT_EQ(chooseStore("", "postgresql://s@db/k")->target, "postgresql://s@db/k");
    ::setenv("KESTA_STORE", "postgresql://env@db/k", 1);
    EXPECT_EQ(chooseStore("", "postgresql://s@db/k")->target, "postgresql://env@db/k");
    EXPECT_EQ(chooseStore("/x/r.sqlite", "postgresql://s@db/k")->target, "/x/r.sqlite");
    ::unsetenv("KESTA_STORE");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(StoreLocation, PostgresReasonsInAFewWords) {
    // The text up to "failed: " is dropped, only the first line is kept and its first letter
    // becomes small. In the next case the "FATAL:" label goes as well.
    EXPECT_EQ(shortPostgresReason("connection to server at \"db\" (10.0.0.5), port 5432 failed: "
                                  "Connection refused\n\tIs the server running on that host "
                                  "and accepting TCP/IP connections?\n"),
              "connection refused");
    EXPECT_EQ(shortPostgresReason("connection to server on socket \"/x/.s.PGSQL.5432\" failed: "
                                  "FATAL:  database \"kesta\" does not exist\n"),
              "database \"kesta\" does not exist");
    EXPECT_EQ(shortPostgresReason(""), "the server gave no reason");
}

TEST(StoreLocation, WaitingMessage) {
    FeedReport r;
    r.waiting = 3;
    r.problem = "postgresql://stock@db/kesta: connection refused";
    // The count decides both the noun and the verb: 3 gives "receives wait", 1 gives "receive
    // waits".
    EXPECT_EQ(r.waitingMessage(),
              "3 receives wait for postgresql://stock@db/kesta: connection refused");
    r.waiting = 1;
    EXPECT_EQ(r.waitingMessage(),
              "1 receive waits for postgresql://stock@db/kesta: connection refused");
    r.waiting = 0;
    // With nothing waiting the message is empty, even though a problem is still set.
    EXPECT_EQ(r.waitingMessage(), "");
}

TEST(RecordQuery, BoundsIncludeTheWholeDayOrMinute) {
    struct Case {
        const char* when;
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {"2026-12-22", "2026-12-22T00:00:00", "2026-12-22T23:59:59"},
        {"2026-12-22T14:30", "2026-12-22T14:30:00", "2026-12-22T14:30:59"},
        {"2026-12-22 14:30:05", "2026-12-22T14:30:05", "2026-12-22T14:30:05"},
        {"2026-12-22T14:30:05", "2026-12-22T14:30:05", "2026-12-22T14:30:05"},
    };
    for (const Case& c : cases) {
        // Parts left out are filled with their smallest value for the lower bound and their
        // largest for the upper: 14:30 runs from 14:30:00 to 14:30:59. A time with seconds gives
        // the same text twice, and a space before the time becomes T.
        EXPECT_EQ(*lowerBound(c.when), c.lower) << c.when;
        EXPECT_EQ(*upperBound(c.when), c.upper) << c.when;
    }
    // Refused are an empty text, words, month 13, hour 25, an hour without minutes, a zone suffix
    // and a date with the day first.
    for (const char* bad : {"", "yesterday", "2026-13-01", "2026-12-22T25:00", "2026-12-22T14",
                            "2026-12-22 14:30:05Z", "22.12.2026"})
        EXPECT_FALSE(lowerBound(bad)) << bad;
}

TEST(RecordQuery, TheFormsTextsAsAQuery) {
    // Blanks around a time are ignored. Ports are split at commas and spaces alike, and the comma
    // at the end adds no empty name.
    const auto q = queryFromTexts(" 2026-12-22 ", "2026-12-22T14:30", "COM1, ttyUSB0 COM2,");
    ASSERT_TRUE(q) << q.reason();
    EXPECT_EQ(q->since, "2026-12-22T00:00:00");
    EXPECT_EQ(q->until, "2026-12-22T14:30:59");
    EXPECT_EQ(q->ports, (std::vector<std::string>{"COM1", "ttyUSB0", "COM2"}));
    const auto all = queryFromTexts("", "", "");
    ASSERT_TRUE(all);
    // An empty field means no limit here, although lowerBound() itself refuses an empty text.
    EXPECT_TRUE(all->since.empty() && all->until.empty() && all->ports.empty());
    EXPECT_TRUE(queryFromTexts("", "tomorrow", "").reason().starts_with("Until: \"tomorrow\""));
}

}  // namespace
}  // namespace kesta::store
