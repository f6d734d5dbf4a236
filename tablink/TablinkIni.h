#pragma once
// "tablink.ini": the folder the file dialog opens in, written after every choice. Its whole
// content is that folder, without a final slash and without a line end. It lives in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config), since the program's own
// folder is not writable for users.

#include <cstddef>
#include <optional>
#include <string>

#include "template/Result.h"

namespace kesta::tablink {

class TablinkIni {
public:
    explicit TablinkIni(std::string path) : path_(std::move(path)) {}

    // tablink.ini in $XDG_CONFIG_HOME when that is an absolute path, else in ~/.config.
    static std::string defaultPath();

    const std::string& path() const { return path_; }

    // The most a tablink.ini may hold: a folder's path is far shorter, and a file put in its
    // place is not read whole into memory for it.
    static constexpr std::size_t kMaxSize = 64 * 1024;

    // The folder held, or nothing when the file is missing, unreadable, empty or larger than
    // kMaxSize (then `refused`, when given, says so, naming the file). A line end that an
    // editor added is not part of the folder.
    std::optional<std::string> read(std::string* refused = nullptr) const;

    // Replaces the content with `folder`, creating the configuration folder when needed.
    // The new content replaces the old in one step, so a failed write leaves the old one; a
    // tablink.ini that is a link to a file elsewhere stays a link.
    // A failure's reason names the file or folder and the system's words.
    Status write(const std::string& folder) const;

private:
    std::string path_;
};

// The folder the dialog starts in: the one held in `ini`, else the program's own.
std::string dialogStartFolder(const TablinkIni& ini, const std::string& programFolder,
                              std::string* refused = nullptr);

// The folder of a chosen file: its path up to, and without, the last slash ("/" for a file
// at the root, empty for a bare name).
std::string folderOf(const std::string& path);

// The folder that holds the running program, with its final slash.
std::string programFolder();

}  // namespace kesta::tablink
