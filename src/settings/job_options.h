// The options as the jobs use them: each stored value, or the job's own default where the
// store lacks it or holds something unreadable. The job driver starts every job from these,
// and `zelto-cli settings` shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/option_store.h"

namespace zelto {

// The values of each key that the jobs and the settings pages use.
inline constexpr std::string_view kCutValueNames[] = {
    "CutPath", "CutSize", "FirstExt", "ExtZero",  "BatFile",  "ZltFile",
    "Message", "SumFile", "ShFile",   "CutParts", "Recovery",
};
inline constexpr std::string_view kPasteValueNames[] = {"PastePath", "Message", "RemovePieces"};

// The split options, starting from the jobs' own defaults.
struct SplitOptions {
    std::string cutPath;  // empty: the pieces go into the input's own folder
    // Stored by RegValue::Size: four bytes without a sign up to 4294967295 (fat32), eight
    // above (dvd).
    std::int64_t cutSize = 1457664;  // the 1.44MByte preset
    std::int32_t firstExt = 0;
    std::int32_t extZero = 1;  // numbers without leading zeros
    std::int32_t message = 0;  // no confirmation boxes
    std::int32_t batFile = 1;
    std::int32_t zltFile = 1;
    std::int32_t sumFile = 1;  // the checksum file (.sha256)
    std::int32_t shFile = 1;   // the sh joiner (.sh)
    // Above 0: this many pieces of equal size, the last smaller, in place of cutSize.
    std::int32_t cutParts = 0;
    std::int32_t recovery = 0;  // recovery files for this many pieces (.par2); 0: none
};

struct RestoreOptions {
    std::string pastePath;  // empty: the restore list's own folder
    std::int32_t message = 0;
    // 1: once the rebuilt file is in place and proven by a checksum file, remove the set.
    std::int32_t removePieces = 0;
};

// The options from the Cut and the Paste key as read.
SplitOptions SplitOptionsFrom(const std::optional<OptionKey>& cut);
RestoreOptions RestoreOptionsFrom(const std::optional<OptionKey>& paste);

// The options from the store; `state` says whether it could be read.
SplitOptions ReadSplitOptions(const OptionStore& store, StoreState* state = nullptr);
RestoreOptions ReadRestoreOptions(const OptionStore& store, StoreState* state = nullptr);

}  // namespace zelto
