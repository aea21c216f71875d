#include "gui/input_choice.h"

#include <QFileInfo>

namespace zelto::gui {

namespace {

// "*.zlt" becomes "*.[zZ][lL][tT]": the file system here tells letter cases apart.
QString AnyCasePattern(const QString& pattern) {
    if (pattern == QStringLiteral("*.*")) {
        return QStringLiteral("*");
    }
    QString result;
    for (QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper()) {
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

QString BrowseFilter(int mode) {
    return mode == kModeSplit ? QStringLiteral("All Files(*.*)|*.*|Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|")
                              : QStringLiteral("Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|All Files(*.*)|*.*|");
}

QStringList QtNameFilters(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;  // the closing "|"
        }
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns.append(AnyCasePattern(pattern.trimmed()));
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

int ModeForChosenFile(const QString& path) {
    QString name = QFileInfo(path).fileName();
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    return extension.compare(QStringLiteral("zlt"), Qt::CaseInsensitive) == 0 ? kModeRestore
                                                                              : kModeSplit;
}

std::optional<QString> FirstLocalFile(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return std::nullopt;
}

}  // namespace zelto::gui
