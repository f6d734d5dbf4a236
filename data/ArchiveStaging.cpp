#include "data/ArchiveStaging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "data/ReceiveArchive.h"
#include "link/DataReceive.h"
#include "link/ReceiveJournal.h"
#include "template/AtomicFile.h"

namespace kesta::data {
namespace {

constexpr std::string_view kPrefix = "receiving_";
constexpr std::string_view kSuffix = ".TXT.part";
constexpr std::string_view kDev = "/dev/";
constexpr std::size_t kLongestDevicePart = 180;  // leaves room for the suffixes in NAME_MAX

bool keptAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == ':';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string absolute(std::string_view device) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(std::string(device), ec);
    return ec ? std::string(device) : p.lexically_normal().string();
}

std::uint32_t recordsIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return link::countRecordLines(bytes);
}

// "2026-12-22_143005_COM1.TXT", then "..._2.TXT" and on, with `extra` after it.
std::string numbered(const std::string& name, int number, std::string_view extra = {}) {
    std::string n = name;
    if (number > 1) n.insert(n.size() - 4, "_" + std::to_string(number));
    return n + std::string(extra);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves `from` into `folder` under the first free archive name (numbered as the archive
// numbers its copies), with `extra` after ".TXT"; `avoid` is a further suffix whose name must
// be free too (so that a copy and its set-aside tail share one name).
Result<std::string> moveIn(const std::string& folder, const std::string& from,
                           const std::string& name, std::string_view extra,
                           std::string_view avoid) {
    for (int number = 1; number < 1000; ++number) {
        const std::string to = folder + "/" + numbered(name, number, extra);
        if (!avoid.empty() && exists(folder + "/" + numbered(name, number, avoid))) continue;
        Status moved = moveNoReplace(from, to);
        if (moved) {
            // An archive copy is the user's only, whatever made the staging file.
            ::chmod(to.c_str(), 0600);
            return to;
        }
        if (exists(to)) continue;
        return Status::failure(from + ": " + moved.reason());
    }
    return Status::failure(folder + ": too many archive copies named " + name);
}

}  // namespace

std::string stagingFileName(std::string_view device) {
    const std::string path = absolute(device);
    std::string_view rest = path;
    if (rest.starts_with(kDev)) rest.remove_prefix(kDev.size());
    std::string part;
    for (char c : rest) {
        if (keptAsIs(c)) {
            part += c;
        } else if (c == '/') {
            part += '+';
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            part += hex;
        }
    }
    if (part.size() > kLongestDevicePart) {
        std::uint32_t hash = 2166136261u;
        for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
        char tag[10];
        std::snprintf(tag, sizeof tag, "~%08x", hash);
        part = part.substr(0, kLongestDevicePart - 9) + tag;
    }
    return std::string(kPrefix) + part + std::string(kSuffix);
}

std::string stagingDevice(std::string_view fileName) {
    if (!fileName.starts_with(kPrefix) || !fileName.ends_with(kSuffix)) return {};
    fileName.remove_prefix(kPrefix.size());
    fileName.remove_suffix(kSuffix.size());
    std::string path;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (c == '+') {
            path += '/';
        } else if (c == '%' && i + 2 < fileName.size() && hexValue(fileName[i + 1]) >= 0 &&
                   hexValue(fileName[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(fileName[i + 1]) * 16 + hexValue(fileName[i + 2]));
            i += 2;
        } else if (keptAsIs(c)) {
            path += c;
        } else {
            return {};  // "~": a cut name
        }
    }
    if (path.empty()) return {};
    return path.front() == '/' ? path : std::string(kDev) + path;
}

StagedMove archiveStaged(const std::string& folder, const std::string& staged,
                         const std::string& unconfirmed, const std::tm& ended,
                         std::string_view port) {
    StagedMove move;
    move.device = stagingDevice(std::filesystem::path(staged).filename().string());
    const std::string name = archiveFileName(ended, port);
    if (exists(staged)) {
        move.records = recordsIn(staged);
        Result<std::string> to = moveIn(folder, staged, name, "", ".unconfirmed");
        if (!to) {
            move.problem = to.reason();
            return move;
        }
        move.archived = *to;
    }
    if (exists(unconfirmed)) {
        move.unconfirmed = recordsIn(unconfirmed);
        Result<std::string> to =
            !move.archived.empty()
                ? moveIn(folder, unconfirmed,
                         std::filesystem::path(move.archived).filename().string(), ".unconfirmed",
                         "")
                : moveIn(folder, unconfirmed, name, ".unconfirmed", "");
        if (to)
            move.unconfirmedFile = *to;
        else
            move.problem = to.reason();
    }
    return move;
}

StagingClaim& StagingClaim::operator=(StagingClaim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

StagingClaim::~StagingClaim() {
    release();
}

// The name goes before the lock: whoever opens it from now on makes a new file.
void StagingClaim::release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

Result<StagingClaim> StagingClaim::take(const std::string& folder, const std::string& stagingName,
                                        bool* heldElsewhere) {
    const std::string path = folder + "/." + stagingName + ".lock";
    if (heldElsewhere) *heldElsewhere = false;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return Status::failure(path + ": " + std::strerror(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                if (heldElsewhere) *heldElsewhere = true;
                return Status::failure("another kesta-cli collect takes this port's records into " +
                                       folder);
            }
            return Status::failure(path + ": " + std::strerror(error));
        }
        // Locked, but perhaps a file the run that held it removed as this one opened it:
        // the hold is on the file the name stands for now, or it is taken again.
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return StagingClaim(fd, path);
        ::close(fd);
    }
}

std::vector<StagedMove> recoverStaging(const std::string& folder, const PortNameFor& portNameFor,
                                       const std::vector<std::string>& held) {
    // The staging names that anything was left under.
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kPrefix)) continue;
        const std::size_t end = name.find(kSuffix);
        if (end != std::string::npos) names.insert(name.substr(0, end + kSuffix.size()));
    }
    std::vector<StagedMove> moves;
    for (const std::string& name : names) {
        const std::string staged = folder + "/" + name;
        const std::string partial = link::partialPathFor(staged);
        const std::string unconfirmed = link::unconfirmedPathFor(staged);
        const std::string device = stagingDevice(name);
        const std::string port = portNameFor && !device.empty() ? portNameFor(device) : device;
        StagedMove move;
        move.device = device;
        // A port another run serves: that run archives what it finished itself.
        StagingClaim claim;
        if (std::find(held.begin(), held.end(), name) == held.end()) {
            bool elsewhere = false;
            Result<StagingClaim> taken = StagingClaim::take(folder, name, &elsewhere);
            if (elsewhere) continue;
            // A lock that cannot be made (a folder that cannot be written) stops nothing: the
            // recovery says itself what it cannot do.
            if (taken) claim = std::move(*taken);
        }
        // The time the receive last wrote, before recovery cuts a tail off.
        struct stat before {};
        const bool hadPartial = ::stat(partial.c_str(), &before) == 0;
        Result<link::LeftRecords> left =
            link::recoverLeftRecords(partial, link::journalPathFor(staged), unconfirmed);
        if (!left) {
            move.problem = left.reason();
            moves.push_back(move);
            continue;
        }
        if (left->busy) continue;  // a receive that is running: its own run archives it
        // Oldest first: a staging file a receive finished, then the .partial file of a later
        // one that did not; each keeps the time it was last written.
        for (const std::string& file : {staged, partial}) {
            struct stat st {};
            if (::stat(file.c_str(), &st) != 0) continue;
            std::tm ended{};
            localtime_r(file == partial && hadPartial ? &before.st_mtime : &st.st_mtime, &ended);
            StagedMove one = archiveStaged(folder, file, file == partial ? unconfirmed : "", ended,
                                           port.empty() ? "port" : port);
            one.device = device;
            moves.push_back(one);
        }
        if (exists(unconfirmed)) {
            std::time_t now = std::time(nullptr);
            std::tm ended{};
            localtime_r(&now, &ended);
            StagedMove one =
                archiveStaged(folder, "", unconfirmed, ended, port.empty() ? "port" : port);
            one.device = device;
            moves.push_back(one);
        }
    }
    return moves;
}

}  // namespace kesta::data
