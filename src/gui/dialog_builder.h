// Builds the controls of a dialog template into a widget, at the template's geometry.
//
// Dialog units follow the dialog font: x · average character width / 4 and
// y · character height / 8, so a window keeps its designed proportions with whichever Japanese
// font fontconfig gives us for "ＭＳ Ｐゴシック". Controls keep the template's tab order; a
// control with the "group" flag starts a group, and the radio buttons of each group form one
// exclusive QButtonGroup whose button ids are their indexes in the group (0, 1, ...).
// Every control is findable by its ID: Control(id), objectName "ctl_<id>" or the property
// "controlId".
#pragma once

#include <QButtonGroup>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <map>
#include <vector>

#include "gui/dialog_template.h"

namespace zelto::gui {

// The font a template asks for. The first call registers our substitutes for the Windows face
// names (IPAPGothic, then Noto Sans CJK JP), since fontconfig has no alias for them.
QFont DialogFont(const DialogTemplate& dialog);

struct DialogUnits {
    int baseX = 0;  // average character width, pixels
    int baseY = 0;  // character height, pixels

    static DialogUnits ForFont(const QFont& font);
    int X(int units) const { return units * baseX / 4; }
    int Y(int units) const { return units * baseY / 8; }
    QRect ToPixels(int x, int y, int w, int h) const { return {X(x), Y(y), X(w), Y(h)}; }
    QSize ToPixels(int w, int h) const { return {X(w), Y(h)}; }
};

class BuiltControls {
  public:
    // The control with this ID, or nullptr. With several controls of one ID, the first.
    QWidget* Control(int id) const;
    template <class T>
    T* Get(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    // The exclusive group that holds radio button `radioId`, or nullptr.
    QButtonGroup* RadioGroup(int radioId) const;

    // Every control in template order, the ID -1 ones included.
    const std::vector<QWidget*>& InOrder() const { return m_inOrder; }
    QSize ClientSize() const { return m_clientSize; }
    const DialogUnits& Units() const { return m_units; }

  private:
    friend BuiltControls BuildControls(const DialogTemplate& dialog, QWidget* parent);

    std::map<int, QWidget*> m_byId;
    std::map<int, QButtonGroup*> m_groupOfRadio;
    std::vector<QWidget*> m_inOrder;
    QSize m_clientSize;
    DialogUnits m_units;
};

// Creates the template's controls as children of `parent`, gives `parent` the dialog font and a
// fixed client size, and sets the tab order. The parent owns everything created.
BuiltControls BuildControls(const DialogTemplate& dialog, QWidget* parent);

// The checked button's index in its group, or -1 when none is checked.
int CheckedRadioIndex(const QButtonGroup* group);
// Checks the button with that index and clears the others; an index outside the group
// clears them all.
void CheckRadioIndex(QButtonGroup* group, int index);

}  // namespace zelto::gui
