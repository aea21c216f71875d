#include "gui/qt_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/progress_window.h"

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
        yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
    } else {
        box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    }
    // The box is for reading and answering: show the arrow even while a job waits.
    bool waiting = m_waitDepth > 0;
    if (waiting) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    box.exec();
    if (waiting) {
        QGuiApplication::restoreOverrideCursor();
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
    return std::make_unique<QtProgressView>(m_owner.Widget());
}

}  // namespace zelto::gui
