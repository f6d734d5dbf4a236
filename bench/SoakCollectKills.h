#pragma once
// The soak's lane of killed collects: `kesta-cli collect --watch` over several ports at once,
// each a t20-peer upload behind a link of a fixed name, killed with SIGKILL at random moments
// and started again, each terminal going on at the record after the last one it saw taken
// (t20-peer --start-at), as a terminal does after a broken upload. Then it counts, over all
// the records the terminals saw taken: lost (in no *.TXT and not set aside), doubled in the
// *.TXT files, and set aside as unconfirmed (and of those, sent again by the terminal).

#include <string>

#include "bench/SoakCommon.h"

namespace kesta::soak {

struct KillTally {
    int kills = 0;
    int ports = 0;
    long records = 0;  // records the terminals saw taken
    long lost = 0;
    long doubled = 0;   // records more than once in the *.TXT files, each extra copy
    long ahead = 0;     // records in a *.TXT file that the terminal did not see taken
    long aside = 0;     // records set aside in *.unconfirmed files
    long resent = 0;    // of those, sent again by the terminal and so also in a *.TXT file
    int badExits = 0;   // the last collect (ended by Ctrl+C) did not exit 0
    int leftovers = 0;  // staging files left in the archive at the end
    double seconds = 0;
    std::string note;  // what went wrong, for the table's reader
};

KillTally runCollectKills(const Settings& settings, const fs::path& dir);

}  // namespace kesta::soak
