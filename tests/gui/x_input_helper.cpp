/*
 * Sends clicks through the X server by running xdotool as a child process, and turns widget
 * geometry into screen rectangles and readable text.
 */
#include "x_input_helper.h"

#include <QProcess>
#include <QWidget>

namespace zelto::gui {

bool Xdotool(const QStringList& arguments) {
    // The call waits for xdotool to end; a missing or crashed program gives a negative code, hence
    // false.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// xdotool speaks the X server's pixels; Qt's are the scale factor larger.
bool ClickAt(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center()) * widget->devicePixelRatio();
    return Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QString Describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

}  // namespace zelto::gui
