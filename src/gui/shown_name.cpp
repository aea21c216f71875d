/*
 * Rewrites text one UTF-16 unit at a time, putting visible escapes in place of controls and
 * direction marks.
 */
#include "gui/shown_name.h"

namespace zelto::gui {

namespace {

bool TurnsDirection(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString ShownName(const std::string& text) {
    const QString in = QString::fromStdString(text);
    QString out;
    out.reserve(in.size());
    for (const QChar c : in) {
        const char16_t code = c.unicode();
        if (c.category() == QChar::Other_Control) {
            // Control characters end at U+009F, so two digits suffice; a line feed becomes \x0A.
            out +=
                QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        } else if (TurnsDirection(code)) {
            out +=
                QStringLiteral("\\u") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
        } else {
            // Surrogate halves both land here, so a pair stays whole; a literal backslash is not
            // doubled.
            out += c;
        }
    }
    return out;
}

}  // namespace zelto::gui
