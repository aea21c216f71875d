/*
 * Turns a dialog's JSON resource into the DialogTemplate that BuildControls lays out. Load opens
 * the resource and hands its bytes to Parse, which reads the dialog's own members and then runs
 * ReadControl on each entry of the controls array. The first bad value stops the work: a message
 * goes to the caller's error string, if one was given, and the result is empty, so no half-read
 * template gets out. The language is consulted during parsing, so a parsed template keeps the
 * layout it was read with.
 */
#include "gui/dialog_template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

#include "gui/resources.h"
#include "text/language.h"

namespace zelto::gui {

namespace {

// The count must match the entries: a spare slot would hold null text, which equals an empty name,
// and a control without a "kind" would then pass as a PushButton.
constexpr std::array<std::pair<const char*, ControlKind>, 10> kKindNames{{
    {"pushbutton", ControlKind::PushButton},
    {"defpushbutton", ControlKind::DefPushButton},
    {"autoradiobutton", ControlKind::AutoRadioButton},
    {"autocheckbox", ControlKind::AutoCheckBox},
    {"edit", ControlKind::Edit},
    {"ltext", ControlKind::LeftText},
    {"groupbox", ControlKind::GroupBox},
    {"etchedhorz", ControlKind::EtchedHorz},
    {"icon", ControlKind::Icon},
    {"progress", ControlKind::ProgressBar},
}};

// Returns false in every case, so a bool reader can report and give up in one statement.
bool Fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Reads a whole number member; a template without one is broken, not silently zero.
bool ReadInt(const QJsonObject& object, const char* key, int& out, QString* error,
             const QString& where) {
    QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble()) {
        return Fail(error, QStringLiteral("%1: \"%2\" must be a number").arg(where, key));
    }
    out = value.toInt();
    return true;
}

// A missing key or a value that is not an array gives an empty list, so flags and style are
// optional.
QStringList ReadStrings(const QJsonObject& object, const char* key) {
    QStringList list;
    for (const QJsonValue value : object.value(QLatin1String(key)).toArray()) {
        list.append(value.toString());
    }
    return list;
}

bool ReadControl(const QJsonObject& object, int index, ControlTemplate& control, QString* error) {
    QString where = QStringLiteral("control %1").arg(index);
    std::optional<ControlKind> kind = ControlKindFromName(object.value("kind").toString());
    if (!kind) {
        return Fail(
            error,
            QStringLiteral("%1: unknown kind \"%2\"").arg(where, object.value("kind").toString()));
    }
    control.kind = *kind;
    control.text = Translated(object.value("text").toString());
    control.flags = ReadStrings(object, "flags");
    if (!ReadInt(object, "id", control.id, error, where) ||
        !ReadInt(object, "x", control.x, error, where) ||
        !ReadInt(object, "y", control.y, error, where) ||
        !ReadInt(object, "w", control.w, error, where) ||
        !ReadInt(object, "h", control.h, error, where)) {
        return false;
    }
    // English words are longer than the designed Japanese ones: a control may give the place
    // its English text needs.
    if (CurrentLanguage() == Language::English) {
        // Runs after the designed values are in, and replaces just the members present: with x 10
        // and w 40, an "en" of {"w": 60} leaves x at 10 and makes w 60. Without "en" the object is
        // empty and nothing changes.
        const QJsonObject english = object.value("en").toObject();
        for (const auto& [key, value] : {std::pair{"x", &control.x}, std::pair{"y", &control.y},
                                         std::pair{"w", &control.w}, std::pair{"h", &control.h}}) {
            if (english.contains(QLatin1String(key)) &&
                !ReadInt(english, key, *value, error, where + QStringLiteral(" (en)"))) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<ControlKind> ControlKindFromName(const QString& name) {
    for (const auto& [text, kind] : kKindNames) {
        if (name == QLatin1String(text)) {
            return kind;
        }
    }
    return std::nullopt;
}

std::optional<DialogTemplate> DialogTemplate::Parse(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        Fail(error, parseError.errorString());
        return std::nullopt;
    }
    QJsonObject root = document.object();
    DialogTemplate dialog;
    QString where = QStringLiteral("dialog");
    if (!ReadInt(root, "id", dialog.id, error, where) ||
        !ReadInt(root, "w", dialog.w, error, where) ||
        !ReadInt(root, "h", dialog.h, error, where)) {
        return std::nullopt;
    }
    dialog.caption = Translated(root.value("caption").toString());
    // The font is optional: an absent face stays empty, and DialogFont then puts in the designed
    // one.
    QJsonObject font = root.value("font").toObject();
    dialog.fontFace = font.value("face").toString();
    dialog.fontPoints = font.value("points").toInt(9);
    dialog.style = ReadStrings(root, "style");
    QJsonArray controls = root.value("controls").toArray();
    for (int i = 0; i < controls.size(); ++i) {
        ControlTemplate control;
        // An entry that is not an object arrives here as an empty one and fails on its kind; the
        // index in the message counts from 0.
        if (!ReadControl(controls[i].toObject(), i, control, error)) {
            return std::nullopt;
        }
        dialog.controls.push_back(std::move(control));
    }
    return dialog;
}

std::optional<DialogTemplate> DialogTemplate::Load(int id, QString* error) {
    QFile file(QStringLiteral(":/res/dialog%1.json").arg(id));
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("dialog template %1 not found").arg(id));
        return std::nullopt;
    }
    return Parse(file.readAll(), error);
}

}  // namespace zelto::gui
