/*
 * Works out the columns that tell a table's reader which file a record came from. tableSource
 * reads port and time from the file's name alone, sourceColumns chooses the titles for the whole
 * set, and sourceValues fills them for one source.
 */
#include "data/TableSources.h"

#include <algorithm>

#include "data/ReceiveArchive.h"

namespace kesta::data {

TableSource tableSource(const std::string& path) {
    TableSource source{path, {}, {}};
    const auto slash = path.rfind('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto parsed = parseArchiveFileName(name)) {
        source.port = parsed->port;
        source.receivedAt = parsed->receivedAt;
    }
    return source;
}

std::vector<std::string> sourceColumns(const std::vector<TableSource>& sources, bool always) {
    if (sources.size() < 2 && !always) return {};
    std::vector<std::string> columns = {kFileColumn, kLineColumn};
    // One archive copy is enough to add both columns; sources that are not copies then have empty
    // values there.
    if (std::any_of(sources.begin(), sources.end(), [](const auto& s) { return s.archived(); }))
        columns.insert(columns.end(), {kPortColumn, kReceivedAtColumn});
    return columns;
}

std::vector<std::string> sourceValues(const TableSource& source,
                                      const std::vector<std::string>& columns) {
    // Each title yields exactly one value, even an empty one, so values and columns stay aligned
    // by position.
    std::vector<std::string> values;
    for (const std::string& title : columns) {
        if (title == kFileColumn)
            values.push_back(source.path);
        else if (title == kPortColumn)
            values.push_back(source.port);
        else if (title == kReceivedAtColumn)
            values.push_back(source.receivedAt);
        else
            values.emplace_back();  // the line: each record's own
    }
    return values;
}

}  // namespace kesta::data
