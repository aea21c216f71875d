// The names of one set's files, and the answer to "is this file one of them".
//
// The rule: a file belongs to a set only under a name the split writes for it, NAME being the
// set's base name (the input's name without its extension, as in NAME.zlt): the pieces
// NAME.N, the batch file NAME.bat, the restore list NAME.zlt, the checksum file NAME.sha256,
// the sh joiner NAME.sh, and the recovery files NAME.par2 and NAME.volE+C.par2. A name that
// only starts like them (NAME.DOC.par2, a par2 file the user made for the rebuilt file) is not
// the set's: nothing lists it as a member, nothing removes it as one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

// The files the split may write beside the pieces, other than the recovery files.
enum class SetFile { BatchFile, RestoreList, SumFile, ShFile };
inline constexpr std::array<SetFile, 4> kSetFiles = {SetFile::BatchFile, SetFile::RestoreList,
                                                     SetFile::SumFile, SetFile::ShFile};

// ".bat", ".zlt", ".sha256", ".sh".
const char* SetFileExtension(SetFile file);

// Beside the pieces while a split writes them, an empty NAME.zelto-unfinished: a split that
// ends early (stopped, a full disk, killed, the power gone) keeps the pieces it wrote, and the
// file left behind tells a join from the first piece that they are not the whole set.
inline constexpr std::string_view kUnfinishedExtension = ".zelto-unfinished";

// ".N", with leading zeros up to three digits unless `noZeroPad` is 1: a piece's extension.
std::string PieceSuffix(std::int64_t n, std::int32_t noZeroPad);

class SetMembers {
  public:
    explicit SetMembers(std::string baseName) : m_base(std::move(baseName)) {}

    const std::string& BaseName() const { return m_base; }
    // Bare names.
    std::string Name(SetFile file) const { return m_base + SetFileExtension(file); }
    std::string PieceName(std::int64_t n, std::int32_t noZeroPad) const {
        return m_base + PieceSuffix(n, noZeroPad);
    }
    std::string UnfinishedMark() const { return m_base + std::string(kUnfinishedExtension); }
    // A split's recovery files for `count` recovery slices, index file first.
    std::vector<std::string> RecoveryNames(std::uint32_t count) const;

    // Whether `name` (bare) is the set's batch file, list, checksum file or sh joiner.
    bool IsSetFile(std::string_view name) const;
    // Whether `name` is NAME.par2 or NAME.volE+C.par2 for any numbers: a recovery file a split
    // of any count writes.
    bool IsRecoveryFile(std::string_view name) const;
    // Whether `name` may hold recovery data for the pieces: NAME.par2 or NAME.<anything>.par2,
    // in any case of letters, the split's own and those a par2 tool makes over the pieces. A
    // repair reads them all (each packet proves itself); they are not the set's members.
    bool MayHoldRecoveryData(std::string_view name) const;

    // The base name of the set whose recovery file `name` is (NAME of NAME.par2 or
    // NAME.volE+C.par2), or nullopt for a name that is no split's recovery file.
    static std::optional<std::string> OfRecoveryFile(std::string_view name);

  private:
    std::string m_base;
};

}  // namespace zelto
