#include "set/made_by_a_split.h"

#include <algorithm>

#include "platform/file.h"
#include "set/restore_list.h"

namespace zelto {

namespace {

// The file's first `count` bytes, fewer when it is shorter; empty when it cannot be read.
std::string Head(const std::string& path, std::size_t count) {
    CFile file;
    std::string head(count, '\0');
    if (!file.Open(path, CFile::modeRead)) {
        return {};
    }
    std::size_t got = 0;
    try {
        while (got < count) {
            const std::size_t n = file.Read(head.data() + got, count - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
    } catch (const CFileException&) {
        return {};
    }
    head.resize(got);
    return head;
}

// A line of sha256sum's form ("DIGEST  NAME", "DIGEST *NAME") naming `base`.N.
bool NamesAPiece(std::string_view line, std::string_view base) {
    constexpr std::size_t kHex = 64;
    if (line.size() <= kHex + 2 || (line.substr(kHex, 2) != "  " && line.substr(kHex, 2) != " *")) {
        return false;
    }
    std::string_view name = line.substr(kHex + 2);
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.') {
        return false;
    }
    name.remove_prefix(base.size() + 1);
    return std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool MadeByASplit(SetFile file, const std::string& path, std::string_view base) {
    switch (file) {
        case SetFile::BatchFile:
            // "echo ----- Zelto 復元BatFile ------" or "... Zelto restore batch file ...".
            return Head(path, 64).starts_with("echo off\r\necho. \r\necho ----- Zelto ");
        case SetFile::ShFile:
            return Head(path, 64).starts_with("#!/bin/sh\n# ----- Zelto ");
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

}  // namespace zelto
