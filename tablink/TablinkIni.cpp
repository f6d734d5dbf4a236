#include "tablink/TablinkIni.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kesta::tablink {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "tablink.ini";

std::string homeFolder() {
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
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!content.empty() && content.back() == '\n') content.pop_back();
    if (!content.empty() && content.back() == '\r') content.pop_back();
    if (content.empty()) return std::nullopt;
    return content;
}

Status TablinkIni::write(const std::string& folder) const {
    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return Status::failure(target.parent_path().string() + ": " + ec.message());
    const std::string temporary = path_ + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << folder;
        out.flush();
        if (!out) {
            Status failed = Status::failure(temporary + ": " + std::strerror(errno));
            fs::remove(temporary, ec);
            return failed;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        Status failed = Status::failure(path_ + ": " + ec.message());
        fs::remove(temporary, ec);
        return failed;
    }
    return {};
}

std::string dialogStartFolder(const TablinkIni& ini, const std::string& programFolder) {
    return ini.read().value_or(programFolder);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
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
