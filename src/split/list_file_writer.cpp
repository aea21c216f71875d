// The writer of the restore list (NAME.zlt): the names checked, the list's text
// (set/restore_list) written beside the pieces.
#include <optional>

#include "platform/cp932.h"
#include "platform/file.h"
#include "set/restore_list.h"
#include "split/split_job.h"

namespace zelto {

std::int32_t CSplitJob::WriteRestoreList() {
    CStdioFile file;
    std::optional<std::string> source = BeginTravelFile(TravelFile::RestoreList, file);
    if (!source) {
        return 1;
    }
    // The base name passed the check above, so every piece name converts.
    WriteRestoreListText(
        *source, m_pieceCount,
        [&](std::int64_t k) {
            return *cp932::FromUtf8(
                PieceName(m_target, static_cast<std::int32_t>(m_firstNumber + k), 0));
        },
        [&](const std::string& line) { file.WriteString(line); });
    file.Flush();
    Written(file.File());
    file.Close();
    return 0;
}

}  // namespace zelto
