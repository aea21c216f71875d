#include "gui/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <utility>

#include "gui/progress_window.h"
#include "gui/resources.h"
#include "gui/shown_name.h"

namespace zelto::gui {

void WidgetOwner::Hold(bool hold) {
    m_held = hold;
    if (!hold && std::exchange(m_enableWhenReleased, false)) {
        Enable(true);
    }
}

void WidgetOwner::Enable(bool enable) {
    if (!m_widget) {
        return;
    }
    if (m_held) {
        m_enableWhenReleased = m_enableWhenReleased || enable;
        if (enable) {
            return;
        }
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

// A message box that stays on the screen, frame and all. On a screen up to 1024 pixels wide Qt
// lets a box with a long unbroken line (a path) take the screen's whole width and wraps the
// line anywhere; the window manager's frame then reaches past both edges. Such a box is made
// narrower by room for a frame; its line wraps as before, only sooner.
class FittingMessageBox : public QMessageBox {
  protected:
    // Qt sizes the box as it is shown and again at each layout request.
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            Fit();
        }
        return handled;
    }

  private:
    void Fit() {
        const QRect screen = this->screen()->availableGeometry();
        const int allowed = screen.width() - 2 * kFrameRoom;
        if (width() < screen.width() || allowed <= 0 || !layout()->hasHeightForWidth()) {
            return;  // Qt kept it narrower: its lines wrap at words, which a cut would clip
        }
        setFixedSize(allowed, layout()->totalHeightForWidth(allowed));
        // As Qt's own sizing does: the new size asks for no layout, which would size it again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        move(screen.left() + kFrameRoom, y());
    }

    static constexpr int kFrameRoom = 16;  // more than a window manager's border
};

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
    return QStringLiteral("Zelto");
}

void QtHost::ShowFailure(const Failure& failure) {
    Failure shown = failure;
    shown.path = ShownName(failure.path).toStdString();
    UiHost::ShowFailure(shown);
}

Answer QtHost::MessageBox(const std::string& text, Buttons buttons) {
    if (m_boxHook) {
        return m_boxHook(text, buttons);
    }
    FittingMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(ProgramName());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* yes = nullptr;
    if (buttons == Buttons::YesNo) {
        yes = box.addButton(Translated(QStringLiteral("はい(&Y)")), QMessageBox::YesRole);
        box.addButton(Translated(QStringLiteral("いいえ(&N)")), QMessageBox::NoRole);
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
    return std::make_unique<QtProgressView>(
        m_owner.Widget(), m_keepAliveInterval,
        [this](bool stopped) {
            if (m_cancelAnswered) {
                m_cancelAnswered(stopped);
            }
        },
        &m_keeper);
}

void QtHost::BeginJob() {
    m_keeper.jobRunning = true;
    m_owner.Hold(true);
}

void QtHost::EndJob() {
    m_keeper.jobRunning = false;
    if (m_keeper.window) {
        m_keeper.window->hide();
        m_keeper.window.reset();
    }
    m_owner.Hold(false);
}

}  // namespace zelto::gui
