#pragma once
// Where the records of a table of several data files come from: each file and, for a copy in
// the receive archive, the port and the time its name gives. kesta-cli export and the data
// viewer take the source columns from here, so that both write the same table for the same
// files.

#include <string>
#include <vector>

#include "data/ExportColumns.h"

namespace kesta::data {

struct TableSource {
    std::string path;        // as given: the value of the file column
    std::string port;        // an archive copy's, from its name; empty for another file
    std::string receivedAt;  // likewise, ISO 8601 local time ("2026-12-22T14:30:05")
    bool archived() const { return !receivedAt.empty(); }
};

// The source of the file `path`: its last part, when it is an archive copy's name
// (parseArchiveFileName), gives the port and the time.
TableSource tableSource(const std::string& path);

// The source columns of a table of `sources`: none for one file alone, unless `always` (the
// archive's copies); else kFileColumn and kLineColumn, then kPortColumn and
// kReceivedAtColumn when any of them is an archive copy.
std::vector<std::string> sourceColumns(const std::vector<TableSource>& sources,
                                       bool always = false);

// The values of `source` for the source columns `columns`, as TableRecord::sources takes
// them (the line column's is left empty: each record gives its own).
std::vector<std::string> sourceValues(const TableSource& source,
                                      const std::vector<std::string>& columns);

}  // namespace kesta::data
