// The writer of the checksum file (NAME.sha256) from the digests the split took while copying.
#include <unistd.h>

#include <optional>

#include "platform/digest_list.h"
#include "platform/file.h"
#include "set/sum_file.h"
#include "split/split_job.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

namespace zelto {

std::int32_t CSplitJob::WriteSumFile() {
    // UTF-8 names as they are on disk: any name without a control character, which would
    // break its line.
    const std::string sourceName = m_source.GetName() + m_source.GetExt();
    if (!ScriptNamesUsable()) {
        return 1;
    }
    std::optional<std::string> path = BesidePath(SetFile::SumFile);
    if (!path) {
        return 1;
    }
    if (!m_wholeDigest || !m_pieceDigests || m_pieceDigests->Size() != m_pieceCount) {
        // No hashes were taken: nothing true could be written.
        ShowMessage(m_host, Tr(split_text::kCannotCreateFile));
        ShowMessage(m_host, *path);
        return 1;
    }
    CFile file;
    if (!CreateBeside(*path, file, /*executable=*/false)) {
        return 1;
    }
    std::string text;
    auto flush = [&] {
        file.Write(text.data(), text.size());
        text.clear();
    };
    std::int64_t number = m_firstNumber;
    const bool read = m_pieceDigests->ForEach([&](const Sha256Digest& digest) {
        text += SumFileLine(digest, PieceFileName(number++));
        if (text.size() >= 65536) {
            flush();
        }
    });
    if (!read) {
        // The digests kept on disk could not be read back: a file without them vouches for
        // nothing, so none is left.
        file.Close();
        ::unlink(path->c_str());
        ShowMessage(m_host, Tr(split_text::kCannotCreateFile));
        ShowMessage(m_host, *path);
        return 1;
    }
    // Their file goes now, before the flush at the end could write it to disk for nothing.
    m_pieceDigests.reset();
    for (const auto& [name, digest] : m_extraSums) {
        text += SumFileLine(digest, name);
    }
    // The whole file under the name the list gives it (the form CP932 reads back), so that
    // `sha256sum -c` passes on what our restore and the batch file rebuild.
    text += SumFileLine(*m_wholeDigest, TravelForm(sourceName));
    flush();
    Written(file);
    file.Close();
    return 0;
}

}  // namespace zelto
