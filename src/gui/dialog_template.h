// A dialog template as res/dialog<ID>.json describes it: the dialog's caption, font and size and
// its controls in tab order, every position and size in dialog units. See res/README.md.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zelto::gui {

inline constexpr int kNoControlId = -1;  // a control nobody refers to (labels, frames, lines)

enum class ControlKind {
    PushButton,
    DefPushButton,  // the dialog's default button: Enter presses it wherever the focus is
    AutoRadioButton,
    AutoCheckBox,
    Edit,
    LeftText,
    GroupBox,
    EtchedHorz,
    Icon,  // the text is the icon's resource number
    ProgressBar,
};

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::LeftText;
    QString text;
    int x = 0, y = 0, w = 0, h = 0;  // dialog units
    QStringList flags;               // "group", "tabstop", "border", "autohscroll", ...

    bool Has(const QString& flag) const { return flags.contains(flag); }
};

struct DialogTemplate {
    int id = 0;
    QString caption;
    QString fontFace;
    int fontPoints = 9;
    int w = 0, h = 0;   // client area, dialog units
    QStringList style;  // "caption", "sysmenu", "modalframe", "visible", "child", ...
    std::vector<ControlTemplate> controls;

    bool HasStyle(const QString& name) const { return style.contains(name); }

    // Reads a template from its JSON text; nullopt with `error` set when it is malformed.
    static std::optional<DialogTemplate> Parse(const QByteArray& json, QString* error = nullptr);
    // Template `id` from the program's resources (":/res/dialog<id>.json").
    static std::optional<DialogTemplate> Load(int id, QString* error = nullptr);
};

std::optional<ControlKind> ControlKindFromName(const QString& name);

}  // namespace zelto::gui
