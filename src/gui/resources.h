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

// String `id` of res/strings.json in the current language; empty when there is none.
QString LoadResourceString(unsigned id);

// A Japanese text of the sources or of res/ in the current language (zelto::Tr for Qt).
QString Translated(const QString& japanese);

// Icon `id` with all its sizes; a null icon for an unknown id.
QIcon ResourceIcon(int id);

}  // namespace zelto::gui
