// The keyboard of a radio group, as dialog boxes have it.
//
// The group is one tab stop, on its checked button (on the first one while none is checked),
// so Tab into the group lands where the choice is. The arrow keys move to the previous (Left,
// Up) or next (Right, Down) button in template order, wrapping around inside the group and
// passing over disabled and hidden buttons, and check the button they reach as a click does,
// so the page's handler for that button runs too.
#pragma once

#include <QObject>

class QAbstractButton;
class QButtonGroup;

namespace zelto::gui {

class RadioGroupKeys : public QObject {
  public:
    // Watches the buttons of `group`, whose ids are their indexes in template order. The
    // group takes the tab stop only if the template gave one of its buttons a tab stop.
    RadioGroupKeys(QButtonGroup* group, bool tabStop);

    // The button Tab lands on; null when the group has no tab stop or no usable button.
    QAbstractButton* TabStop() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateTabStop();
    void MoveFrom(QAbstractButton* button, int step);

    QButtonGroup* m_group;
    bool m_tabStop;
};

}  // namespace zelto::gui
