#pragma once
// The receive archive: every receive keeps its own copy of the records in one folder, named by
// the local time the receive ended and the port ("2026-12-22_143005_COM1.TXT"), so that the
// next receive into the same file never loses the last one. A copy is never overwritten: a
// second receive in the same second on the same port gets "_2", "_3", ... before ".TXT".

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "template/Result.h"

namespace kesta::data {

// "$XDG_DATA_HOME/kesta/received" ("~/.local/share/kesta/received" when it is unset or not
// an absolute path).
std::string defaultArchiveFolder();

// Makes `folder` and its missing parents for the user only (0700); a folder that exists keeps
// its mode (a shared folder is the user's choice). A stranger's link in a sticky folder that
// others can write is refused, as for every output. The failure names the folder.
Status makePrivateFolders(const std::string& folder);

// A local date and time (month 1-12) as the archive names take it.
std::tm archiveTime(int year, int month, int day, int hour, int minute, int second);

// The archive name for a receive that ended at `ended` (local time) on `port` ("COM1" or a
// device). A device path is named by its last part ("/dev/ttyUSB0" gives "ttyUSB0",
// "/dev/pts/3" gives "3"); characters other than letters, digits, '-' and '.' become '_'.
std::string archiveFileName(const std::tm& ended, std::string_view port);

// Writes `records` into `folder` (made when missing, private to the user) under the archive
// name, never replacing an archive copy; returns the path written. The failure names the
// folder or the file and the system's reason.
Result<std::string> keepInArchive(const std::string& folder, std::span<const std::uint8_t> records,
                                  const std::tm& ended, std::string_view port);

// The same for the records held in the file `recordsPath` from byte `from` on (an append
// keeps older lines in front of them).
Result<std::string> keepFileInArchive(const std::string& folder, const std::string& recordsPath,
                                      const std::tm& ended, std::string_view port,
                                      std::uint64_t from = 0);

// The archive copies in `folder`, newest first (names sort by time); empty when it is missing.
std::vector<std::string> archiveEntries(const std::string& folder);

// What an archive copy's name says: when the receive ended, as ISO 8601 local time
// ("2026-12-22T14:30:05"), and its port ("COM1"; the "_2" of a second receive in the same
// second is no part of it).
struct ArchiveName {
    std::string receivedAt;
    std::string port;
};
std::optional<ArchiveName> parseArchiveFileName(std::string_view name);

// A bound of --since or --until as typed: a date ("2026-12-22") or a date and time
// ("2026-12-22T14:30", "2026-12-22 14:30:05"). Both bounds are included, so a bound stands
// for its first second as a start and for its last second as an end: until 2026-12-22 is
// "2026-12-22T23:59:59". Nothing for text of another shape or an impossible date.
std::optional<std::string> archiveBound(std::string_view text, bool end);

}  // namespace kesta::data
