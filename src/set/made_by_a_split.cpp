#include "set/made_by_a_split.h"

#include <algorithm>
#include <cstdint>

#include "platform/file.h"
#include "set/restore_list.h"

namespace zelto {

namespace {

// `name` is `base`.N, a piece's name.
bool IsPieceName(std::string_view name, std::string_view base) {
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.') {
        return false;
    }
    name.remove_prefix(base.size() + 1);
    return std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

// A line of sha256sum's form ("DIGEST  NAME", "DIGEST *NAME") naming `base`.N.
bool NamesAPiece(std::string_view line, std::string_view base) {
    constexpr std::size_t kHex = 64;
    if (line.size() <= kHex + 2 || (line.substr(kHex, 2) != "  " && line.substr(kHex, 2) != " *")) {
        return false;
    }
    return IsPieceName(line.substr(kHex + 2), base);
}

}  // namespace

bool MadeByASplit(SetFile file, const std::string& path, std::string_view base) {
    switch (file) {
        case SetFile::BatchFile:
            // "echo ----- Zelto 復元BatFile ------" or "... Zelto restore batch file ...".
            return FileHead(path, 64).starts_with("echo off\r\necho. \r\necho ----- Zelto ");
        case SetFile::ShFile:
            return FileHead(path, 64).starts_with("#!/bin/sh\n# ----- Zelto ");
        case SetFile::RestoreList: {
            CStdioFile list;
            std::string line;
            return list.Open(path, CFile::modeRead) && list.ReadString(line) &&
                   IsRestoreListMagic(line);
        }
        case SetFile::SumFile: {
            // A split writes the pieces' lines first.
            CStdioFile sums;
            if (!sums.Open(path, CFile::modeRead)) {
                return false;
            }
            std::string line;
            for (int k = 0; k < 16 && sums.ReadString(line); ++k) {
                if (NamesAPiece(line, base)) {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

bool RecoveryFileDescribesAPiece(const std::string& path, std::string_view base) {
    // Each packet: "PAR2\0PKT", its length (8 bytes, little-endian), MD5, set ID, type; a file
    // description's name starts 56 bytes into its body. Evidence only: no MD5 is checked.
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    constexpr std::string_view kMagic{"PAR2\0PKT", 8};
    constexpr std::string_view kFileDescription{"PAR 2.0\0FileDesc", 16};
    constexpr std::size_t kHeader = 64, kNameAt = kHeader + 56;
    const std::string bytes = FileHead(path, kLimit);
    for (std::size_t at = bytes.find(kMagic); at != std::string::npos;
         at = bytes.find(kMagic, at + 1)) {
        if (at + kNameAt > bytes.size() ||
            std::string_view(bytes).substr(at + 48, 16) != kFileDescription) {
            continue;
        }
        std::uint64_t length = 0;
        for (int k = 7; k >= 0; --k) {
            length = (length << 8) | static_cast<unsigned char>(bytes[at + 8 + k]);
        }
        if (length <= kNameAt || length > bytes.size() - at) {
            continue;
        }
        std::string_view name = std::string_view(bytes).substr(at + kNameAt, length - kNameAt);
        name = name.substr(0, name.find('\0'));
        if (IsPieceName(name, base)) {
            return true;
        }
    }
    return false;
}

}  // namespace zelto
