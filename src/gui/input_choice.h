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

// Whether a chosen file is one a restore starts from rather than a file to split: a restore
// list or recovery file (the extension after the last dot of the file name is "zlt" or "par2",
// in any case), or the first piece of a set whose second piece is beside it (NAME.0 with
// NAME.1, NAME.001 with NAME.002, xaa with xab).
bool IsSetFile(const QString& path);

// The mode a chosen file selects (typed on the command line, browsed or dropped): restore for
// a file of a set, split otherwise.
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
