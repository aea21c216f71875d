/*
 * Builds the names of a set's files by appending to its base name, and tests other names against
 * that same base. Exact membership compares with a rebuilt name or asks the recovery naming rule,
 * while the par2 test is looser. OfRecoveryFile works backwards, from a name to its base.
 */
#include "set/set_members.h"

#include <algorithm>

#include "platform/numbers.h"
#include "set/recovery_file_names.h"
#include "set/sum_file.h"

namespace zelto {

const char* SetFileExtension(SetFile file) {
    switch (file) {
        case SetFile::BatchFile:
            return ".bat";
        case SetFile::RestoreList:
            return ".zlt";
        case SetFile::SumFile:
            return kSumFileExtension;
        case SetFile::ShFile:
            return ".sh";
    }
    return "";
}

std::string PieceSuffix(std::int64_t n, std::int32_t noZeroPad) {
    std::string suffix = ".";
    // With padding, 7 gives ".007", 42 gives ".042" and 1000 gives ".1000"; without it, 7 gives
    // ".7".
    if (noZeroPad == 0) {
        if (n < 10) {
            suffix = ".00";
        } else if (n < 100) {
            suffix = ".0";
        }
    }
    return suffix + Itoa(n);
}

std::vector<std::string> SetMembers::RecoveryNames(std::uint32_t count) const {
    return RecoveryFileNames(m_base, count);
}

bool SetMembers::IsSetFile(std::string_view name) const {
    return std::ranges::any_of(kSetFiles, [&](SetFile file) { return name == Name(file); });
}

bool SetMembers::IsRecoveryFile(std::string_view name) const {
    return IsRecoveryFileName(m_base, name);
}

std::optional<std::string> SetMembers::OfRecoveryFile(std::string_view name) {
    constexpr std::string_view kIndex = kRecoveryIndexExtension;
    if (!name.ends_with(kIndex)) {
        return std::nullopt;
    }
    std::string base(name.substr(0, name.size() - kIndex.size()));
    // The cut at the last ".vol" stands only if the whole name fits the shorter base:
    // "A.vol0+1.par2" yields "A", but "A.vol.par2" keeps "A.vol".
    if (const std::size_t vol = base.rfind(".vol");
        vol != std::string::npos && IsRecoveryFileName(base.substr(0, vol), name)) {
        base.resize(vol);
    }
    if (base.empty() || !IsRecoveryFileName(base, name)) {
        return std::nullopt;
    }
    return base;
}

bool SetMembers::MayHoldRecoveryData(std::string_view name) const {
    constexpr std::string_view kPar2 = ".par2";
    // The length check keeps base and extension from overlapping: for base "a.par2", the name
    // "a.par2" is refused.
    if (name.size() < m_base.size() + kPar2.size() || !name.starts_with(m_base)) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kPar2.size());
    // Only ASCII letters of the extension are folded; the base must match byte for byte.
    const bool par2 = std::ranges::equal(tail, kPar2, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
    return par2 && (name.size() == m_base.size() + kPar2.size() || name[m_base.size()] == '.');
}

}  // namespace zelto
