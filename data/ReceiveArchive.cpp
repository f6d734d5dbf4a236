/*
 * Keeps a copy of received records under a name built from the end time and the port, and reads
 * such names back. keepFileInArchive loads a file's bytes and hands them to keepInArchive, which
 * makes the folder, claims a free name and writes the records. parseArchiveFileName and
 * archiveBound both give times in one fixed-width form, so a bound can be compared with a copy's
 * time as plain text.
 */
#include "data/ReceiveArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "template/AtomicFile.h"

namespace kesta::data {
namespace {

constexpr std::string_view kSuffix = ".TXT";

bool isPlainChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

}  // namespace

Status makePrivateFolders(const std::string& folder) {
    // A link to the folder is followed as any output's link is: never a stranger's in a
    // sticky folder that others can write (it could send the records anywhere).
    if (Result<std::string> to = resolveWriteTarget(folder); !to)
        return Status::failure(folder + ": " + to.reason());
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash and the slash just handled. For "/a/b"
        // the passes make "/a" and then, once no slash is left, "/a/b".
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST is no failure here: parents are often there already, and another process may make
        // a folder between the check and this call.
        if (::mkdir(partial.c_str(), 0700) == 0)
            syncFolderOf(partial);
        else if (errno != EEXIST)
            return Status::failure(partial + ": " + std::strerror(errno));
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so only this last check
    // shows that the path really is a folder.
    if (!std::filesystem::is_directory(folder, ec))
        return Status::failure(folder + ": " + std::strerror(ENOTDIR));
    return {};
}

namespace {

// The name must end in the suffix, whose length is cut off unchecked. Number 1 leaves the name as
// it is; number 2 turns "X_COM1.TXT" into "X_COM1_2.TXT".
std::string withNumber(const std::string& name, int number) {
    if (number == 1) return name;
    return name.substr(0, name.size() - kSuffix.size()) + "_" + std::to_string(number) +
           std::string(kSuffix);
}

}  // namespace

std::string defaultArchiveFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        // Without a usable HOME the archive lands below the current working directory.
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/kesta/received";
}

// Stores the parts as std::tm counts them, years from 1900 and months from 0, so December 2026
// becomes 126 and 11. Nothing is range-checked or normalised, and the remaining members stay zero.
std::tm archiveTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

std::string archiveFileName(const std::tm& ended, std::string_view port) {
    const auto slash = port.rfind('/');
    if (slash != std::string_view::npos) port.remove_prefix(slash + 1);
    std::string label;
    for (char c : port) label.push_back(isPlainChar(c) ? c : '_');
    // A port such as "/dev/" leaves nothing after its last slash, and one of dots alone says
    // nothing either; both become "port", so the name always has a port part.
    if (label.empty() || label.find_first_not_of('.') == std::string::npos) label = "port";
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d_", ended.tm_year + 1900,
                  ended.tm_mon + 1, ended.tm_mday, ended.tm_hour, ended.tm_min, ended.tm_sec);
    return stamp + label + std::string(kSuffix);
}

Result<std::string> keepInArchive(const std::string& folder, std::span<const std::uint8_t> records,
                                  const std::tm& ended, std::string_view port) {
    if (Status made = makePrivateFolders(folder); !made) return made;
    const std::string name = archiveFileName(ended, port);
    // The name is taken with O_EXCL, so that two receives never write the same copy; the
    // atomic writer then puts the records in its place.
    for (int number = 1; number < 1000; ++number) {
        const std::string path = folder + "/" + withNumber(name, number);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // The name is taken by an earlier copy, so the next number is tried; any other error
            // ends the search, as another number would not cure it.
            if (errno == EEXIST) continue;
            return Status::failure(path + ": " + std::strerror(errno));
        }
        ::close(fd);
        Status written = replaceFileAtomically(path, records.data(), records.size());
        // The empty file that claimed the name is removed again, or a failed write would leave it
        // listed as a copy.
        if (!written) {
            ::unlink(path.c_str());
            return Status::failure(path + ": " + written.reason());
        }
        return path;
    }
    return Status::failure(folder + ": too many archive copies named " + name);
}

Result<std::string> keepFileInArchive(const std::string& folder, const std::string& recordsPath,
                                      const std::tm& ended, std::string_view port,
                                      std::uint64_t from) {
    std::ifstream in(recordsPath, std::ios::binary);
    if (!in) return Status::failure(recordsPath + ": " + std::strerror(errno));
    in.seekg(static_cast<std::streamoff>(from));
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (in.bad()) return Status::failure(recordsPath + ": " + std::strerror(EIO));
    return keepInArchive(folder, bytes, ended, port);
}

std::vector<std::string> archiveEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder sets ec, so the loop is not entered and the list stays empty.
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix) && it->is_regular_file(ec))
            names.push_back(name);
    }
    // Sorting through reverse iterators puts the greatest name first. The date and time lead the
    // name at fixed width, so text order is time order.
    std::sort(names.rbegin(), names.rend());
    return names;
}

namespace {

bool digitsAt(std::string_view s, std::size_t at, std::size_t count) {
    if (at + count > s.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Call only after digitsAt has accepted the same range: neither the bounds nor the characters are
// tested here.
int numberAt(std::string_view s, std::size_t at, std::size_t count) {
    int n = 0;
    for (std::size_t i = at; i < at + count; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

bool possibleDate(int year, int month, int day) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index into kDays. February passes with 29 here
    // and is settled below: 29 February is accepted in 2000 and 2024 but not in 1900 or 2023.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month != 2 || day <= 28 || leap;
}

}  // namespace

std::optional<ArchiveName> parseArchiveFileName(std::string_view name) {
    // YYYY-MM-DD_HHMMSS_PORT[_N].TXT
    if (name.size() <= 18 + kSuffix.size() || !name.ends_with(kSuffix)) return {};
    // The size test above guarantees more than 22 characters, so these fixed positions all exist;
    // the port begins at 18.
    if (!digitsAt(name, 0, 4) || name[4] != '-' || !digitsAt(name, 5, 2) || name[7] != '-' ||
        !digitsAt(name, 8, 2) || name[10] != '_' || !digitsAt(name, 11, 6) || name[17] != '_')
        return {};
    // Second 60 is let through because a clock can show a leap second.
    if (!possibleDate(numberAt(name, 0, 4), numberAt(name, 5, 2), numberAt(name, 8, 2)) ||
        numberAt(name, 11, 2) > 23 || numberAt(name, 13, 2) > 59 || numberAt(name, 15, 2) > 60)
        return {};
    std::string_view port = name.substr(18, name.size() - 18 - kSuffix.size());
    const auto underscore = port.rfind('_');
    // Only a trailing number that does not begin with 0 is dropped: "COM1_2" gives "COM1", while
    // "COM1_0" stays whole because copies are numbered from 2.
    if (underscore != std::string_view::npos && underscore + 1 < port.size() &&
        digitsAt(port, underscore + 1, port.size() - underscore - 1) && port[underscore + 1] != '0')
        port = port.substr(0, underscore);
    if (port.empty()) return {};
    ArchiveName parsed;
    parsed.receivedAt = std::string(name.substr(0, 10)) + "T" + std::string(name.substr(11, 2)) +
                        ":" + std::string(name.substr(13, 2)) + ":" +
                        std::string(name.substr(15, 2));
    parsed.port = std::string(port);
    return parsed;
}

std::optional<std::string> archiveBound(std::string_view text, bool end) {
    if (!digitsAt(text, 0, 4) || text.size() < 10 || text[4] != '-' || !digitsAt(text, 5, 2) ||
        text[7] != '-' || !digitsAt(text, 8, 2))
        return {};
    if (!possibleDate(numberAt(text, 0, 4), numberAt(text, 5, 2), numberAt(text, 8, 2))) return {};
    std::string bound(text.substr(0, 10));
    if (text.size() == 10) return bound + (end ? "T23:59:59" : "T00:00:00");
    // The order of the tests matters: digitsAt fails on text that is too short, and the length of
    // 16 is confirmed before position 13 is read.
    if ((text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2) || text.size() < 16 ||
        text[13] != ':' || !digitsAt(text, 14, 2))
        return {};
    if (numberAt(text, 11, 2) > 23 || numberAt(text, 14, 2) > 59) return {};
    bound += "T" + std::string(text.substr(11, 5));
    // Without seconds the bound covers its whole minute: "2026-12-22 14:30" becomes
    // "2026-12-22T14:30:59" as an end and "2026-12-22T14:30:00" as a start.
    if (text.size() == 16) return bound + (end ? ":59" : ":00");
    if (text.size() != 19 || text[16] != ':' || !digitsAt(text, 17, 2) ||
        numberAt(text, 17, 2) > 60)
        return {};
    return bound + std::string(text.substr(16, 3));
}

}  // namespace kesta::data
