// A dialog built from one template, with the keyboard rules of a classic dialog box:
// Enter presses the focused push button, else the one marked default, else gives
// the OK command (ID 1); Esc and the close box give the cancel command (ID 2).
// Subclasses take the commands in OnOK, OnCancel and OnCommand.
#pragma once

#include <QDialog>

#include "gui/dialog_builder.h"

namespace zelto::gui {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

class TemplateDialog : public QDialog {
    Q_OBJECT

  public:
    // Builds template `templateId` from the resources; the caption is the template's.
    explicit TemplateDialog(int templateId, QWidget* parent = nullptr);

    QWidget* Control(int id) const { return m_controls.Control(id); }
    template <class T>
    T* Get(int id) const {
        return m_controls.Get<T>(id);
    }
    const BuiltControls& Controls() const { return m_controls; }
    int TemplateId() const { return m_templateId; }

    // Runs command `id` as a click on that button would.
    void SendCommand(int id);

    // Esc and the close box arrive here (QDialog routes both through reject()).
    void reject() override { OnCancel(); }

  protected:
    virtual void OnOK() { done(Accepted); }
    virtual void OnCancel() { done(Rejected); }
    virtual void OnCommand(int /*id*/) {}

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    int m_templateId;
    BuiltControls m_controls;
};

}  // namespace zelto::gui
