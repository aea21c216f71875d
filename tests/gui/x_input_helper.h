// Real input for the tests that run on an X server: xdotool's keys and clicks, and the widgets'
// places on the screen, in the words a failure message shows.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace zelto::gui {

// Runs xdotool with `arguments`: true when it ran and succeeded.
bool Xdotool(const QStringList& arguments);
// A left click at the middle of `widget`, through the X server.
bool ClickAt(QWidget* widget);
// Where `widget` stands on the screen, in Qt's pixels.
QRect GlobalRect(const QWidget* widget);
// "x,y wxh".
QString Describe(const QRect& rect);

}  // namespace zelto::gui
