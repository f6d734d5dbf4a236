/*
 * Doubles ampersands in a copy; a second pass would double them again.
 */
#include "ui/qt/LabelText.h"

namespace kesta::ui {

QString literalLabel(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&&"));
    return out;
}

}  // namespace kesta::ui
