/*
 * Turns the text of checksum files into names and raw digest bytes: SFV lists, MD5 or SHA-256
 * lists in both of their line forms, and a key=value file giving a name, size and CRC-32. The list
 * parsers cut the text into lines, try each one alone and merge what parsed through AddCheckLine,
 * so the order of lines does not matter. A line that cannot be read is skipped without an error.
 * Names from the lists keep the encoding they were written in; the key=value reader brings its
 * names to UTF-8. Nothing is kept between calls.
 */
#include "set/check_files.h"

#include <algorithm>
#include <cctype>

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "set/sum_file.h"

namespace zelto {

namespace {

// Calls `take` with each line of `text`, its CR LF or LF taken off.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // With no LF left, end is npos and substr takes the rest, so an unterminated last line is
        // still read; a final LF adds no empty line after it.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        take(line);
    }
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The bytes `hex` writes, exactly `size` of them, or nullopt.
std::optional<std::string> FromHex(std::string_view hex, std::size_t size) {
    // This also keeps hex[k + 1] in range below: a size of 4 needs exactly 8 digits.
    if (hex.size() != 2 * size) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        const int high = HexDigitValue(hex[k]), low = HexDigitValue(hex[k + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Bytes are compared as unsigned char because tolower on a negative char is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool IsUtf8(std::string_view text) {
    for (std::size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
        // upwards lies past U+10FFFF: all get length 0 and are refused.
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || k + length > text.size()) {
            return false;
        }
        for (std::size_t t = 1; t < length; ++t) {
            if ((static_cast<unsigned char>(text[k + t]) & 0xC0) != 0x80) {
                return false;
            }
        }
        // A single byte at the very end has no second byte and stands in for itself. The leads
        // tested below are 3 or 4 bytes long, so their second byte is known to exist.
        const auto second = static_cast<unsigned char>(text[k + 1 < text.size() ? k + 1 : k]);
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        k += length;
    }
    return true;
}

}  // namespace

std::optional<CheckLine> ParseSfvLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') {
        return std::nullopt;
    }
    // Splitting at the last blank lets the name hold blanks: "my file.bin 1A2B3C4D" gives "my
    // file.bin" and the bytes 1A 2B 3C 4D.
    const std::size_t blank = line.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::string> crc = FromHex(line.substr(blank + 1), 4);
    std::string_view name = TrimBlanks(line.substr(0, blank));
    if (!crc || name.empty()) {
        return std::nullopt;
    }
    return CheckLine{std::string(name), *crc};
}

std::optional<CheckLine> ParseDigestLine(std::string_view line, CheckKind kind) {
    const std::size_t hexSize = 2 * DigestSize(kind);
    const std::string_view tag = kind == CheckKind::Md5 ? "MD5 (" : "SHA256 (";
    // As sha256sum -c and md5sum -c read them (the restore's reader, SumFileParser, holds to
    // them): a line holding a NUL byte or longer than any naming a file is none.
    if (line.size() > kMaxSumLine || line.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // The leading backslash marks an escaped name and comes before either form, so it is taken off
    // before the form is recognised.
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped) {
        line.remove_prefix(1);
    }
    std::string_view hex, name;
    if (line.starts_with(tag)) {
        // BSD form: the name runs to the last ") = ".
        const std::size_t close = line.rfind(") = ");
        if (close == std::string_view::npos || close < tag.size()) {
            return std::nullopt;
        }
        name = line.substr(tag.size(), close - tag.size());
        hex = line.substr(close + 4);
    } else {
        // Digits, a blank, a blank or '*', then at least one byte of name: for MD5 that is 35
        // bytes, with the name starting at index 34. The length test must come first, as it guards
        // the indexing.
        if (line.size() < hexSize + 3 || line[hexSize] != ' ' ||
            (line[hexSize + 1] != ' ' && line[hexSize + 1] != '*')) {
            return std::nullopt;
        }
        hex = line.substr(0, hexSize);
        name = line.substr(hexSize + 2);
    }
    std::optional<std::string> digest = FromHex(hex, DigestSize(kind));
    std::optional<std::string> plain = escaped ? UnescapeSumFileName(name) : std::string(name);
    // "-" is the tools' standard input, no file of the folder; "./NAME" names the same file
    // (Zelto writes an input named "-" so).
    if (plain && *plain == "-") {
        return std::nullopt;
    }
    // Done after the test for "-", so "./-" is kept as the file named "-". A bare "./" becomes
    // empty and is refused below.
    if (plain && plain->starts_with("./")) {
        plain->erase(0, 2);
    }
    if (!digest || !plain || plain->empty()) {
        return std::nullopt;
    }
    return CheckLine{std::move(*plain), std::move(*digest)};
}

void ParseCrcLine(std::string_view line, CrcFileInfo& info) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    // Left untrimmed, since blanks may belong to a name, and it may hold further '=' signs because
    // the first one splits the line.
    const std::string_view value = line.substr(equals + 1);
    if (EqualsNoCase(key, "filenameutf8")) {
        if (IsUtf8(value)) {
            info.utf8Name = std::string(value);
        }
    } else if (EqualsNoCase(key, "filename")) {
        // Written in the Windows code page of the machine that split.
        info.plainName = NameAsUtf8(value);
    } else if (EqualsNoCase(key, "size")) {
        const std::string_view digits = TrimBlanks(value);
        // Eighteen digits always fit in 64 bits, so stoll cannot throw; a sign or a longer number
        // leaves the size as it was.
        if (!digits.empty() && digits.size() <= 18 &&
            std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
            info.size = std::stoll(std::string(digits));
        }
    } else if (EqualsNoCase(key, "crc32")) {
        info.crc32 = FromHex(TrimBlanks(value), 4);
    }
}

// UTF-8 is tried first: bytes valid in both encodings are taken as UTF-8, and CP932 is the
// fallback.
std::optional<std::string> NameAsUtf8(std::string_view name) {
    return IsUtf8(name) ? std::optional<std::string>(name) : cp932::ToUtf8(name);
}

void AddCheckLine(CheckEntries& entries, CheckLine line) {
    // The digest is copied, not moved, because it is compared below. Repeating the same digest
    // changes nothing; a different one clears the entry but keeps the name. A cleared entry
    // differs from every digest, so A, B, A still ends with none.
    auto [at, added] = entries.try_emplace(std::move(line.name), line.digest);
    if (!added && at->second != line.digest) {
        at->second.reset();
    }
}

CheckEntries ParseSfvFile(std::string_view text) {
    CheckEntries entries;
    ForEachLine(text, [&](std::string_view line) {
        if (std::optional<CheckLine> parsed = ParseSfvLine(line)) {
            AddCheckLine(entries, std::move(*parsed));
        }
    });
    return entries;
}

// One kind holds for the whole text: read as MD5, a plain SHA-256 line has a digit where the blank
// should be at index 32 and is skipped.
CheckEntries ParseDigestFile(std::string_view text, CheckKind kind) {
    CheckEntries entries;
    ForEachLine(text, [&](std::string_view line) {
        if (std::optional<CheckLine> parsed = ParseDigestLine(line, kind)) {
            AddCheckLine(entries, std::move(*parsed));
        }
    });
    return entries;
}

CrcFileInfo ParseCrcFile(std::string_view text) {
    CrcFileInfo info;
    ForEachLine(text, [&](std::string_view line) { ParseCrcLine(line, info); });
    return info;
}

}  // namespace zelto
