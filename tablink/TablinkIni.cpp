/*
 * Remembers one folder between runs in a small file and works out the folders around it.
 * dialogStartFolder takes what read returns and falls back to the program's folder when there is
 * nothing usable. After a choice, the caller passes the result of folderOf to write. An empty
 * folder written this way reads back as nothing, so the fallback applies again.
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
    // An unset or empty HOME falls back to the user database, then to the current folder.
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

std::optional<std::string> TablinkIni::read(std::string* refused) const {
    // A FIFO put in its place must not hang the program: only a regular file is read.
    InputFile file;
    if (!file.open(path_).ok()) return std::nullopt;
    // One byte more than allowed tells a file that is too large, whatever its size says.
    std::string content(kMaxSize + 1, '\0');
    const long n = readFully(file.fd(), content.data(), content.size());
    if (n < 0) return std::nullopt;
    // A full buffer of 65537 bytes means too large; exactly 65536 is still accepted. This is the
    // only case that sets refused; other failures return nothing silently.
    if (static_cast<std::size_t>(n) > kMaxSize) {
        if (refused)
            *refused = path_ +
                       " is larger than 64 KiB, so it holds no folder and is not read; "
                       "the file dialog opens in the program's folder";
        return std::nullopt;
    }
    content.resize(static_cast<std::size_t>(n));
    // The newline is removed before the carriage return, so a final "\r\n" goes completely. Only
    // one line end is taken off.
    if (!content.empty() && content.back() == '\n') content.pop_back();
    if (!content.empty() && content.back() == '\r') content.pop_back();
    if (content.empty()) return std::nullopt;
    return content;
}

Status TablinkIni::write(const std::string& folder) const {
    std::error_code ec;
    const fs::path target(path_);
    // A bare file name has no parent folder to create, and ec then stays clear for the test below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return Status::failure(target.parent_path().string() + ": " + ec.message());
    if (Status s = replaceFileAtomically(path_, folder.data(), folder.size()); !s)
        return Status::failure(path_ + ": " + s.reason());
    return {};
}

std::string dialogStartFolder(const TablinkIni& ini, const std::string& programFolder,
                              std::string* refused) {
    return ini.read(refused).value_or(programFolder);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For "/a.txt" the general case would give an empty text instead of the root.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the running program, the current folder stands in for its folder.
    if (ec) return fs::current_path(ec).string() + "/";
    std::string folder = self.parent_path().string();
    // A program directly in the root already has "/" as its folder, so no second slash is added.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace kesta::tablink
