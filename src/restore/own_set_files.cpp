#include "restore/own_set_files.h"

#include <optional>
#include <string_view>

#include "platform/file.h"
#include "restore/listed_pieces.h"
#include "restore/piece_reading.h"
#include "set/batch_file.h"
#include "set/sum_file.h"

namespace zelto {

namespace {

// The file's bytes compared, in order, with a text made a part at a time; the first difference
// ends the making (a list of billions of names is not written out for a file of a few lines).
class TextComparer {
  public:
    struct Differs {};

    explicit TextComparer(const std::string& path) : m_open(m_file.Open(path, CFile::modeRead)) {}

    bool Open() const { return m_open; }
    void Take(std::string_view text) {
        std::string read(text.size(), '\0');
        std::size_t got = 0;
        while (got < text.size()) {
            const std::size_t n = m_file.Read(read.data() + got, text.size() - got);
            if (n == 0) {
                throw Differs{};
            }
            got += n;
        }
        if (read != text) {
            throw Differs{};
        }
    }
    bool AtEnd() {
        char byte;
        return m_file.Read(&byte, 1) == 0;
    }

  private:
    CFile m_file;
    bool m_open;
};

// The list's piece lines by number, as the batch file's text asks for them: in order, twice.
class ListedPieceLines {
  public:
    explicit ListedPieceLines(const std::string& listPath) : m_listPath(listPath) {}

    std::string At(std::int64_t n) {
        if (n < m_next) {
            m_pieces.Open(m_listPath);
            m_next = 0;
        }
        std::string line;
        while (m_next <= n) {
            if (!m_pieces.Next(line)) {
                throw TextComparer::Differs{};
            }
            ++m_next;
        }
        return line;
    }
    bool Open() { return m_pieces.Open(m_listPath); }
    std::int64_t Count() const { return m_pieces.Count(); }

  private:
    std::string m_listPath;
    CListedPieces m_pieces;
    std::int64_t m_next = 0;
};

bool SameAsBatchText(const std::string& path, const std::string& listPath, bool japanese) {
    CStdioFile list;
    std::string magic, restored;
    if (!list.Open(listPath, CFile::modeRead | CFile::noFollow) || !list.ReadString(magic) ||
        !list.ReadString(restored)) {
        return false;
    }
    ListedPieceLines pieces(listPath);
    TextComparer file(path);
    if (!pieces.Open() || pieces.Count() < 1 || !file.Open()) {
        return false;
    }
    BatchFileSet set;
    set.restored = restored;
    set.first = 0;
    set.end = pieces.Count();
    set.pieceAt = [&](std::int64_t n) { return pieces.At(n); };
    set.japanese = japanese;
    try {
        // Written in text mode: each line end is CR LF on disk.
        WriteBatchFileText(set, [&](const std::string& text) {
            std::string lines;
            for (char c : text) {
                if (c == '\n') {
                    lines += '\r';
                }
                lines += c;
            }
            file.Take(lines);
        });
        return file.AtEnd();
    } catch (const TextComparer::Differs&) {
        return false;
    } catch (const CFileException&) {
        return false;
    }
}

std::string BareName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsTheSetsBatchFile(const std::string& path, const std::string& listPath) {
    return SameAsBatchText(path, listPath, true) || SameAsBatchText(path, listPath, false);
}

bool IsTheSetsShJoiner(const std::string& path, const Sha256Digest& whole) {
    // The heading and the digest's line stand within the script's first few KiB, before the
    // pieces' lines.
    const std::string start = FileHead(path, 65536);
    return start.starts_with("#!/bin/sh\n") &&
           start.find("\n# ----- Zelto sh joiner -----\n") != std::string::npos &&
           start.find("\noutput_sha256='" + ToHex(whole) + "'\n") != std::string::npos;
}

std::vector<std::string> TheSetsRecoveryFiles(const std::vector<std::string>& paths,
                                              const std::string& sumPath) {
    std::vector<std::string> own;
    if (paths.empty()) {
        return own;
    }
    SumFileDigests sums;
    for (const std::string& path : paths) {
        sums.Want(BareName(path));
    }
    if (ReadSumFile(sumPath, sums) != SumFileStatus::Read) {
        return own;
    }
    for (const std::string& path : paths) {
        const std::optional<Sha256Digest>* expected = sums.Find(BareName(path));
        Sha256Digest digest{};
        if (expected && *expected && ReadPiece(path, digest) == PieceState::Sound &&
            digest == **expected) {
            own.push_back(path);
        }
    }
    return own;
}

}  // namespace zelto
