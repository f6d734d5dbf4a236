#pragma once
// The About box: the program's name and version, and OK.

#include <QDialog>

namespace kesta::shell {

inline constexpr const char* kProgramName = "T20 Application Generator";

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace kesta::shell
