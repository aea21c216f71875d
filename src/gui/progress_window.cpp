#include "gui/progress_window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>

namespace zelto::gui {

CJobProgressWindow::CJobProgressWindow(std::function<void()> onCancel)
    : TemplateDialog(kProgressTemplateId), m_onCancel(std::move(onCancel)) {}

QProgressBar* CJobProgressWindow::Bar() const {
    return Get<QProgressBar>(kProgressBarId);
}

QLabel* CJobProgressWindow::PercentLabel() const {
    return Get<QLabel>(kPercentLabelId);
}

QLabel* CJobProgressWindow::StatusLine() const {
    return Get<QLabel>(kStatusLineId);
}

void CJobProgressWindow::OnCancel() {
    if (m_onCancel) {
        m_onCancel();
    }
}

QtProgressView::~QtProgressView() {
    Destroy();
}

bool QtProgressView::Create(const std::string& caption, std::function<void()> onCancel) {
    m_window = std::make_unique<CJobProgressWindow>(std::move(onCancel));
    if (!m_window->Bar() || !m_window->PercentLabel() || !m_window->StatusLine()) {
        m_window.reset();
        return false;
    }
    m_window->setWindowTitle(QString::fromStdString(caption));
    // Not a child of the owner: the owner is disabled for the whole job, and a disabled
    // parent would disable this window with it.
    if (m_owner) {
        m_window->move(m_owner->frameGeometry().center() - m_window->rect().center());
        // Owned by the owner's window all the same: the main dialog runs modally, and Qt
        // blocks the input of every other top-level window, the Cancel button's included.
        m_window->winId();
        if (QWindow* owner = m_owner->window()->windowHandle()) {
            m_window->windowHandle()->setTransientParent(owner);
        }
    }
    m_window->show();
    m_window->activateWindow();
    return true;
}

void QtProgressView::Destroy() {
    if (m_window) {
        m_window->hide();
        m_window.reset();
    }
}

void QtProgressView::SetStatusText(const std::string& text) {
    if (m_window) {
        m_window->StatusLine()->setText(QString::fromStdString(text));
    }
}

void QtProgressView::SetBarRange(std::int32_t lower, std::int32_t upper) {
    if (m_window) {
        m_window->Bar()->setRange(lower, upper);
    }
}

void QtProgressView::SetBarPos(std::int32_t position) {
    if (m_window) {
        m_window->Bar()->setValue(position);
    }
}

std::string QtProgressView::PercentText() const {
    return m_window ? m_window->PercentLabel()->text().toStdString() : std::string();
}

void QtProgressView::SetPercentText(const std::string& text) {
    if (m_window) {
        m_window->PercentLabel()->setText(QString::fromStdString(text));
    }
}

void QtProgressView::PumpMessages() {
    DrainEvents();
}

void QtProgressView::KeepAlive() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DrainEvents() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        return;
    }
    // Until the queue is empty; the bound only guards against a source that never runs dry
    // (a zero-time timer), which would otherwise hold the job forever.
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            break;
        }
    }
}

}  // namespace zelto::gui
