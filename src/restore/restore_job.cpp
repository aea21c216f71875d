#include "restore/restore_job.h"

#include <memory>
#include <optional>

#include "platform/file.h"
#include "platform/numbers.h"
#include "progress/job_progress_dlg.h"
#include "restore/restore_list.h"
#include "restore/restore_messages.h"
#include "split/split_job.h"

namespace zelto {

namespace {

// What one run holds: the buffer, the files and the progress window. Every member releases
// itself, so each way out of Restore, an exception included, closes the files, takes the window
// down (enabling the main window) and ends the wait cursor. Nothing written is deleted.
struct RestoreRun {
    explicit RestoreRun(UiHost& host)
        : buffer(std::make_unique_for_overwrite<char[]>(kCopyBufferSize)), progress(host) {}

    std::unique_ptr<char[]> buffer;
    CStdioFile list;
    CFile output;
    CFile piece;
    CJobProgressDlg progress;
    std::unique_ptr<WaitCursor> waitCursor;
};

}  // namespace

CRestoreJob::CRestoreJob(UiHost& host, const std::string& listPath, const std::string& destPath,
                         std::int32_t confirmEach)
    : m_host(host), m_confirmEach(confirmEach) {
    m_list.SetPath(listPath);
    m_dest.SetPath(destPath);
}

std::string CRestoreJob::Folder() const {
    return m_dest.GetDrive() + m_dest.GetDir();
}

bool CRestoreJob::AskToStop(const std::string& question) {
    return m_confirmEach == 1 && ConfirmStop(m_host, question, restore_text::kStopQuestion);
}

void CRestoreJob::ShowWithPath(const char* reason, const std::string& path) {
    ShowMessage(m_host, reason);
    ShowMessage(m_host, path);
}

bool CRestoreJob::OutputIsAnInput(const std::string& outputName) {
    const std::string output = m_output.GetPath();
    if (output == m_list.GetPath() || SameFile(output, m_list.GetPath())) {
        return true;
    }
    // A second reader over the same list, so that the pieces need not be held in memory. It
    // looks at exactly the lines that the copy loop will read and stops where that loop would.
    CStdioFile list;
    if (!list.Open(m_list.GetPath(), CFile::modeRead)) {
        return false;  // the copy loop never gets to read a piece from it either
    }
    std::string line;
    list.ReadString(line);
    list.ReadString(line);
    list.ReadString(line);
    for (std::int64_t remaining = Atoi(line); remaining != 0; --remaining) {
        list.ReadString(line);
        std::optional<std::string> name = BareNameToUtf8(line);
        if (!name) {
            return false;
        }
        if (*name == outputName || SameFile(output, Folder() + *name)) {
            return true;
        }
    }
    return false;
}

std::int32_t CRestoreJob::Restore() {
    RestoreRun run(m_host);
    const std::string folder = Folder();

    if (AskToStop(restore_text::kStart)) {
        return 1;
    }
    if (!run.list.Open(m_list.GetPath(), CFile::modeRead)) {
        ShowWithPath(restore_text::kListOpenFailed, m_list.GetPath());
        return 1;
    }
    std::string line;
    run.list.ReadString(line);
    if (!IsRestoreListMagic(line)) {
        ShowMessage(m_host, restore_text::kNotAList);
        return 1;
    }

    run.list.ReadString(line);
    std::optional<std::string> outputName = BareNameToUtf8(line);
    m_output.SetPath(folder + (outputName ? *outputName : NameForMessage(line)));
    if (!outputName) {
        ShowWithPath(restore_text::kOutputCreateFailed, m_output.GetPath());
        return 1;
    }
    if (OutputIsAnInput(*outputName)) {
        ShowWithPath(restore_text::kOutputIsInput, m_output.GetPath());
        return 1;
    }
    // The name comes from the list: a symbolic link of that name is never followed.
    if (!run.output.Open(m_output.GetPath(), CFile::modeCreate | CFile::noFollow)) {
        ShowWithPath(restore_text::kOutputCreateFailed, m_output.GetPath());
        return 1;
    }

    run.list.ReadString(line);
    // 64 bits, so that counting a negative count further down never overflows.
    std::int64_t remaining = Atoi(line);

    run.progress.Create();
    run.progress.SetRange(0, static_cast<std::int32_t>(remaining));
    run.progress.SetStep(1);
    run.waitCursor = std::make_unique<WaitCursor>(m_host);

    const std::string outputShortName = m_output.GetName() + m_output.GetExt();
    while (remaining != 0) {
        if (AskToStop(restore_text::kReadListQuestion)) {
            return 1;
        }
        run.list.ReadString(line);
        std::optional<std::string> pieceName = BareNameToUtf8(line);
        m_piece.SetPath(folder + (pieceName ? *pieceName : NameForMessage(line)));
        if (AskToStop(m_piece.GetPath() + restore_text::kPieceQuestionSuffix)) {
            return 1;
        }
        if (!pieceName || !run.piece.Open(m_piece.GetPath(), CFile::modeRead)) {
            ShowWithPath(restore_text::kPieceOpenFailed, m_piece.GetPath());
            return 1;
        }
        // A piece reached through a link to the output would be read while it grows, forever.
        if (SameFile(m_piece.GetPath(), m_output.GetPath())) {
            ShowWithPath(restore_text::kOutputIsInput, m_piece.GetPath());
            return 1;
        }
        run.progress.SetStatusText(m_piece.GetName() + m_piece.GetExt() +
                                   restore_text::kStatusMiddle + outputShortName);
        for (;;) {
            std::size_t got = run.piece.Read(run.buffer.get(), kCopyBufferSize);
            if (got == 0) {
                break;
            }
            run.output.Write(run.buffer.get(), got);
            run.progress.KeepAlive();
        }
        if (run.progress.PollCancel() && AskYesNo(m_host, restore_text::kStopQuestion)) {
            return 1;
        }
        run.progress.StepIt();
        run.waitCursor->Restore();
        --remaining;
        run.piece.Close();
    }
    run.waitCursor.reset();
    run.output.Close();
    return 0;
}

}  // namespace zelto
