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
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) == 0)
            syncFolderOf(partial);
        else if (errno != EEXIST)
            return Status::failure(partial + ": " + std::strerror(errno));
    }
    if (!std::filesystem::is_directory(folder, ec))
        return Status::failure(folder + ": " + std::strerror(ENOTDIR));
    return {};
}

namespace {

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
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/kesta/received";
}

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
            if (errno == EEXIST) continue;
            return Status::failure(path + ": " + std::strerror(errno));
        }
        ::close(fd);
        Status written = replaceFileAtomically(path, records.data(), records.size());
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
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix) && it->is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.rbegin(), names.rend());
    return names;
}

}  // namespace kesta::data
