// The program's string table and icon, embedded from res/ and data/icons/.
#pragma once

#include <QIcon>
#include <QString>

namespace zelto::gui {

inline constexpr int kAppIconId = 128;
inline constexpr unsigned kAboutMenuStringId = 101;
inline constexpr unsigned kSheetCaptionStringId = 103;
inline constexpr unsigned kProgressCaptionStringId = 110;
inline constexpr unsigned kVersionStringId = 111;
// The label of the program's name in the about box and on the restore page.
inline constexpr int kProductLabelId = 1008;

// String `id` of res/strings.json in the current language; empty when there is none.
QString LoadResourceString(unsigned id);

// A Japanese text of the sources or of res/ in the current language (zelto::Tr for Qt).
QString Translated(const QString& japanese);

// The program's name and version as the about box and the restore page show them: in Japanese
// the designed name (the template's text) and string 111; in English what the program is, with
// the version zelto-cli --version prints.
QString ProductName(const QString& designed);
QString VersionText();

// Icon `id` with all its sizes; a null icon for an unknown id.
QIcon ResourceIcon(int id);

}  // namespace zelto::gui
