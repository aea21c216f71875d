#include "gui/dialog_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "gui/radio_group_keys.h"
#include "gui/resources.h"

namespace zelto::gui {

namespace {

// The face the templates ask for, which fontconfig does not know.
constexpr const char* kDesignedFace = "ＭＳ Ｐゴシック";  // untranslated: a font name

void RegisterFontSubstitutes() {
    static const bool registered = [] {
        const QStringList japanese{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                   QStringLiteral("Noto Sans CJK JP")};
        QFont::insertSubstitutions(QString::fromUtf8(kDesignedFace), japanese);
        QFont::insertSubstitutions(QStringLiteral("MS PGothic"), japanese);
        return true;
    }();
    (void)registered;
}

// Radio buttons and check boxes were sized for a 13-pixel mark with a narrow gap before the
// label; Qt's wider defaults would cut off labels such as "640KByte" in their designed width.
class CompactButtonStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_ExclusiveIndicatorWidth:
            case PM_ExclusiveIndicatorHeight:
            case PM_IndicatorWidth:
            case PM_IndicatorHeight:
                return kMark;
            case PM_RadioButtonLabelSpacing:
            case PM_CheckBoxLabelSpacing:
                return kGap;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    static constexpr int kMark = 13;
    static constexpr int kGap = 3;
};

QStyle* CompactStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CompactButtonStyle;
        style->setParent(qApp);  // lives as long as the application
    }
    return style;
}

// A label a little wider than its box (the substitute font is wider than the designed one) is
// drawn with slightly tighter letters rather than cut off; at most one pixel per letter.
void FitButtonLabel(QAbstractButton* button, int width) {
    const int room = width - CompactButtonStyle::kMark - CompactButtonStyle::kGap - 1;
    const QString text = button->text();
    const int needed = QFontMetrics(button->font()).horizontalAdvance(text);
    if (needed <= room || text.isEmpty()) {
        return;
    }
    QFont font = button->font();
    qreal squeeze = std::min<qreal>(1.0, qreal(needed - room) / text.size());
    font.setLetterSpacing(QFont::AbsoluteSpacing, -squeeze);
    button->setFont(font);
}

QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(control.text, parent);
            // Only the marked button is the default. Qt's auto-default would make the first
            // button default when the dialog opens; a focused button's Enter is the dialog's.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            return button;
        }
        case ControlKind::AutoRadioButton: {
            auto* radio = new QRadioButton(control.text, parent);
            radio->setStyle(CompactStyle());
            // Exclusivity comes from the template's groups, not from sharing a parent.
            radio->setAutoExclusive(false);
            return radio;
        }
        case ControlKind::AutoCheckBox: {
            auto* check = new QCheckBox(control.text, parent);
            check->setStyle(CompactStyle());
            return check;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(control.text, parent);
            edit->setFrame(control.Has(QStringLiteral("border")));
            return edit;
        }
        case ControlKind::LeftText: {
            auto* label = new QLabel(control.text, parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(control.text, parent);
            // Only a frame: the controls it encloses are its siblings and must stay clickable.
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            return box;
        }
        case ControlKind::EtchedHorz: {
            auto* line = new QFrame(parent);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            return line;
        }
        case ControlKind::Icon: {
            auto* label = new QLabel(parent);
            label->setPixmap(ResourceIcon(control.text.toInt()).pixmap(32, 32));
            return label;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return nullptr;
}

QRect Geometry(const ControlTemplate& control, const DialogUnits& units) {
    QRect rect = units.ToPixels(control.x, control.y, control.w, control.h);
    switch (control.kind) {
        case ControlKind::Icon:
            rect.setSize(QSize(32, 32));  // an icon control takes the icon's own size
            break;
        case ControlKind::EtchedHorz:
            rect.setHeight(2);  // the etched line is two pixels, whatever the template says
            break;
        default:
            break;
    }
    return rect;
}

bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
        case ControlKind::AutoRadioButton:
        case ControlKind::AutoCheckBox:
        case ControlKind::Edit:
            return true;
        default:
            return false;
    }
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    RegisterFontSubstitutes();
    QFont font(dialog.fontFace.isEmpty() ? QString::fromUtf8(kDesignedFace) : dialog.fontFace);
    font.setPointSize(dialog.fontPoints > 0 ? dialog.fontPoints : 9);
    return font;
}

DialogUnits DialogUnits::ForFont(const QFont& font) {
    QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded, as dialog units have always used.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    units.baseX = (width / 26 + 1) / 2;
    units.baseY = metrics.height();
    return units;
}

QWidget* BuiltControls::Control(int id) const {
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

QButtonGroup* BuiltControls::RadioGroup(int radioId) const {
    auto it = m_groupOfRadio.find(radioId);
    return it == m_groupOfRadio.end() ? nullptr : it->second;
}

BuiltControls BuildControls(const DialogTemplate& dialog, QWidget* parent) {
    BuiltControls built;
    QFont font = DialogFont(dialog);
    parent->setFont(font);
    built.m_units = DialogUnits::ForFont(font);
    built.m_clientSize = built.m_units.ToPixels(dialog.w, dialog.h);
    parent->setFixedSize(built.m_clientSize);

    QButtonGroup* group = nullptr;
    int indexInGroup = 0;
    std::map<QButtonGroup*, bool> groupTabStops;  // a group with a tab stop on any button
    std::vector<QWidget*> focusChain;
    std::vector<QWidget*> groupBoxes;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const ControlTemplate& control = dialog.controls[i];
        if (control.Has(QStringLiteral("group"))) {
            group = nullptr;  // the next radio button opens a new group
            indexInGroup = 0;
        }
        QWidget* widget = MakeWidget(control, parent);
        widget->setGeometry(Geometry(control, built.m_units));
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button && (control.kind == ControlKind::AutoRadioButton ||
                       control.kind == ControlKind::AutoCheckBox)) {
            FitButtonLabel(button, widget->width());
        }
        widget->setProperty("controlId", control.id);
        widget->setObjectName(control.id == kNoControlId
                                  ? QStringLiteral("ctl_none_%1").arg(i)
                                  : QStringLiteral("ctl_%1").arg(control.id));
        if (control.id != kNoControlId) {
            built.m_byId.try_emplace(control.id, widget);
        }
        built.m_inOrder.push_back(widget);

        if (control.kind == ControlKind::AutoRadioButton) {
            if (!group) {
                group = new QButtonGroup(parent);
                group->setExclusive(true);
            }
            group->addButton(static_cast<QAbstractButton*>(widget), indexInGroup++);
            built.m_groupOfRadio[control.id] = group;
            groupTabStops[group] |= control.Has(QStringLiteral("tabstop"));
        }
        if (control.kind == ControlKind::GroupBox) {
            groupBoxes.push_back(widget);
        }

        if (TakesFocus(control.kind)) {
            widget->setFocusPolicy(control.Has(QStringLiteral("tabstop")) ? Qt::StrongFocus
                                                                          : Qt::ClickFocus);
            focusChain.push_back(widget);
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        if (control.Has(QStringLiteral("disabled"))) {
            widget->setEnabled(false);
        }
        if (control.Has(QStringLiteral("hidden"))) {
            widget->hide();
        }
    }
    for (QWidget* box : groupBoxes) {
        box->lower();  // frames are drawn beneath the controls they enclose
    }
    // A label's accelerator goes to the next control that takes the focus, in template order
    // and wrapping, as a dialog box's static text hands its key on.
    const std::vector<QWidget*>& order = built.m_inOrder;
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(order[i]);
        if (!label || !label->text().contains(QLatin1Char('&'))) {
            continue;
        }
        for (std::size_t step = 1; step < order.size(); ++step) {
            QWidget* next = order[(i + step) % order.size()];
            if (next->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(next);
                break;
            }
        }
    }
    for (std::size_t i = 1; i < focusChain.size(); ++i) {
        QWidget::setTabOrder(focusChain[i - 1], focusChain[i]);
    }
    for (auto [radioGroup, tabStop] : groupTabStops) {
        new RadioGroupKeys(radioGroup, tabStop);  // owned by the group
    }
    // The first tab stop takes the focus when the window opens.
    for (QWidget* widget : focusChain) {
        if (widget->focusPolicy() == Qt::StrongFocus && widget->isEnabled()) {
            widget->setFocus();
            break;
        }
    }
    return built;
}

int CheckedRadioIndex(const QButtonGroup* group) {
    return group ? group->checkedId() : -1;
}

void CheckRadioIndex(QButtonGroup* group, int index) {
    if (!group) {
        return;
    }
    // An exclusive group cannot be emptied button by button; lift exclusivity meanwhile.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
        button->setChecked(group->id(button) == index);
    }
    group->setExclusive(true);
}

}  // namespace zelto::gui
