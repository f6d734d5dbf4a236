#pragma once
// kesta's command line: `kesta [OPTIONS] [FILE.ATX]`. Read with QCommandLineParser, so
// --help, -h, --version and "--" behave as in every Qt program; Qt's own options (-platform,
// -style, ...) are taken by QApplication before this sees the rest.

#include <QString>
#include <QStringList>

namespace kesta::shell {

struct KestaArguments {
    enum Action { Run, Help, Version, UsageError };
    Action action = Run;
    QString file;  // Run: the design to open, empty for a new one
    QString text;  // Help: the help text; Version: the version line; UsageError: the error
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first.
KestaArguments readKestaArguments(const QStringList& arguments);

}  // namespace kesta::shell
