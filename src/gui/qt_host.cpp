#include "gui/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "gui/progress_window.h"
#include "gui/resources.h"

namespace zelto::gui {

void WidgetOwner::Enable(bool enable) {
    if (!m_widget) {
        return;
    }
    m_widget->setEnabled(enable);
    if (enable) {
        m_widget->activateWindow();  // take the activation back from the closing progress window
    }
}

namespace {

// The window a box is answered for, which takes the keyboard back when the box goes: the
// active window (else the modal one), or, when that is disabled (the main dialog during a
// job), the window it owns that holds it disabled: the progress window. Left to itself the
// main dialog, as the modal one, would take the activation and the progress window's keys
// would be dead.
QWidget* BoxOwner() {
    QWidget* active = QApplication::activeWindow();
    if (!active) {
        active = QApplication::activeModalWidget();
    }
    if (!active || active->isEnabled()) {
        return active;
    }
    return EnabledOwnedWindow(active);
}

}  // namespace

QWidget* EnabledOwnedWindow(const QWidget* owner) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QWindow* handle = widget->windowHandle();
        if (widget->isVisible() && widget->isEnabled() && handle &&
            handle->transientParent() == owner->windowHandle()) {
            return widget;
        }
    }
    return nullptr;
}

QString QtHost::ProgramName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

Answer QtHost::MessageBox(const std::string& text, Buttons buttons) {
    if (m_boxHook) {
        return m_boxHook(text, buttons);
    }
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(ProgramName());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* yes = nullptr;
    if (buttons == Buttons::YesNo) {
        yes = box.addButton(Translated(QStringLiteral("はい")), QMessageBox::YesRole);
        box.addButton(Translated(QStringLiteral("いいえ")), QMessageBox::NoRole);
        box.setDefaultButton(yes);
    } else {
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    }
    // The box is for reading and answering: show the arrow even while a job waits.
    bool waiting = m_waitDepth > 0;
    if (waiting) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    QPointer<QWidget> owner = BoxOwner();
    box.exec();
    if (waiting) {
        QGuiApplication::restoreOverrideCursor();
    }
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    if (buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    // Esc or the window manager's close box on a Yes/No box count as No.
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void QtHost::BeginWaitCursor() {
    if (m_waitDepth++ == 0) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void QtHost::RestoreWaitCursor() {
    if (m_waitDepth > 0) {
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    }
}

void QtHost::EndWaitCursor() {
    if (m_waitDepth > 0 && --m_waitDepth == 0) {
        QGuiApplication::restoreOverrideCursor();
    }
}

std::unique_ptr<ProgressView> QtHost::CreateProgressView() {
    return std::make_unique<QtProgressView>(m_owner.Widget(), m_keepAliveInterval,
                                            [this](bool stopped) {
                                                if (m_cancelAnswered) {
                                                    m_cancelAnswered(stopped);
                                                }
                                            });
}

}  // namespace zelto::gui
