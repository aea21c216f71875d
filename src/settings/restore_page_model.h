// The restore settings page without its window: the values of the Paste key as the page holds
// them, read with the page's own starting values, and stored by the page's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/option_store.h"
#include "settings/page_checks.h"
#include "settings/page_opening.h"

namespace zelto {

inline constexpr const char* kVersionText = "Ver 1.4";

class RestorePageModel {
  public:
    // Every member at the page's starting value, then the Paste key read over them.
    explicit RestorePageModel(const OptionStore& store);

    std::optional<CheckFailure> Check() const;

    // Tidies the folder (the member keeps the tidied text) and writes the whole Paste key, in
    // one save that keeps what other programs stored meanwhile in the values left unchanged
    // here (see PageOpening). False when the store could not be written (the page says nothing).
    bool Store();

    // True when the store was there but could not be read: the page shows its starting values.
    bool StoreUnreadable() const { return m_storeUnreadable; }

    std::string m_pastePath;
    std::int32_t m_message = 0;
    // Off unless stored: the set goes only when asked for.
    std::int32_t m_removePieces = 0;
    std::string m_version = kVersionText;  // shown on the page, never stored

  private:
    RegValues Values() const;

    OptionStore m_store;
    PageOpening m_opening;
    bool m_storeUnreadable = false;
};

}  // namespace zelto
