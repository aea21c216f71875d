/*
 * Serves the program's texts and icon from Qt resources and settles which language a text appears
 * in. A string is found by id, then passes through Translated, which keeps the Japanese when there
 * is no English for it. VersionText uses that lookup only in Japanese.
 */
#include "gui/resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "text/catalogue.h"
#include "text/language.h"

namespace zelto::gui {

QString LoadResourceString(unsigned id) {
    // Read once: the table is small and never changes while the program runs.
    static const QJsonObject table = [] {
        QFile file(QStringLiteral(":/res/strings.json"));
        // A failed open is kept too: the table stays empty for the whole run and every id gives an
        // empty string.
        if (!file.open(QIODevice::ReadOnly)) {
            return QJsonObject();
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    // Keys are decimal text, so id 111 looks up "111".
    return Translated(table.value(QString::number(id)).toString());
}

QString Translated(const QString& japanese) {
    if (CurrentLanguage() == Language::Japanese || japanese.isEmpty()) {
        return japanese;
    }
    const char* english = EnglishText(japanese.toStdString());
    return english ? QString::fromUtf8(english) : japanese;
}

QString ProductName(const QString& designed) {
    return CurrentLanguage() == Language::Japanese ? designed : QStringLiteral("Zelto for Linux");
}

QString VersionText() {
    return CurrentLanguage() == Language::Japanese ? LoadResourceString(kVersionStringId)
                                                   : QStringLiteral(ZELTO_VERSION);
}

QIcon ResourceIcon(int id) {
    if (id != kAppIconId) {
        return {};
    }
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/zelto-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/zelto-32.png"), QSize(32, 32));
    return icon;
}

}  // namespace zelto::gui
