#include "ui/qt/CoreText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace kesta::ui {
namespace {

// The core's lines with a name or a number inside, "%1" where it goes, each written as the
// core composes it (template/TemplateCommands.cpp, link/DataReceive.h).
constexpr const char* kPatterns[] = {
    QT_TRANSLATE_NOOP("Messages", "Cannot save %1:"),
    QT_TRANSLATE_NOOP("Messages", "Cannot open %1:"),
    QT_TRANSLATE_NOOP("Messages", "%1 already exists."),
    QT_TRANSLATE_NOOP("Messages", "Done : %1 records received."),
};

// Fixed lines inside the core's composed messages, which the core writes in one literal
// with the line before or after them.
[[maybe_unused]] constexpr const char* kComposedLines[] = {
    QT_TRANSLATE_NOOP("Messages", "Do you want to replace it?"),
    QT_TRANSLATE_NOOP("Messages", "View the received data?"),
    QT_TRANSLATE_NOOP("Messages", "Send it anyway?"),
};

QString translated(const char* source) {
    return QCoreApplication::translate(kCoreTextContext, source);
}

QString shownLine(const QString& line) {
    if (line.isEmpty()) return line;
    const QByteArray source = line.toUtf8();
    if (const QString t = translated(source.constData()); t != line) return t;
    for (const char* pattern : kPatterns) {
        const QString english = QString::fromUtf8(pattern);
        const QString other = translated(pattern);
        if (other == english) continue;
        const qsizetype at = english.indexOf(QLatin1String("%1"));
        const QRegularExpression shape(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(english.left(at)) + QStringLiteral("(.+)") +
            QRegularExpression::escape(english.mid(at + 2))));
        if (const QRegularExpressionMatch m = shape.match(line); m.hasMatch())
            return other.arg(m.captured(1));
    }
    return line;
}

}  // namespace

QString coreText(std::string_view text) {
    const QString whole = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    QStringList lines = whole.split(QLatin1Char('\n'));
    for (QString& line : lines) line = shownLine(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kesta::ui
