// The writer side of the restore list (.zlt): the file to rebuild and its pieces, in order.
#include <optional>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "restore/restore_list.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "split/travel_name.h"

namespace zelto {

// Gives 0 once the list is written and 1 for a stop or a refusal, each decided before the first
// line goes out. The lines stand in the order CheckSet reads them: magic, file to rebuild, count,
// pieces.
std::int32_t CSplitJob::WriteRestoreList() {
    if (m_confirmEach == 1 &&
        ConfirmStop(m_host, split_text::kListStart, split_text::kListStopQuestion)) {
        return 1;
    }
    std::optional<std::string> source =
        TravelName(m_host, m_source.GetName() + m_source.GetExt(), TravelFile::RestoreList);
    if (!source || !TravelName(m_host, m_target.GetName(), TravelFile::RestoreList)) {
        return 1;
    }
    const std::string path = m_target.GetDrive() + m_target.GetDir() + m_target.GetName() + ".zlt";
    // Must come before Open: modeCreate would empty the source if it is itself the file called
    // NAME.zlt.
    if (SameFile(path, m_source.GetPath())) {
        ShowMessage(m_host, split_text::kOverwritesSource);
        ShowMessage(m_host, path);
        return 1;
    }
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate)) {
        ShowMessage(m_host, split_text::kCannotCreateFile);
        ShowMessage(m_host, path);
        return 1;
    }
    file.WriteString(std::string(kRestoreListMagic) + "\n");
    file.WriteString(*source + "\n");
    file.WriteString(Itoa(m_pieceCount) + "\n");
    // Writes exactly as many names as the count line above promises, since a reader takes that
    // many lines. With m_firstNumber 1 and m_pieceCount 3 the numbers are 1, 2 and 3.
    for (std::int64_t k = 0; k < m_pieceCount; ++k) {
        std::string name = PieceName(m_target, static_cast<std::int32_t>(m_firstNumber + k), 0);
        file.WriteString(*cp932::FromUtf8(name) + "\n");
    }
    file.Close();
    return 0;
}

}  // namespace zelto
