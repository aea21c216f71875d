#include "gui/verify_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "gui/progress_window.h"
#include "gui/qt_host.h"
#include "gui/shown_name.h"
#include "progress/job_progress_dlg.h"
#include "text/catalogue.h"

namespace zelto::gui {

namespace {

QString FromTr(const char* japanese) {
    return QString::fromUtf8(Tr(japanese));
}

}  // namespace

// The job's progress window is this window's own row: the job's label, its bar and percentage,
// and the Stop button, which gives the job's cancel command as a progress window's Cancel does.
class CVerifyWindow::WindowProgress : public ProgressView {
  public:
    explicit WindowProgress(CVerifyWindow& window) : m_window(window) {}

    bool Create(const std::string& caption, std::function<void()> onCancel) override {
        (void)caption;  // the window's own title stays
        m_onCancel = std::move(onCancel);
        m_window.m_status->clear();
        m_window.m_percent->setText(QString::fromUtf8(kInitialPercentText));
        m_window.m_bar->setRange(0, QtProgressView::kBarScale);
        m_window.m_bar->setValue(0);
        return true;
    }
    void Destroy() override { m_onCancel = nullptr; }
    void SetStatusText(const std::string& text) override {
        m_window.m_status->setText(QString::fromStdString(text));
    }
    void SetBarRange(std::int32_t lower, std::int32_t upper) override {
        m_lower = lower;
        m_upper = upper;
        Show();
    }
    void SetBarPos(std::int32_t position) override { SetBarPosWithin(position, 0); }
    void SetBarPosWithin(std::int32_t position, std::int32_t thousandths) override {
        m_thousandths = std::int64_t{position} * 1000 + thousandths;
        Show();
    }
    std::string PercentText() const override { return m_window.m_percent->text().toStdString(); }
    void SetPercentText(const std::string& text) override {
        m_window.m_percent->setText(QString::fromStdString(text));
    }
    // Input included: the Stop button's click is taken here.
    void PumpMessages() override { DrainEvents(); }
    void KeepAlive() override { DrainEvents(); }

    void Stop() {
        if (m_onCancel) {
            m_onCancel();
        }
    }

  private:
    void Show() {
        const std::int64_t span = (std::int64_t{m_upper} - m_lower) * 1000;
        const std::int64_t done = std::clamp<std::int64_t>(
            m_thousandths - std::int64_t{m_lower} * 1000, 0, std::max<std::int64_t>(span, 0));
        m_window.m_bar->setValue(
            span > 0 ? static_cast<int>(done * QtProgressView::kBarScale / span) : 0);
    }

    CVerifyWindow& m_window;
    std::function<void()> m_onCancel;
    std::int32_t m_lower = 0;
    std::int32_t m_upper = 100;
    std::int64_t m_thousandths = 0;
};

QString CVerifyWindow::StateText(PieceState state) {
    switch (state) {
        case PieceState::Sound:
            return FromTr("正常");
        case PieceState::Damaged:
            return FromTr("破損");
        case PieceState::Missing:
            return FromTr("なし");
        case PieceState::Unchecked:
            return FromTr("未確認");
        case PieceState::Unreadable:
            return FromTr("読み込めません");
    }
    return QString();
}

CVerifyWindow::CVerifyWindow(JobRunner verify, JobRunner repair, QWidget* parent)
    : QDialog(parent), m_verify(std::move(verify)), m_repairJob(std::move(repair)) {
    setWindowTitle(FromTr("確認 - Zelto"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    auto* piecesLabel = new QLabel(FromTr("断片(&P):"), this);
    m_rows = new QTreeWidget(this);
    m_rows->setColumnCount(2);
    m_rows->setHeaderLabels({FromTr("名前"), FromTr("状態")});
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    m_rows->header()->setStretchLastSection(false);
    m_rows->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The state column is as wide as its widest text, and fixed: sized to its contents, it was
    // measured again over every row for each row added, which made a set of many pieces slow.
    int stateWidth = m_rows->header()->sectionSizeHint(1);
    for (PieceState state : {PieceState::Sound, PieceState::Damaged, PieceState::Missing,
                             PieceState::Unchecked, PieceState::Unreadable}) {
        stateWidth =
            std::max(stateWidth, m_rows->fontMetrics().horizontalAdvance(StateText(state)) +
                                     2 * m_rows->fontMetrics().averageCharWidth());
    }
    m_rows->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_rows->header()->resizeSection(1, stateWidth);
    piecesLabel->setBuddy(m_rows);
    auto* linesLabel = new QLabel(FromTr("結果(&L):"), this);
    m_lines = new QPlainTextEdit(this);
    m_lines->setReadOnly(true);
    m_lines->setMaximumBlockCount(1000);
    m_lines->setFixedHeight(m_lines->fontMetrics().lineSpacing() * 5);
    linesLabel->setBuddy(m_lines);
    m_repair = new QPushButton(FromTr("修復(&R)"), this);
    m_repair->setAutoDefault(false);
    m_repair->hide();
    m_close = new QPushButton(FromTr("閉じる(&C)"), this);
    m_close->setDefault(true);
    m_stop = new QPushButton(FromTr("中止(&S)"), this);
    m_stop->setAutoDefault(false);
    m_stop->setEnabled(false);
    m_status = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, QtProgressView::kBarScale);
    m_bar->setValue(0);
    m_percent = new QLabel(this);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress = std::make_unique<WindowProgress>(*this);
    connect(m_repair, &QPushButton::clicked, this, &CVerifyWindow::OnRepair);
    connect(m_close, &QPushButton::clicked, this, &CVerifyWindow::reject);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_progress->Stop(); });
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_bar, 1);
    progress->addWidget(m_percent);
    progress->addWidget(m_stop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_repair);
    buttons->addWidget(m_close);
    layout->addWidget(piecesLabel);
    layout->addWidget(m_rows, 1);
    layout->addWidget(linesLabel);
    layout->addWidget(m_lines);
    layout->addWidget(m_status);
    layout->addLayout(progress);
    layout->addLayout(buttons);
    resize(480, 400);
}

CVerifyWindow::~CVerifyWindow() = default;

void CVerifyWindow::SetRunning(bool running) {
    m_running = running;
    m_close->setEnabled(!running);
    m_repair->setEnabled(!running);
    m_stop->setEnabled(running);
    if (running) {
        m_stop->setFocus();  // Enter and Space stop, as in a progress window
    }
}

// Each piece and line is shown as soon as the job has it, and the window repainted: a long
// verify shows how far it has come.
SetReport CVerifyWindow::Run(const JobRunner& job, bool showLines) {
    SetRunning(true);
    // The view lays out every row again each time it is shown after a row was added: a short
    // list is shown at each row, a long one a few times a second (else a set of 16384 pieces
    // took a minute, where the check itself takes a second).
    constexpr int kRowsShownEach = 512;
    auto lastShown = std::chrono::steady_clock::now();
    QTreeWidgetItem* lastRow = nullptr;
    auto show = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (m_rows->topLevelItemCount() > kRowsShownEach &&
            now - lastShown < std::chrono::milliseconds(100)) {
            return;
        }
        lastShown = now;
        if (lastRow) {
            m_rows->scrollToItem(lastRow);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    SetReportListener listener;
    listener.onPiece = [&](const PieceReport& piece) {
        lastRow = new QTreeWidgetItem(m_rows, {ShownName(piece.name), StateText(piece.state)});
        show();
    };
    if (showLines) {
        listener.onLine = [&](const std::string& line) {
            m_lines->appendPlainText(ShownName(line));
            show();
        };
    }
    SetReport report = job(listener, m_progress.get());
    if (lastRow) {
        m_rows->scrollToItem(lastRow);
    }
    SetRunning(false);
    return report;
}

void CVerifyWindow::Verify() {
    m_rows->clear();
    m_lines->clear();
    const SetReport report = Run(m_verify, /*showLines=*/true);
    m_repair->setVisible(report.repairable);
    m_repair->setDefault(report.repairable);
    m_close->setDefault(!report.repairable);
    (report.repairable ? m_repair : m_close)->setFocus();
}

// The repair's lines follow the verify's; the rows are then those of a fresh look at the set.
void CVerifyWindow::OnRepair() {
    if (m_running) {
        return;
    }
    m_lines->appendPlainText(QString());
    m_rows->clear();
    Run(
        [this](const SetReportListener& listener, ProgressView* progress) {
            SetReportListener linesOnly{{}, listener.onLine};
            return m_repairJob(linesOnly, progress);
        },
        /*showLines=*/true);
    const SetReport after = Run(m_verify, /*showLines=*/false);
    m_repair->setVisible(after.repairable);
    m_repair->setDefault(after.repairable);
    m_close->setDefault(!after.repairable);
    (after.repairable ? m_repair : m_close)->setFocus();
}

void CVerifyWindow::reject() {
    if (m_running) {
        m_progress->Stop();  // asks, as the Stop button does: the window waits for the job
        return;
    }
    QDialog::reject();
}

}  // namespace zelto::gui
