#include "gui/progress_window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>
#include <algorithm>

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
    if (m_keeper && m_keeper->window) {
        // The job's window, from its last phase: this phase's caption, cancel and a fresh bar.
        m_window = std::move(m_keeper->window);
        m_window->SetOnCancel(std::move(onCancel));
        m_window->setWindowTitle(QString::fromStdString(caption));
        m_window->StatusLine()->clear();
        m_window->StatusLine()->setToolTip(QString());
        m_window->Bar()->setValue(0);
        return true;
    }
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
    if (!m_window) {
        return;
    }
    if (m_keeper && m_keeper->jobRunning) {
        // Kept up for the job's next phase; a Cancel meanwhile has no phase to reach.
        m_window->SetOnCancel({});
        m_keeper->window = std::move(m_window);
        return;
    }
    m_window->hide();
    m_window.reset();
}

void QtProgressView::SetStatusText(const std::string& text) {
    if (m_window) {
        m_window->StatusLine()->setText(QString::fromStdString(text));
        m_window->StatusLine()->setToolTip(QString());
    }
}

void QtProgressView::SetStatusNames(const std::string& pattern, const std::string& first,
                                    const std::string& second) {
    if (!m_window) {
        return;
    }
    QLabel* line = m_window->StatusLine();
    const QString whole = QString::fromStdString(Format(pattern, {first, second}));
    line->setText(ElideNames(line->fontMetrics(), line->contentsRect().width(), pattern,
                             QString::fromStdString(first), QString::fromStdString(second)));
    line->setToolTip(line->text() == whole ? QString() : whole);
}

void QtProgressView::SetBarRange(std::int32_t lower, std::int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    ShowBar();
}

void QtProgressView::SetBarPos(std::int32_t position) {
    SetBarPosWithin(position, 0);
}

void QtProgressView::SetBarPosWithin(std::int32_t position, std::int32_t thousandths) {
    m_thousandths = std::int64_t{position} * 1000 + thousandths;
    ShowBar();
}

void QtProgressView::ShowBar() {
    if (!m_window) {
        return;
    }
    QProgressBar* bar = m_window->Bar();
    if (bar->maximum() != kBarScale) {
        bar->setRange(0, kBarScale);
    }
    // In whole numbers, as the percent label counts: a fraction in floating point can fall
    // just below the label's value and draw the bar one percent short of it.
    const std::int64_t span = (std::int64_t{m_upper} - m_lower) * 1000;
    const std::int64_t done = std::clamp<std::int64_t>(m_thousandths - std::int64_t{m_lower} * 1000,
                                                       0, std::max<std::int64_t>(span, 0));
    bar->setValue(span > 0 ? static_cast<int>(done * kBarScale / span) : 0);
}

void QtProgressView::CancelAnswered(bool stopped) {
    if (m_onCancelAnswered) {
        m_onCancelAnswered(stopped);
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
    // Input included: the X connection keeps the clicks and keys it is told to leave aside
    // in a queue of its own, which nothing wakes up later, so a stop would be lost.
    DrainEvents();
}

QString ElideNames(const QFontMetrics& metrics, int width, const std::string& pattern,
                   const QString& first, const QString& second) {
    auto line = [&](const QString& a, const QString& b) {
        return QString::fromStdString(Format(pattern, {a.toStdString(), b.toStdString()}));
    };
    QString whole = line(first, second);
    if (metrics.horizontalAdvance(whole) <= width) {
        return whole;
    }
    const int room = std::max(width - metrics.horizontalAdvance(line({}, {})), 0);
    // A name is cut only when it does not fit in the room it is given.
    auto fit = [&](const QString& name, int nameRoom) {
        return metrics.horizontalAdvance(name) <= nameRoom
                   ? name
                   : metrics.elidedText(name, Qt::ElideMiddle, std::max(nameRoom, 0));
    };
    if (metrics.horizontalAdvance(second) <= room / 2) {
        return line(fit(first, room - metrics.horizontalAdvance(second)), second);
    }
    const QString shownFirst = fit(first, room / 2);
    return line(shownFirst, fit(second, room - metrics.horizontalAdvance(shownFirst)));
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
