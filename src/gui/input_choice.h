// The rules for picking the input file: the browse dialog's filters and the extension that
// selects restore, and which of several dropped files is taken.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zelto::gui {

inline constexpr int kModeSplit = 0;
inline constexpr int kModeRestore = 1;

// The file dialog's filter for the current mode, as description|pattern pairs ending in "|":
// all files first for a split, restore lists first otherwise.
QString BrowseFilter(int mode);

// A filter of description|pattern pairs in Qt's "description (patterns)" form. "*.*" means
// every file, and other patterns ignore letter case, as on the desktop the filters come from.
QStringList QtNameFilters(const QString& filter);

// The mode a chosen file selects: restore when its extension (after the last dot of the
// file name) is "zlt" in any case, split otherwise.
int ModeForChosenFile(const QString& path);

// The folder the file browser opens in: the folder of the path in the input box when that
// folder exists, else `lastBrowsed` (the folder of the last file picked in this run) when it
// still exists, else empty (the browser's own default).
QString BrowseStartFolder(const QString& inputText, const QString& lastBrowsed);

// The folder a folder browser opens in: the one its box names, when it exists; else empty.
QString ExistingFolder(const QString& boxText);

// The first local file among dropped URLs; nullopt when none is local.
std::optional<QString> FirstLocalFile(const QList<QUrl>& urls);

}  // namespace zelto::gui
