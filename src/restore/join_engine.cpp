#include "restore/join_engine.h"

#include <algorithm>
#include <cerrno>
#include <deque>

#include "platform/file.h"
#include "platform/replacing_file.h"
#include "restore/restore_messages.h"
#include "split/split_job.h"
#include "text/catalogue.h"

namespace zelto {

CFile* ReplacingFileSink::File() {
    return &m_file.File();
}

void ReplacingFileSink::Append(const char* bytes, std::size_t count) {
    m_file.File().Write(bytes, count);
}

void ReplacingFileSink::Written(std::int64_t total) {
    m_file.Written(total);
}

JoinEngine::JoinEngine(const std::string& folder, DigestKinds pieceKinds, DigestKinds wholeKinds)
    : m_trust(folder), m_pieceKinds(pieceKinds), m_wholeKinds(wholeKinds) {}

JoinEngine::End JoinEngine::ReadOne(const Piece& piece, JoinSink* sink, CFile& file, Report& report,
                                    const KeepAlive& keepAlive) {
    if (!piece.named) {
        return End::Missing;
    }
    struct ::stat& status = report.status;
    if (!file.Open(piece.path, CFile::modeRead | CFile::noFollow)) {
        report.error = errno;
        return errno == ENOENT                                                 ? End::Missing
               : errno == ELOOP || errno == EISDIR || errno == kNotRegularFile ? End::NotRegular
                                                                               : End::OpenFailed;
    }
    if (::fstat(file.Descriptor(), &status) != 0) {
        report.error = errno;
        return End::OpenFailed;
    }
    if (!m_trust.TrustedOpen(file.Descriptor())) {
        return End::NotTrusted;
    }
    CFile* output = sink != nullptr ? sink->File() : nullptr;
    if (output != nullptr) {
        // A piece reached through another name of the file being built would be read as it grows.
        struct ::stat built {};
        if (::fstat(output->Descriptor(), &built) != 0 ||
            (built.st_dev == status.st_dev && built.st_ino == status.st_ino)) {
            return End::IsTheOutput;
        }
    }
    // No further than the size the piece had when opened: a file that lies about its size (a
    // "regular" /proc file of size 0 that reads for ever) would fill the disk.
    const std::int64_t size = file.SizeAtOpen();
    if (piece.size >= 0 && size != piece.size) {
        return End::SizeDiffers;
    }
    const bool hashing = m_hasher != nullptr;
    std::int64_t done = 0;
    try {
        while (done < size) {
            const std::size_t chunk = hashing ? kHashSlotSize : kCopyBufferSize;
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(size - done, static_cast<std::int64_t>(chunk)));
            char* buffer = hashing ? m_hasher->Space(want) : m_buffer.get();
            std::size_t got = 0;
            // Nothing reads the bytes: where the file system shares extents, large clones.
            if (output != nullptr && !hashing && m_copier.Clones()) {
                got = m_copier.CloneAt(file, done, *output, m_length,
                                       static_cast<std::size_t>(std::min<std::int64_t>(
                                           size - done, static_cast<std::int64_t>(kCloneChunk))));
            }
            if (got == 0 && output != nullptr) {
                // With the hashes, the bytes hashed are the very bytes written.
                got = m_copier.Copy(
                    file, done, *output, m_length, want, buffer,
                    hashing ? RangeCopier::Bytes::AsWritten : RangeCopier::Bytes::NotNeeded);
            } else if (got == 0) {
                got = ReadAt(file, done, buffer, want);
                if (sink != nullptr && got != 0) {
                    sink->Append(buffer, got);
                }
            }
            if (got == 0) {
                break;
            }
            if (hashing) {
                m_hasher->Add(got);
            }
            done += static_cast<std::int64_t>(got);
            m_length += static_cast<std::int64_t>(got);
            if (sink != nullptr) {
                sink->Written(m_length);
            }
            if (keepAlive) {
                keepAlive(done, size);
            }
        }
        // Fewer bytes than its size, or more: the piece changed while read, or lies.
        char more;
        if (done != size || ReadAt(file, done, &more, 1) != 0) {
            return End::SizeChanged;
        }
    } catch (const CFileException&) {
        // A read error of the piece is its own end when nothing is written; with an output,
        // which error it was (the piece's or the output's) is the report's.
        if (sink != nullptr) {
            throw;
        }
        return End::ReadFailed;
    }
    // Written to in place while it was read: what was copied is no longer the piece.
    if (file.ChangeSinceOpen() != CFile::Change::None) {
        return End::Changed;
    }
    return End::Read;
}

bool JoinEngine::Run(JoinSink* sink, const Next& next, const OnPiece& onPiece,
                     const KeepAlive& keepAlive) {
    m_length = 0;
    m_whole = {};
    m_copier.Reset();
    m_hasher.reset();
    if (!m_pieceKinds.Empty() || !m_wholeKinds.Empty()) {
        m_hasher = m_threads
                       ? std::make_unique<CopyHasher>(kHashSlotSize, m_pieceKinds, m_wholeKinds)
                       : std::make_unique<CopyHasher>(kHashSlotSize, m_pieceKinds, m_wholeKinds,
                                                      /*threads=*/false);
    } else if (!m_buffer) {
        m_buffer = MakeCopyBuffer(kCopyBufferSize);
    }
    // Pieces read whose digests are still being taken; every piece ends a part of the hash, so
    // that the parts and the pieces stay one for one.
    std::deque<Report> pending;
    auto hear = [&](bool wait) {
        while (!pending.empty()) {
            if (m_hasher && !m_pieceKinds.Empty()) {
                std::optional<Digests> digests = wait ? m_hasher->WaitPart() : m_hasher->TakePart();
                if (!digests) {
                    return true;
                }
                pending.front().digests = *digests;
            }
            const Report report = std::move(pending.front());
            pending.pop_front();
            if (!onPiece(report)) {
                return false;
            }
        }
        return true;
    };

    for (std::int64_t index = 0;; ++index) {
        const std::optional<Piece> piece = next();
        if (!piece) {
            break;
        }
        Report report;
        report.index = index;
        report.path = piece->path;
        {
            CFile file;
            report.end = ReadOne(*piece, sink, file, report, keepAlive);
        }
        if (m_hasher) {
            m_hasher->EndPart();
        }
        pending.push_back(std::move(report));
        const bool read = pending.back().end == End::Read;
        // A piece that is not read is told at once, after the ones before it.
        if (!hear(!read)) {
            return false;
        }
        if (!read && sink != nullptr) {
            return false;
        }
    }
    if (m_hasher) {
        m_whole = m_hasher->Finish();
    }
    const bool heard = hear(true);
    m_hasher.reset();  // its threads leave
    return heard;
}

Failure PieceOpenFailure(const std::string& path, int error) {
    return {Tr(restore_text::kPieceOpenFailed), path, error, Failure::Action::Open};
}

}  // namespace zelto
