// The report of a verify in a window a person reads: a row per piece and its state, the lines
// that sum the set up, and, when the recovery files can rebuild what is bad, a button that
// repairs the set and shows the result in the same window. While a job runs, the window shows
// its progress itself (label, bar, percentage) and its Stop button (or Esc) stops the job.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "app/set_report.h"
#include "app/verify_and_repair.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace zelto::gui {

class QtHost;

class CVerifyWindow : public QDialog {
    Q_OBJECT

  public:
    // Runs a job of the app layer with this window's listener and progress view; returns its
    // report. The main dialog hands one that keeps exceptions from unwinding through Qt.
    using JobRunner =
        std::function<SetReport(const SetReportListener& listener, ProgressView* progress)>;

    CVerifyWindow(JobRunner verify, JobRunner repair, QWidget* parent = nullptr);
    ~CVerifyWindow() override;

    // The verify, rows filled as the pieces are found; Close and Repair wait until it ends.
    void Verify();

    QTreeWidget* Rows() const { return m_rows; }
    QPlainTextEdit* Lines() const { return m_lines; }
    QPushButton* RepairButton() const { return m_repair; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* StopButton() const { return m_stop; }
    QProgressBar* Bar() const { return m_bar; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* PercentLabel() const { return m_percent; }
    bool Running() const { return m_running; }

    // A piece's state as the list shows it, in the program's language.
    static QString StateText(PieceState state);

  protected:
    void reject() override;  // Esc and the close box: while a job runs, its Stop

  private:
    class WindowProgress;

    void OnRepair();
    SetReport Run(const JobRunner& job, bool showLines);
    void SetRunning(bool running);

    JobRunner m_verify;
    JobRunner m_repairJob;
    QTreeWidget* m_rows = nullptr;
    QPlainTextEdit* m_lines = nullptr;
    QPushButton* m_repair = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    std::unique_ptr<WindowProgress> m_progress;
    bool m_running = false;
};

}  // namespace zelto::gui
