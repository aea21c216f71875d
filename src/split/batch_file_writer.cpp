// The writer of the restore batch file (NAME.bat): the names checked, the script's text
// (set/batch_file) written beside the pieces.
#include <optional>

#include "platform/cp932.h"
#include "platform/file.h"
#include "set/batch_file.h"
#include "set/travel_name.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto {

const char* CSplitJob::BatchFileNameRefusal() const {
    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    for (const std::string& name : {sourceName, m_target.GetName()}) {
        if (const char* refusal = TravelNameRefusal(name, TravelFile::BatchFile)) {
            return refusal;
        }
    }
    if (RestoresOverItself(TravelForm(sourceName), Members().Name(SetFile::BatchFile))) {
        return split_text::kNameIsBatchFile;
    }
    return nullptr;
}

std::int32_t CSplitJob::WriteBatchFile() {
    // A batch file that would be the input itself gets the refusal of every such file below.
    const std::string restored = TravelForm(m_source.GetName() + m_source.GetExt());
    const std::string name = Members().Name(SetFile::BatchFile);
    const std::string path = m_target.GetDrive() + m_target.GetDir() + name;
    if (!SameFile(path, m_source.GetPath()) && RestoresOverItself(restored, name)) {
        ShowMessage(m_host, Tr(split_text::kNameIsBatchFile));
        ShowMessage(m_host, m_source.GetName() + m_source.GetExt());
        return 1;
    }
    CStdioFile file;
    std::optional<std::string> source = BeginTravelFile(TravelFile::BatchFile, file);
    if (!source) {
        return 1;
    }

    BatchFileSet set;
    set.restored = *source;
    set.first = m_firstNumber;
    set.end = std::int64_t{m_firstNumber} + m_pieceCount;
    // Read on the Windows machine's console: in the splitting user's language.
    set.japanese = CurrentLanguage() == Language::Japanese;
    // The base name passed the check above, so every piece name converts. Each line names its
    // piece afresh: the 999 box comes with the first number past 999 (PieceName).
    set.pieceAt = [&](std::int64_t n) {
        return *cp932::FromUtf8(PieceName(m_target, static_cast<std::int32_t>(n), 0));
    };
    WriteBatchFileText(set, [&](const std::string& line) { file.WriteString(line); });
    file.Flush();
    Written(file.File());
    file.Close();
    return 0;
}

}  // namespace zelto
