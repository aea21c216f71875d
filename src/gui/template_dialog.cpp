#include "gui/template_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "gui/resources.h"

namespace zelto::gui {

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId) {
    setObjectName(QStringLiteral("dlg_%1").arg(templateId));
    std::optional<DialogTemplate> dialog = DialogTemplate::Load(templateId);
    if (!dialog) {
        return;  // a missing template gives an empty window; the resources are built in
    }
    // A caption, a system menu with its close box and no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(dialog->caption);
    setWindowIcon(ResourceIcon(kAppIconId));
    m_controls = BuildControls(*dialog, this);
    for (QWidget* widget : m_controls.InOrder()) {
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            int id = widget->property("controlId").toInt();
            connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
        }
    }
}

void TemplateDialog::SendCommand(int id) {
    if (id == kIdOk) {
        OnOK();
    } else if (id == kIdCancel) {
        OnCancel();
    } else {
        OnCommand(id);
    }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    bool plain = event->modifiers() == Qt::NoModifier ||
                 (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // The focused push button first, then the marked default, then the OK command.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && focused->window() == this) {
            if (focused->isEnabled()) {
                focused->click();
            }
            return;
        }
        for (QPushButton* button : findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isVisible()) {
                if (button->isEnabled()) {
                    button->click();
                }
                return;
            }
        }
        // No default button: Enter is the OK command, as long as an enabled OK exists or
        // the template has no control 1 at all.
        QWidget* ok = Control(kIdOk);
        if (!ok || ok->isEnabled()) {
            SendCommand(kIdOk);
        }
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        SendCommand(kIdCancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    // A disabled window takes no commands; the window goes only if the command ended it.
    if (isEnabled()) {
        SendCommand(kIdCancel);
    }
    if (isVisible()) {
        event->ignore();
    } else {
        event->accept();
    }
}

}  // namespace zelto::gui
