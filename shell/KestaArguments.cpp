/*
 * Sorts the command line into one of four outcomes and hands it back without printing or exiting,
 * so that the caller acts on it. Unreadable options are reported first, then help, then the
 * version, and the files are counted last; the first case that applies decides.
 */
#include "shell/KestaArguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace kesta::shell {

KestaArguments readKestaArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Design applications for the T20 data-collection terminal, try them on the terminal\n"
        "drawn on the screen, and download them over a serial port.\n"
        "\n"
        "The window shows the terminal. Click its keys, or type them on the keyboard while\n"
        "it has the focus; right-click it, or press its PWR key, for the menu of commands.\n"
        "\n"
        "COM1 to COM6 open /dev/ttyS0 to /dev/ttyS5, or the device named in the environment\n"
        "variables KESTA_COM1 to KESTA_COM6."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE.ATX"),
                                 QStringLiteral("The design to open, as Open does."),
                                 QStringLiteral("[FILE.ATX]"));

    KestaArguments result;
    // parse() only returns false on a bad option, where process() would print the error and end
    // the program. It skips the first argument as the program's name.
    if (!parser.parse(arguments)) {
        result.action = KestaArguments::UsageError;
        result.text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = KestaArguments::Help;
        // Qt names the program as it was started (a full path, say); the help names it as
        // a user types it.
        result.text = parser.helpText();
        const QString usage = QStringLiteral("Usage: ");
        // From "Usage: /opt/bin/kesta [options]" everything before " [options]" is replaced, which
        // leaves "Usage: kesta [options]". A text of another form, such as a translated one, stays
        // as Qt made it.
        const qsizetype end = result.text.indexOf(QStringLiteral(" [options]"));
        if (result.text.startsWith(usage) && end > 0)
            result.text.replace(0, end, usage + QCoreApplication::applicationName());
        return result;
    }
    if (parser.isSet(version)) {
        result.action = KestaArguments::Version;
        result.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                      QCoreApplication::applicationVersion();
        return result;
    }
    const QStringList files = parser.positionalArguments();
    // Help and version have returned by now, so --help with two files still shows the help.
    if (files.size() > 1) {
        result.action = KestaArguments::UsageError;
        result.text =
            QStringLiteral("One design at a time: %1 files were named.").arg(files.size());
        return result;
    }
    // Without a file the action stays Run and the name stays empty.
    if (!files.isEmpty()) result.file = files.front();
    return result;
}

}  // namespace kesta::shell
