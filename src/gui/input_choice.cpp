#include "gui/input_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "gui/resources.h"
#include "platform/blanks.h"
#include "set/piece_naming.h"

namespace zelto::gui {

namespace {

// "*.zlt" becomes "*.[zZ][lL][tT]": the file system here tells letter cases apart.
QString AnyCasePattern(const QString& pattern) {
    // As a glob "*.*" demands a dot and would hide a file named "README".
    if (pattern == QStringLiteral("*.*")) {
        return QStringLiteral("*");
    }
    QString result;
    for (QChar c : pattern) {
        // Characters without two cases, such as digits, dots and kana, are copied as they are.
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
    // The whole string is translated at once, so a translation must keep the "|" separators and
    // the order of the pairs.
    return Translated(mode == kModeSplit
                          ? QStringLiteral("All Files(*.*)|*.*|Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|")
                          : QStringLiteral("Zelto復元ﾌｧｲﾙ(*.zlt)|*.zlt|All Files(*.*)|*.*|"));
}

QStringList QtNameFilters(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts go in twos and a last one without a partner is left out: "A|*.*|B|*.zlt|" splits into
    // five, giving filters at 0 and 2.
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

bool IsSetFile(const QString& path) {
    const QFileInfo file(path);
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    for (const char* ofASet : {"zlt", "par2"}) {
        if (extension.compare(QLatin1String(ofASet), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    // A name alone says too little (a photo.1 may be the only file of its name); the second
    // piece beside it says it is a set.
    const std::string bareName = QFile::encodeName(name).toStdString();
    for (const PieceNaming& naming : PieceNaming::ForFirstPiece(bareName)) {
        const QString second =
            file.dir().filePath(QFile::decodeName(QByteArray::fromStdString(naming.NameAt(1))));
        if (QFileInfo(second).isFile()) {
            return true;
        }
    }
    return false;
}

int ModeForChosenFile(const QString& path) {
    return IsSetFile(path) ? kModeRestore : kModeSplit;
}

std::optional<QString> FirstLocalFile(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return std::nullopt;
}

namespace {

// Blanks around the text do not count, as for the job that reads the box.
QString Trimmed(const QString& text) {
    const std::string utf8 = text.toStdString();
    return QString::fromStdString(std::string(TrimBlanks(utf8)));
}

bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString BrowseStartFolder(const QString& inputText, const QString& lastBrowsed) {
    if (const QString path = Trimmed(inputText); !path.isEmpty()) {
        // "/w/REPORT.DOC" and "/w/" give "/w"; a bare name gives the current folder.
        if (QString folder = QFileInfo(path).absolutePath(); IsFolder(folder)) {
            return folder;
        }
    }
    return IsFolder(lastBrowsed) ? lastBrowsed : QString();
}

// The text must name the folder itself; the path of a file inside it gives empty.
QString ExistingFolder(const QString& boxText) {
    const QString folder = Trimmed(boxText);
    return IsFolder(folder) ? folder : QString();
}

}  // namespace zelto::gui
