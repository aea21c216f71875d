// The writer of the POSIX sh joiner (NAME.sh): the set's names and sizes handed to the script's
// text, written beside the pieces.
#include <optional>

#include "platform/control_bytes.h"
#include "platform/file.h"
#include "set/sh_joiner.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

bool CSplitJob::ScriptNamesUsable() {
    // The script quotes every name, so only what would garble its messages on a terminal is
    // refused; names the batch file cannot carry are fine here.
    for (const std::string& name : {m_source.GetName() + m_source.GetExt(), m_target.GetName()}) {
        if (HasControlByte(name)) {
            ShowMessage(m_host, Tr(split_text::kNameHasControlChar));
            ShowMessage(m_host, name);
            return false;
        }
    }
    return true;
}

std::int32_t CSplitJob::WriteShFile() {
    if (!ScriptNamesUsable()) {
        return 1;
    }
    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    std::optional<std::string> path = BesidePath(SetFile::ShFile);
    if (!path) {
        return 1;
    }

    ShJoinerSet set;
    // The name the list and the batch file rebuild, so all three joins and the checksum file agree.
    set.outputName = TravelForm(sourceName);
    // Each piece's name and size made when the script's text needs it, never all at once.
    const std::int64_t size = m_sourceSize;
    set.pieceCount = static_cast<std::size_t>(m_pieceCount);
    set.pieceAt = [&](std::size_t k) {
        const std::int64_t start = static_cast<std::int64_t>(k) * m_pieceSize;
        return ShJoinerPiece{PieceFileName(m_firstNumber + static_cast<std::int64_t>(k)),
                             std::min<std::int64_t>(m_pieceSize, size - start)};
    };
    if (m_wholeDigest) {
        set.sha256Hex = ToHex(*m_wholeDigest);
        set.sumFileName = Members().Name(SetFile::SumFile);
    }
    CFile file;
    if (!CreateBeside(*path, file, /*executable=*/true)) {
        return 1;
    }
    // Written in runs of 64 KiB as the text is made: a set of many pieces has a long script.
    std::string pending;
    WriteShJoinerScript(set, [&](std::string_view text) {
        pending += text;
        if (pending.size() >= 65536) {
            file.Write(pending.data(), pending.size());
            pending.clear();
        }
    });
    file.Write(pending.data(), pending.size());
    Written(file);
    file.Close();
    return 0;
}

}  // namespace zelto
