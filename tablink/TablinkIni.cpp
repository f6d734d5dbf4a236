/*
 * Keeps one folder name between runs and works out the folders around it. The dialog's start
 * folder comes from read, with the program's folder as fallback; after a choice the caller passes
 * the result of folderOf to write. A file that cannot be read counts as nothing held, while a
 * failed write is returned as a Status.
 */
#include "tablink/TablinkIni.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "template/AtomicFile.h"
#include "template/InputFile.h"

namespace kesta::tablink {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "tablink.ini";

std::string homeFolder() {
    // An empty HOME counts as unset; the password database is asked next, and the current folder
    // is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}
}  // namespace

std::string TablinkIni::defaultPath() {
    // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/" + kFileName;
    return homeFolder() + "/.config/" + kFileName;
}

std::optional<std::string> TablinkIni::read() const {
    // A FIFO put in its place must not hang the program: only a regular file is read.
    Result<std::string> read = readInputFile(path_);
    if (!read) return std::nullopt;
    std::string content = std::move(*read);
    // The order matters: after CR LF the '\r' is last only once the '\n' is gone. At most one line
    // end is removed.
    if (!content.empty() && content.back() == '\n') content.pop_back();
    if (!content.empty() && content.back() == '\r') content.pop_back();
    if (content.empty()) return std::nullopt;
    return content;
}

Status TablinkIni::write(const std::string& folder) const {
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (ec) return Status::failure(target.parent_path().string() + ": " + ec.message());
    if (Status s = replaceFileAtomically(path_, folder.data(), folder.size()); !s)
        return Status::failure(path_ + ": " + s.reason());
    return {};
}

std::string dialogStartFolder(const TablinkIni& ini, const std::string& programFolder) {
    return ini.read().value_or(programFolder);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For "/a.txt" the substring would be empty, which read later treats as no folder.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec).string() + "/";
    std::string folder = self.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace kesta::tablink
