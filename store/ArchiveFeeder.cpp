#include "store/ArchiveFeeder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "data/ReceiveArchive.h"
#include "store/ContentHash.h"
#include "store/RecordQuery.h"
#include "store/RecordStore.h"
#include "store/StoreLocation.h"

namespace kesta::store {
namespace {

std::mutex& feedTurn() {
    static std::mutex m;
    return m;
}

// The facts archiveNoting() kept, by archive file ("FOLDER/NAME"), until a feed stores them.
// Its lock is held across a move and its note, and across a feed's listing of the folder.
struct NotedFacts {
    std::mutex lock;
    std::map<std::string, ReceiveFacts> byFile;
};

NotedFacts& noted() {
    static NotedFacts n;
    return n;
}

// Beside the default store: "$XDG_DATA_HOME/kesta/feed".
std::string listFolder() {
    return kestaDataFolder() + "/feed";
}

// The list of the files of one archive folder a store confirmed for one host: one
// "NAME SIZE" a line, in a file of listFolder() named by a hash of the three.
class FedList {
public:
    FedList(const std::string& folder, const std::string& shown, const std::string& host) {
        std::error_code ec;
        const std::string absolute = std::filesystem::absolute(folder, ec).lexically_normal();
        const std::string where = listFolder();
        path_ = where + "/" + contentHash(absolute + "\n" + shown + "\n" + host).substr(0, 24);
        std::filesystem::create_directories(where, ec);
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) known_.insert(line);
    }
    bool holds(const std::string& name, std::uint64_t size) const {
        return known_.count(key(name, size)) != 0;
    }
    // Best effort: a list that cannot be written only costs a check against the store.
    void add(const std::string& name, std::uint64_t size) {
        const std::string line = key(name, size) + "\n";
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
        known_.insert(key(name, size));
    }

private:
    static std::string key(const std::string& name, std::uint64_t size) {
        return name + " " + std::to_string(size);
    }
    std::string path_;
    std::set<std::string> known_;
};

struct ArchiveFile {
    std::string name;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// The archive's files, oldest first. An empty file is a name being taken by a receive
// that has not put its records in yet (a receive that archives holds at least one line).
std::vector<ArchiveFile> archiveFiles(const std::string& folder) {
    std::vector<ArchiveFile> files;
    std::vector<std::string> names = data::archiveEntries(folder);
    std::reverse(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) != 0 || st.st_size == 0) continue;
        files.push_back({name, static_cast<std::uint64_t>(st.st_size), st.st_mtime});
    }
    return files;
}

Result<std::string> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::failure(path + ": " + std::strerror(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Status::failure(path + ": " + std::strerror(EIO));
    return bytes;
}

bool digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The port and end time an archive name holds ("2026-12-22_143005_COM1_2.TXT": COM1,
// 2026-12-22T14:30:05). A name of another shape gives its stem and the file's time.
void factsFromName(const ArchiveFile& file, ReceiveEntry& e) {
    std::string_view stem(file.name);
    stem.remove_suffix(4);  // ".TXT"
    if (stem.size() > 18 && stem[4] == '-' && stem[7] == '-' && stem[10] == '_' &&
        stem[17] == '_' && digits(stem.substr(0, 4)) && digits(stem.substr(11, 6))) {
        const auto n = [&](std::size_t at, std::size_t len) {
            return std::stoi(std::string(stem.substr(at, len)));
        };
        e.ended = isoTime(n(0, 4), n(5, 2), n(8, 2), n(11, 2), n(13, 2), n(15, 2));
        std::string_view port = stem.substr(18);
        // "_2", "_3", ... tell apart two receives of one second on one port.
        if (const auto last = port.rfind('_');
            last != std::string_view::npos && last > 0 && digits(port.substr(last + 1)))
            port = port.substr(0, last);
        e.port = std::string(port);
        return;
    }
    std::tm t{};
    localtime_r(&file.modified, &t);
    e.ended = isoTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    e.port = std::string(stem);
}

}  // namespace

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
    return name;
}

std::string FeedReport::waitingMessage() const {
    if (waiting == 0) return {};
    return std::to_string(waiting) +
           (waiting == 1 ? " receive waits for " : " receives wait for ") + problem;
}

int unconfirmedFiles(const StoreLocation& where, const std::string& folder,
                     const std::string& host) {
    if (where.kind == StoreKind::None) return 0;
    const FedList list(folder, where.shown, host.empty() ? hostName() : host);
    int count = 0;
    for (const ArchiveFile& f : archiveFiles(folder))
        if (!list.holds(f.name, f.size)) ++count;
    return count;
}

FeedReport feedArchive(const StoreLocation& where, const FeedSource& source) {
    FeedReport report;
    report.shown = where.shown;
    if (where.kind == StoreKind::None) return report;
    const std::lock_guard turn(feedTurn());
    const std::string host = source.host.empty() ? hostName() : source.host;
    FedList list(source.folder, where.shown, host);
    std::vector<ArchiveFile> unlisted;
    for (const ArchiveFile& f : archiveFiles(source.folder))
        if (!list.holds(f.name, f.size)) unlisted.push_back(f);

    auto opened = openStore(where);
    if (!opened) {
        report.waiting = static_cast<int>(unlisted.size());
        report.problem = opened.reason();
        return report;
    }
    RecordStore& store = **opened;
    // The list is only a note: a file it holds whose name the store lacks (a store made anew,
    // or another one under the same name) goes in again.
    const auto known = store.archiveFilesOf(host);
    if (!known) {
        report.waiting = static_cast<int>(unlisted.size());
        report.problem = known.reason();
        return report;
    }
    std::vector<ArchiveFile> pending;
    std::map<std::string, ReceiveFacts> facts;  // of the pending files archiveNoting() moved
    {
        NotedFacts& n = noted();
        const std::lock_guard listing(n.lock);
        for (const ArchiveFile& f : archiveFiles(source.folder)) {
            if (list.holds(f.name, f.size) && known->count(f.name)) continue;
            pending.push_back(f);
            const auto it = n.byFile.find(source.folder + "/" + f.name);
            if (it != n.byFile.end()) facts[f.name] = it->second;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const ArchiveFile& f = pending[i];
        const auto bytes = readAll(source.folder + "/" + f.name);
        Status failed;
        if (bytes) {
            ReceiveEntry e;
            e.host = host;
            e.archiveFile = f.name;
            e.contentHash = contentHash(*bytes);
            factsFromName(f, e);
            if (f.name == source.justArchived) {
                e.device = source.device;
                e.designFile = source.designFile;
                e.started = source.started;
                e.delimiters = source.delimiters;
            }
            if (const auto it = facts.find(f.name); it != facts.end()) {
                e.device = it->second.device;
                e.started = it->second.started;
            }
            const data::DataFile records = data::DataFile::fromBytes(*bytes, e.delimiters);
            const auto added = store.addReceive(e, records);
            if (added) {
                if (*added == AddOutcome::Added) {
                    ++report.added;
                    report.records += static_cast<std::int64_t>(records.recordCount());
                }
                list.add(f.name, f.size);
                if (facts.count(f.name)) {
                    const std::lock_guard stored(noted().lock);
                    noted().byFile.erase(source.folder + "/" + f.name);
                }
                continue;
            }
            failed = added.status();
        } else {
            failed = bytes.status();
        }
        report.waiting = static_cast<int>(pending.size() - i);
        report.problem = failed.reason();
        break;
    }
    return report;
}

std::string archiveNoting(const std::string& folder, const std::function<std::string()>& archive,
                          const ReceiveFacts& facts) {
    NotedFacts& n = noted();
    const std::lock_guard moving(n.lock);
    std::string name = archive();
    if (!name.empty()) n.byFile[folder + "/" + name] = facts;
    return name;
}

Result<int> filesNotInStore(RecordStore& store, const std::string& folder,
                            const std::string& host) {
    const std::string h = host.empty() ? hostName() : host;
    FedList list(folder, store.shown(), h);
    const auto known = store.archiveFilesOf(h);
    if (!known) return known.status();
    int count = 0;
    for (const ArchiveFile& f : archiveFiles(folder)) {
        if (list.holds(f.name, f.size) && known->count(f.name)) continue;
        const auto bytes = readAll(folder + "/" + f.name);
        if (!bytes) {
            ++count;
            continue;
        }
        const auto in = store.hasReceive(h, f.name, contentHash(*bytes));
        if (!in) return in.status();
        if (*in)
            list.add(f.name, f.size);
        else
            ++count;
    }
    return count;
}

}  // namespace kesta::store
