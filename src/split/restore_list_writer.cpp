// The writer side of the restore list (.zlt): the file to rebuild and its pieces, in order.
#include <optional>

#include "platform/cp932.h"
#include "platform/file.h"
#include "platform/numbers.h"
#include "set/restore_list.h"
#include "split/split_job.h"

namespace zelto {

std::int32_t CSplitJob::WriteRestoreList() {
    CStdioFile file;
    std::optional<std::string> source = BeginTravelFile(TravelFile::RestoreList, file);
    if (!source) {
        return 1;
    }
    file.WriteString(std::string(kRestoreListMagic) + "\n");
    file.WriteString(*source + "\n");
    file.WriteString(Itoa(m_pieceCount) + "\n");
    for (std::int64_t k = 0; k < m_pieceCount; ++k) {
        std::string name = PieceName(m_target, static_cast<std::int32_t>(m_firstNumber + k), 0);
        file.WriteString(*cp932::FromUtf8(name) + "\n");
    }
    file.Flush();
    Written(file.File());
    file.Close();
    return 0;
}

}  // namespace zelto
