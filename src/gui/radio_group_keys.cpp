/*
 * An event filter on the group's buttons turns plain arrow presses into focus and a click on
 * another button, while focus policies leave Tab one place to land. UpdateTabStop sets those
 * policies again whenever the choice changes or a button is enabled, disabled, shown or hidden.
 * Buttons and their ids must be in the group before construction, since the filter is installed
 * only then.
 */
#include "gui/radio_group_keys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>

namespace zelto::gui {

namespace {

bool Usable(const QAbstractButton* button) {
    // Not isVisible(): that is false for every button until the dialog is shown, and the
    // constructor would find no tab stop.
    return button->isEnabled() && !button->isHidden();
}

}  // namespace

RadioGroupKeys::RadioGroupKeys(QButtonGroup* group, bool tabStop)
    : QObject(group), m_group(group), m_tabStop(tabStop) {
    for (QAbstractButton* button : group->buttons()) {
        button->installEventFilter(this);
    }
    connect(group, &QButtonGroup::idToggled, this, [this] { UpdateTabStop(); });
    UpdateTabStop();
}

QAbstractButton* RadioGroupKeys::TabStop() const {
    if (!m_tabStop) {
        return nullptr;
    }
    if (QAbstractButton* checked = m_group->checkedButton(); checked && Usable(checked)) {
        return checked;
    }
    // Ids must run from 0 without gaps: the search ends at the first id that has no button.
    for (int id = 0; QAbstractButton* button = m_group->button(id); ++id) {
        if (Usable(button)) {
            return button;
        }
    }
    return nullptr;
}

void RadioGroupKeys::UpdateTabStop() {
    QAbstractButton* stop = TabStop();
    for (QAbstractButton* button : m_group->buttons()) {
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void RadioGroupKeys::MoveFrom(QAbstractButton* button, int step) {
    const int count = static_cast<int>(m_group->buttons().size());
    const int from = m_group->id(button);
    for (int offset = 1; offset < count; ++offset) {
        // % keeps the sign, hence the added count: from 0 of 3 with step -1, -1 becomes 2, the
        // last button.
        QAbstractButton* next = m_group->button(((from + step * offset) % count + count) % count);
        if (next && Usable(next)) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            next->click();
            return;
        }
    }
}

bool RadioGroupKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ShowToParent ||
        event->type() == QEvent::HideToParent) {
        UpdateTabStop();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    int step = 0;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        default:
            return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
        MoveFrom(button, step);
    }
    // Consumed even when no other button is usable, so that Qt's own arrow handling does not move
    // the focus as well.
    return true;
}

}  // namespace zelto::gui
