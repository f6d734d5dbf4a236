/*
 * Turns a text of the core into the user's language line by line. coreText() splits the text,
 * shownLine() translates each line, and the lines are joined again. A line is first looked up
 * whole; failing that, it is matched against the patterns, whose captured parts go through
 * shownLine() themselves before they are put into the translated pattern. The tables hold English
 * source texts, which serve both as catalogue keys and as the shapes to match.
 */
#include "ui/qt/CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace kesta::ui {
namespace {

// The core's lines with names or numbers inside, "%1" and "%2" where they go, each written
// as the core composes it (template/TemplateCommands.cpp, link/DataReceive.cpp, the port
// lines of link/PortMessages.cpp, link/DownloadProtocol.cpp; the tests compose the port lines
// with the core and compare). A line the core words anew is shown as it is, untranslated.
constexpr const char* kPatterns[] = {
    QT_TRANSLATE_NOOP("Messages", "Cannot save %1:"),
    QT_TRANSLATE_NOOP("Messages", "Cannot open %1:"),
    QT_TRANSLATE_NOOP("Messages", "%1 already exists."),
    QT_TRANSLATE_NOOP("Messages", "Done : %1 records received."),
    QT_TRANSLATE_NOOP("Messages", "Port: %1"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 cannot be opened: %2; is the adapter plugged in? Its device "
                      "is chosen in the COM port settings."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 cannot be opened: %2; add your user to the group dialout, then log in "
                      "again."),
    QT_TRANSLATE_NOOP("Messages", "%1 cannot be opened: %2; close the other program that uses it."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 cannot be opened: %2; choose a serial device in the COM port settings."),
    QT_TRANSLATE_NOOP("Messages", "%1 cannot be opened: %2; check the device."),
    QT_TRANSLATE_NOOP("Messages", "%1 cannot be opened; check the device."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is in use by process %2; close that program, then try again."),
    QT_TRANSLATE_NOOP("Messages", "%1 went away (adapter unplugged?); plug it in and try again."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 went away (adapter unplugged?); plug it in and download again."),
    QT_TRANSLATE_NOOP("Messages", "%1 went away (adapter unplugged?); the records taken are kept."),
    QT_TRANSLATE_NOOP("Messages",
                      "No answer from %1 in 9 s; is the terminal on its download "
                      "screen and the cable plugged in?"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1: the terminal stopped answering or its answers came "
                      "damaged; check the cable and download again."),
    QT_TRANSLATE_NOOP("Messages",
                      "The terminal on %1 has no room left; clear its memory, then download "
                      "again."),
    QT_TRANSLATE_NOOP("Messages",
                      "No answer from the IR transceiver on %1; is it plugged in and switched "
                      "on?"),
    QT_TRANSLATE_NOOP("Messages", "%1 refused %2 bit/s 8N1; is it a serial port?"),
    QT_TRANSLATE_NOOP("Messages",
                      "No answer from %1; is the terminal on its upload screen and "
                      "the cable plugged in?"),
    QT_TRANSLATE_NOOP("Messages",
                      "%1: the terminal's answers were not understood; are both ends "
                      "at %2 bit/s?"),
    QT_TRANSLATE_NOOP("Messages", "%1: the port went away (adapter unplugged?)"),
    QT_TRANSLATE_NOOP("Messages", "%1 is being written by a receive that is running."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is left from a receive that did not end and may hold its records."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 is left from a receive that did not end and holds the %2 "
                      "records it answered."),
    QT_TRANSLATE_NOOP("Messages",
                      "1 record was set aside in %1: its \"ACK\" may not have reached the "
                      "terminal."),
    QT_TRANSLATE_NOOP("Messages",
                      "%1 records were set aside in %2: their \"ACK\" may not have reached the "
                      "terminal."),
    QT_TRANSLATE_NOOP("Messages", "The records received are kept in %1"),
    QT_TRANSLATE_NOOP("Messages", "The %1 records received are kept in %2"),
    QT_TRANSLATE_NOOP("Messages",
                      "Line %1 of the lookup file is longer than 253 characters; the "
                      "terminal cannot take it. Nothing was sent."),
};

// Fixed lines inside the core's composed messages, which the core writes in one literal
// with the line before or after them.
[[maybe_unused]] constexpr const char* kComposedLines[] = {
    QT_TRANSLATE_NOOP("Messages", "Do you want to replace it?"),
    QT_TRANSLATE_NOOP("Messages", "View the received data?"),
    QT_TRANSLATE_NOOP("Messages", "Send it anyway?"),
    QT_TRANSLATE_NOOP("Messages", "The port went away (adapter unplugged?)"),
    QT_TRANSLATE_NOOP("Messages", "The record that could not be written was not acknowledged."),
    QT_TRANSLATE_NOOP("Messages", "Wait until it ends, then receive again."),
    QT_TRANSLATE_NOOP("Messages", "Move or rename it, then receive again."),
    QT_TRANSLATE_NOOP("Messages",
                      "The terminal may send it again; if it does not, it belongs after the "
                      "other records."),
    QT_TRANSLATE_NOOP("Messages",
                      "The terminal may send them again; if it does not, they belong after the "
                      "other records."),
};

// Gives back the source text itself when the catalogue has no entry. shownLine() relies on this: a
// result equal to the source means "not translated".
QString translated(const char* source) {
    return QCoreApplication::translate(kCoreTextContext, source);
}

// `pattern`'s English as a regular expression that captures what stands for %1 and %2.
QRegularExpression shapeOf(const QString& english) {
    // Static, so the marker expression is built once and not for every pattern tried.
    static const QRegularExpression marker(QStringLiteral("%[12]"));
    QString shape;
    qsizetype from = 0;
    for (auto it = marker.globalMatch(english); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The fixed text is escaped because the patterns contain characters such as "(", "?" and
        // "." that mean something else in an expression. "Cannot save %1:" becomes the escaped
        // "Cannot save ", then (.+), then the escaped ":". As (.+) needs at least one character,
        // an empty name does not match.
        shape += QRegularExpression::escape(english.mid(from, m.capturedStart() - from)) +
                 QStringLiteral("(.+)");
        from = m.capturedEnd();
    }
    // The text after the last marker, or the whole pattern when it has no marker.
    shape += QRegularExpression::escape(english.mid(from));
    // Anchored at both ends, so a pattern has to account for the entire line and cannot match a
    // piece of a longer one. Groups are numbered by position, so a pattern's English must have %1
    // before %2; a translation may use them in either order.
    return QRegularExpression(QRegularExpression::anchoredPattern(shape));
}

// Calls itself for the captured parts. This ends because every pattern has fixed text around its
// markers, so a captured part is shorter than the line it came from.
QString shownLine(const QString& line) {
    if (line.isEmpty()) return line;
    const QByteArray source = line.toUtf8();
    // A line equal to a catalogue entry is done here, before any pattern is tried.
    if (const QString t = translated(source.constData()); t != line) return t;
    for (const char* pattern : kPatterns) {
        const QString english = QString::fromUtf8(pattern);
        const QString other = translated(pattern);
        // A pattern without a translation is passed over before its expression is built. Without a
        // catalogue no matching takes place and the line comes back unchanged.
        if (other == english) continue;
        // The first translated pattern that fits decides, so the order of kPatterns counts where
        // two of them could match one line.
        const QRegularExpressionMatch m = shapeOf(english).match(line);
        if (!m.hasMatch()) continue;
        // What fills a pattern may be a catalogued text itself (the system's reason).
        const QString first = shownLine(m.captured(1));
        // "/dev/ttyS0 refused 9600 bit/s 8N1; is it a serial port?" captures "/dev/ttyS0" and
        // "9600", so the last index is 2. Both go into one arg() call, which replaces them in a
        // single pass; with chained calls a "%2" inside a file name would be taken for a marker.
        return m.lastCapturedIndex() >= 2 ? other.arg(first, shownLine(m.captured(2)))
                                          : other.arg(first);
    }
    return line;
}

}  // namespace

QString coreText(std::string_view text) {
    // The length is passed because a string_view need not end in a zero byte.
    const QString whole = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    // Empty parts are kept, so blank lines and a final newline survive the join: "a", blank, "b"
    // stays three lines.
    QStringList lines = whole.split(QLatin1Char('\n'));
    for (QString& line : lines) line = shownLine(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kesta::ui
