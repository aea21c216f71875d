// The split settings page without its window: the values of the Cut key as the page holds
// them, read with the page's own starting values, and stored by the page's rules. The desktop
// page binds its controls to these members; zelto-cli edits them directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui_host.h"
#include "settings/job_options.h"
#include "settings/option_store.h"
#include "settings/page_checks.h"
#include "settings/page_opening.h"

namespace zelto {

struct SizePreset {
    const char* label;
    std::int32_t size;
};

// The four preset buttons, in their order; index 4 is "ｻｲｽﾞ指定", the size box.
inline constexpr std::array<SizePreset, 4> kSizePresets = {{
    {"640KByte", 637952},
    {"1.25MByte", 1250304},
    {"1.44MByte", 1457664},
    {"230MByte", 228278272},
}};
inline constexpr std::int32_t kSizeGivenChoice = 4;
// Index 5 is "分割数": a count of pieces in its own box, stored as CutParts beside the size.
inline constexpr std::int32_t kPartsChoice = 5;

// A stored size of 0 is replaced by this one, after two boxes.
inline constexpr std::int32_t kZeroSizeReplacement = 1457664;
inline constexpr const char* kZeroSizeError = "error) 指定分割サイズが 0 Byte";
inline constexpr const char* kZeroSizeReplaced = "分割サイズを 1457664 Byteに指定します";

// The button a stored size checks: a preset's index for its exact byte count, else 4.
std::int32_t SizeChoiceFor(std::int64_t size);

class SplitPageModel {
  public:
    // Every member at the page's starting value, then the Cut key read over them.
    explicit SplitPageModel(const OptionStore& store);

    // A preset button clicked: its byte count goes into the size box. The desktop page checks
    // the button itself; zelto-cli sets m_sizeChoice too.
    void ChoosePreset(int index);

    // The checks of taking the fields in, in their order; the first failure.
    std::optional<CheckFailure> Check() const;

    // Stores the page: a checked preset wins over the size box, a size of 0 becomes 1457664
    // after two boxes, the folder is tidied (the member keeps the tidied text), and the whole
    // Cut key is written, in one save that keeps what other programs stored meanwhile in the
    // values left unchanged here (see PageOpening). False when the store could not be written
    // (the page says nothing).
    bool Store(UiHost& host);

    // True when the store was there but could not be read: the page shows its starting values.
    bool StoreUnreadable() const { return m_storeUnreadable; }

    // The starting values are the jobs' own defaults (SplitOptions), so a page opened on an
    // empty store shows what a split would do, and OK at once stores exactly that.
    std::string m_cutPath;
    std::int32_t m_sizeChoice = SizeChoiceFor(SplitOptions{}.cutSize);
    std::int32_t m_firstExt = SplitOptions{}.firstExt;
    std::int64_t m_cutSize = SplitOptions{}.cutSize;  // 0 to kMaxCutSize
    std::int32_t m_batFile = SplitOptions{}.batFile;
    std::int32_t m_message = SplitOptions{}.message;
    std::int32_t m_zltFile = SplitOptions{}.zltFile;
    std::int32_t m_extZero = SplitOptions{}.extZero;
    std::int32_t m_sumFile = SplitOptions{}.sumFile;
    std::int32_t m_shFile = SplitOptions{}.shFile;
    // Cut.Recovery as the check box and its count box show it: a stored count above 0 checks
    // the box (the jobs write no recovery files for 0 or less); unchecked stores 0.
    std::int32_t m_recoveryOn = SplitOptions{}.recovery > 0 ? 1 : 0;
    std::int32_t m_recoveryCount = 1;
    // The count box of "分割数": CutParts when that choice is checked (m_sizeChoice 5); the
    // size box keeps its own value either way.
    std::int32_t m_cutParts = 2;

  private:
    void ReadFrom(const OptionKey& key);
    // The values as the page writes them, in its order.
    RegValues Values() const;

    OptionStore m_store;
    PageOpening m_opening;
    bool m_storeUnreadable = false;
};

}  // namespace zelto
