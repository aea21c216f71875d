#include "set/sum_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/file.h"

namespace zelto {

namespace {

constexpr std::size_t kHexDigits = 64;
constexpr std::string_view kTag = "SHA256";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// sha256sum writes a name holding a backslash or a line end with a leading backslash and these
// escaped; nullopt for an escape it never writes (sha256sum refuses such a line).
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
        switch (name[k]) {
            case '\\':
                plain += '\\';
                break;
            case 'n':
                plain += '\n';
                break;
            case 'r':
                plain += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return plain;
}

namespace {

// "SHA256 (NAME) = HEX", after the blanks and the escape mark; nullopt unless it is one.
std::optional<std::pair<std::string_view, std::string_view>> SplitTagged(std::string_view line) {
    line.remove_prefix(kTag.size());
    if (!line.empty() && line.front() == ' ') {
        line.remove_prefix(1);
    }
    if (line.empty() || line.front() != '(') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    // The name ends at the last ')': a name may hold ") = " itself, a digest never a ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(close + 1);
    auto skipBlanks = [&rest] {
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }
    };
    skipBlanks();
    if (rest.empty() || rest.front() != '=') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    skipBlanks();
    return std::pair{line.substr(0, close), rest};
}

}  // namespace

std::string SumFileLine(const Sha256Digest& digest, std::string_view name) {
    return ToHex(digest) + "  " + (name == "-" ? "./" : "") + std::string(name) + "\n";
}

void SumFileParser::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        const std::string_view part = bytes.substr(0, lf);
        if (!m_tooLong) {
            if (m_line.size() + part.size() > kMaxSumLine) {
                m_tooLong = true;
                m_line.clear();
            } else {
                m_line.append(part);
            }
        }
        if (lf == std::string_view::npos) {
            return;
        }
        if (!m_tooLong) {
            Line(m_line);
        }
        m_line.clear();
        m_tooLong = false;
        bytes.remove_prefix(lf + 1);
    }
}

void SumFileParser::End() {
    if (!m_tooLong && !m_line.empty()) {
        Line(m_line);
    }
    m_line.clear();
    m_tooLong = false;
}

void SumFileParser::Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // sha256sum measures a line holding a NUL byte whole but reads its name only up to the NUL:
    // such a line may still decide the plain form, as it does there, but is never taken.
    const bool take = line.find('\0') == std::string_view::npos;
    while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
    }
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped) {
        line.remove_prefix(1);
    }
    std::string_view name, hex;
    if (line.starts_with(kTag)) {
        auto parts = SplitTagged(line);
        if (!parts || parts->second.size() != kHexDigits) {
            return;
        }
        std::tie(name, hex) = *parts;
    } else {
        // At least the digest, one blank and a name of one byte.
        if (line.size() < kHexDigits + 2 || !IsBlank(line[kHexDigits])) {
            return;
        }
        hex = line.substr(0, kHexDigits);
        if (!DigestFromHex(hex)) {
            return;  // before the form is decided, as sha256sum checks the digits first
        }
        std::string_view rest = line.substr(kHexDigits + 1);
        const bool marked = rest.size() > 1 && (rest.front() == ' ' || rest.front() == '*');
        if (!marked) {
            // The reversed form ("HEX NAME"), which sha256sum takes only while no marked line
            // came first.
            if (m_form == PlainForm::Marked) {
                return;
            }
            m_form = PlainForm::Reversed;
        } else if (m_form != PlainForm::Reversed) {
            m_form = PlainForm::Marked;
            rest.remove_prefix(1);
        }
        name = rest;
    }
    std::optional<Sha256Digest> digest = DigestFromHex(hex);
    if (!digest || !take) {
        return;
    }
    std::optional<std::string> plain = escaped ? UnescapeSumFileName(name) : std::string(name);
    if (!plain || *plain == "-") {
        return;
    }
    std::string_view file = *plain;
    if (file.starts_with("./")) {
        file.remove_prefix(2);
    }
    m_onLine(file, *digest);
}

void SumFileDigests::Want(std::string_view name) {
    m_keyHash.Update(name.data(), name.size());
    Entry entry;
    entry.key = m_keyHash.Final();
    m_entries.push_back(entry);
}

void SumFileDigests::Seal() {
    std::sort(m_entries.begin(), m_entries.end());
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                    m_entries.end());
}

SumFileDigests::Entry* SumFileDigests::Lookup(std::string_view name) const {
    m_keyHash.Update(name.data(), name.size());
    Entry wanted;
    wanted.key = m_keyHash.Final();
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), wanted);
    return at != m_entries.end() && at->key == wanted.key ? &*at : nullptr;
}

void SumFileDigests::Take(std::string_view name, const Sha256Digest& digest) {
    Entry* entry = Lookup(name);
    if (!entry) {
        return;
    }
    if (!entry->named) {
        entry->named = true;
        entry->digest = digest;
    } else if (entry->digest != digest) {
        entry->digest.reset();
    }
}

const std::optional<Sha256Digest>* SumFileDigests::Find(std::string_view name) const {
    const Entry* entry = Lookup(name);
    return entry && entry->named ? &entry->digest : nullptr;
}

SumFileStatus ReadSumFile(const std::string& path, SumFileDigests& digests) {
    digests.Seal();
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
        // A list name near the length limit leaves no room for the extension: no file can
        // have that name.
        return errno == ENOENT || errno == ENAMETOOLONG ? SumFileStatus::Missing
                                                        : SumFileStatus::Unreadable;
    }
    // Something of that name is there: it is read, or the run stops. A link is never followed
    // (a dangling one would hide a checksum file as well as a missing one does), and the open
    // refuses a folder, FIFO or device without waiting on it.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::noFollow)) {
        return SumFileStatus::Unreadable;
    }
    SumFileParser parser([&digests](std::string_view name, const Sha256Digest& digest) {
        digests.Take(name, digest);
    });
    char chunk[65536];
    try {
        for (std::int64_t left = file.SizeAtOpen(); left > 0;) {
            const auto want = static_cast<std::size_t>(
                std::min<std::int64_t>(left, static_cast<std::int64_t>(sizeof chunk)));
            const std::size_t got = file.Read(chunk, want);
            if (got == 0) {
                break;
            }
            parser.Feed(std::string_view(chunk, got));
            left -= static_cast<std::int64_t>(got);
        }
    } catch (const CFileException&) {
        return SumFileStatus::Unreadable;
    }
    parser.End();
    return SumFileStatus::Read;
}

}  // namespace zelto
