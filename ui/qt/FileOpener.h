#pragma once
// Opens a received data file in the desktop's text viewer. Behind an interface so that
// tests can see what would be opened without starting anything.

#include <string>

namespace kesta::ui {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    // True when the desktop accepted the request.
    virtual bool openFile(const std::string& path) = 0;
};

// QDesktopServices: the desktop's handler for the file's type (xdg-open on most
// desktops), given the file as a URL, never through a shell.
class DesktopFileOpener : public FileOpener {
public:
    bool openFile(const std::string& path) override;
};

}  // namespace kesta::ui
