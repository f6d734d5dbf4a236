#pragma once
// Where the records go: the SQLite file of this PC (by default) or a PostgreSQL server shared
// by several PCs. A location is written as a libpq connection URI ("postgresql://stock@db/kesta")
// or as the path of an SQLite file ("sqlite:PATH" or PATH); "none" turns the store off. A password
// in a URI is used to connect and never shown: every text made from a location is `shown`.

#include <string>
#include <string_view>

#include "template/Result.h"

namespace kesta::store {

// None: "none", no store at all (the receives are kept in the archive only).
enum class StoreKind { Sqlite, Postgres, None };

struct StoreLocation {
    StoreKind kind = StoreKind::Sqlite;
    std::string target;  // the SQLite file's path, or the full URI for libpq
    std::string shown;   // the same without any password

    static Result<StoreLocation> parse(std::string_view text);
};

// "$XDG_DATA_HOME/kesta" ("~/.local/share/kesta" when it is unset or not an absolute path).
std::string kestaDataFolder();

// kestaDataFolder() + "/records.sqlite".
std::string defaultStorePath();

// The location a program uses: the command line's, else KESTA_STORE's, else the settings
// file's (the window's "Records store"), else the default file. Empty texts count as unset.
Result<StoreLocation> chooseStore(std::string_view option, std::string_view settings = {});

// `uri` with the password of its user part and any "password" parameter taken out.
std::string withoutPassword(std::string_view uri);

// `text` with every occurrence of the password `uri` carries replaced by "***", for messages
// that come from a library and might quote it.
std::string scrubPassword(std::string text, std::string_view uri);

}  // namespace kesta::store
