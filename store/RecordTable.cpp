#include "store/RecordTable.h"

#include <array>

namespace kesta::store {

Result<RecordTable> recordTable(const std::vector<StoredRecord>& rows) {
    // data/'s writers take a data file and its delimiter: the rows are put together with a
    // byte that appears in none of them, so each field comes out as it was stored.
    std::array<bool, 256> used{};
    used['\r'] = used['\n'] = used[0] = true;
    for (const StoredRecord& r : rows) {
        for (const std::string* s : {&r.receivedAt, &r.host, &r.port, &r.raw})
            for (unsigned char c : *s) used[c] = true;
    }
    int free = -1;
    for (int c : {0x1f, 0x1e, 0x1d, 0x1c, int{'\t'}, int{'|'}})
        if (!used[static_cast<unsigned>(c)]) {
            free = c;
            break;
        }
    for (int c = 1; free < 0 && c < 256; ++c)
        if (!used[static_cast<unsigned>(c)]) free = c;
    if (free < 0)
        return Status::failure("the records use every byte value; they cannot be put in a table");
    const char d = static_cast<char>(free);

    std::string bytes;
    for (const StoredRecord& r : rows) {
        bytes += r.receivedAt;
        bytes += d;
        bytes += r.host;
        bytes += d;
        bytes += r.port;
        bytes += d;
        bytes += std::to_string(r.receiveId);
        bytes += d;
        bytes += std::to_string(r.line);
        bytes += d;
        const std::vector<std::string_view> fields = data::splitFields(r.raw, r.delimiters);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) bytes += d;
            bytes += fields[i];
        }
        bytes += "\r\n";
    }
    RecordTable table;
    table.file = data::DataFile::fromBytes(std::move(bytes), {static_cast<std::uint8_t>(free), 0});
    table.titles = {"Received at", "Host", "Port", "Receive", "Line"};
    return table;
}

data::ExportColumns recordColumns(const RecordTable& table) {
    std::vector<std::string> names = table.titles;
    for (std::size_t n = 1; names.size() < table.file.columnCount(); ++n)
        names.push_back("Field " + std::to_string(n));
    return data::exportColumns(table.file, names, std::vector<bool>{});
}

}  // namespace kesta::store
