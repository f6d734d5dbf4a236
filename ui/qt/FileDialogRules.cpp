#include "ui/qt/FileDialogRules.h"

#include "ui/qt/CoreText.h"

namespace kesta::ui {

QString qtNameFilter(const FileFilter& filter) {
    const QString description = coreText(filter.description);
    const QString pattern = QString::fromStdString(filter.pattern);
    if (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QStringList qtNameFilters(const FileRequest& request) {
    QStringList out;
    for (const auto& f : request.filters) out << qtNameFilter(f);
    return out;
}

}  // namespace kesta::ui
