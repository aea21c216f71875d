// What the readers of other tools' check files must keep for any input, shared by the fuzz
// target and the test that replays its corpus: not a second copy of their rules, but what a
// join relies on.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "set/check_files.h"
#include "set/foreign_volume.h"
#include "set/sum_file.h"

namespace zelto::testing {

// An empty text when every property holds, else the first that does not.
inline std::string CheckFileProperties(std::string_view bytes) {
    // Every entry has a name and a digest of its kind's size.
    auto wellFormed = [](const CheckEntries& entries, CheckKind kind) {
        for (const auto& [name, digest] : entries) {
            if (name.empty() || (digest && digest->size() != DigestSize(kind))) {
                return false;
            }
        }
        return true;
    };
    const CheckEntries sfv = ParseSfvFile(bytes);
    if (!wellFormed(sfv, CheckKind::Crc32)) {
        return "an sfv entry without a name or with a CRC of another size";
    }
    for (const auto& [name, digest] : sfv) {
        // A name and a CRC written as a tool writes them read back as they were.
        if (!digest || name.front() == ';' || name.find_first_of("\r\n") != std::string::npos) {
            continue;
        }
        std::string hex;
        for (unsigned char byte : *digest) {
            const char* digits = "0123456789ABCDEF";
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        std::optional<CheckLine> again = ParseSfvLine(name + " " + hex);
        if (!again || again->name != name || again->digest != *digest) {
            return "an sfv entry does not read back: " + name;
        }
    }
    for (CheckKind kind : {CheckKind::Md5, CheckKind::Sha256}) {
        const CheckEntries entries = ParseDigestFile(bytes, kind);
        if (!wellFormed(entries, kind)) {
            return "a digest entry without a name or with a digest of another size";
        }
        // sha256sum's own line for a bare name it writes without escapes reads back as that
        // name (a name holding a '/' is no file of the folder, and "././x" reads as "./x").
        for (const auto& [name, digest] : entries) {
            if (!digest || kind != CheckKind::Sha256 ||
                name.find_first_of("\\\n\r/") != std::string::npos) {
                continue;
            }
            Sha256Digest raw;
            std::copy(digest->begin(), digest->end(), raw.begin());
            std::string line = SumFileLine(raw, name);
            line.pop_back();
            std::optional<CheckLine> again = ParseDigestLine(line, kind);
            if (!again || again->name != name || again->digest != *digest) {
                return "a sha256sum line does not read back: " + name;
            }
        }
    }
    // The join's reader and the restore's (SumFileParser, which holds to sha256sum -c) give a
    // line one verdict: each line the first takes names the same file with the same digest for
    // the second (a name "-" is the tools' standard input, no file: neither takes it).
    for (std::string_view text = bytes; !text.empty();) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::optional<CheckLine> taken = ParseDigestLine(line, CheckKind::Sha256);
        if (!taken) {
            continue;
        }
        std::vector<std::pair<std::string, Sha256Digest>> read;
        SumFileParser parser([&](std::string_view name, const Sha256Digest& digest) {
            read.emplace_back(std::string(name), digest);
        });
        parser.Feed(std::string(raw) + "\n");
        if (read.size() != 1 || read[0].first != taken->name ||
            std::string(read[0].second.begin(), read[0].second.end()) != taken->digest) {
            return "a sha256 line the two readers read otherwise: " + std::string(line);
        }
    }
    const CrcFileInfo crc = ParseCrcFile(bytes);
    if ((crc.size && *crc.size < 0) || (crc.crc32 && crc.crc32->size() != 4)) {
        return "a .CRC size below 0 or a CRC of another size";
    }
    if (crc.Name() && crc.Name()->find('\n') != std::string::npos) {
        return "a .CRC name holding a line end";
    }
    VolumeFromSignature(bytes);  // must only not fail
    return {};
}

}  // namespace zelto::testing
