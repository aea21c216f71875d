#include "split/sum_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file.h"

namespace zelto {

namespace {

// A line per piece of at most 64 + 2 + 255 + 1 bytes and at most 2147483647 pieces would be
// far more; this bound only keeps a file picked by mistake from being read into memory whole.
constexpr std::int64_t kMaxSumFileSize = std::int64_t{256} << 20;

}  // namespace

std::optional<std::string> UnescapeSumFileName(std::string_view name) {
    std::string plain;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (name[k] != '\\') {
            plain += name[k];
            continue;
        }
        if (++k == name.size()) {
            return std::nullopt;
        }
        if (name[k] == '\\') {
            plain += '\\';
        } else if (name[k] == 'n') {
            plain += '\n';
        } else {
            return std::nullopt;
        }
    }
    return plain;
}

std::string SumFileLine(const Sha256Digest& digest, std::string_view name) {
    return ToHex(digest) + "  " + std::string(name) + "\n";
}

SumFileEntries ParseSumFile(std::string_view text) {
    SumFileEntries entries;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const bool escaped = !line.empty() && line.front() == '\\';
        if (escaped) {
            line.remove_prefix(1);
        }
        if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) {
            continue;
        }
        std::optional<Sha256Digest> digest = DigestFromHex(line.substr(0, 64));
        std::optional<std::string> name =
            escaped ? UnescapeSumFileName(line.substr(66)) : std::string(line.substr(66));
        if (!digest || !name) {
            continue;
        }
        auto [at, added] = entries.try_emplace(*name, digest);
        if (!added && at->second != digest) {
            at->second.reset();
        }
    }
    return entries;
}

SumFileStatus ReadSumFile(const std::string& path, SumFileEntries& entries) {
    entries.clear();
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
        return SumFileStatus::Missing;
    }
    // The open for reading refuses a folder, FIFO or device without waiting on it.
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        return errno == ENOENT ? SumFileStatus::Missing : SumFileStatus::Unreadable;
    }
    if (::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxSumFileSize) {
        return SumFileStatus::Unreadable;
    }
    std::string text;
    char chunk[65536];
    try {
        while (std::size_t got = file.Read(chunk, sizeof chunk)) {
            text.append(chunk, got);
            if (static_cast<std::int64_t>(text.size()) > kMaxSumFileSize) {
                return SumFileStatus::Unreadable;
            }
        }
    } catch (const CFileException&) {
        return SumFileStatus::Unreadable;
    }
    entries = ParseSumFile(text);
    return SumFileStatus::Read;
}

}  // namespace zelto
