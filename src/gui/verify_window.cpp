#include "gui/verify_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/qt_host.h"
#include "text/catalogue.h"

namespace zelto::gui {

namespace {

QString FromTr(const char* japanese) {
    return QString::fromUtf8(Tr(japanese));
}

}  // namespace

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
    m_rows->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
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
    connect(m_repair, &QPushButton::clicked, this, &CVerifyWindow::OnRepair);
    connect(m_close, &QPushButton::clicked, this, &CVerifyWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_repair);
    buttons->addWidget(m_close);
    layout->addWidget(piecesLabel);
    layout->addWidget(m_rows, 1);
    layout->addWidget(linesLabel);
    layout->addWidget(m_lines);
    layout->addLayout(buttons);
    resize(480, 360);
}

void CVerifyWindow::SetRunning(bool running) {
    m_running = running;
    m_close->setEnabled(!running);
    m_repair->setEnabled(!running);
}

// Each piece and line is shown as soon as the job has it, and the window repainted: a long
// verify shows how far it has come.
SetReport CVerifyWindow::Run(const JobRunner& job, bool showLines) {
    SetRunning(true);
    SetReportListener listener;
    listener.onPiece = [this](const PieceReport& piece) {
        auto* row = new QTreeWidgetItem(
            m_rows, {QString::fromStdString(piece.name), StateText(piece.state)});
        m_rows->scrollToItem(row);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (showLines) {
        listener.onLine = [this](const std::string& line) {
            m_lines->appendPlainText(QString::fromStdString(line));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }
    SetReport report = job(listener);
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
        [this](const SetReportListener& listener) {
            SetReportListener linesOnly{{}, listener.onLine};
            return m_repairJob(linesOnly);
        },
        /*showLines=*/true);
    const SetReport after = Run(m_verify, /*showLines=*/false);
    m_repair->setVisible(after.repairable);
    m_repair->setDefault(after.repairable);
    m_close->setDefault(!after.repairable);
    (after.repairable ? m_repair : m_close)->setFocus();
}

void CVerifyWindow::reject() {
    if (!m_running) {
        QDialog::reject();
    }
}

}  // namespace zelto::gui
