// What a settings page read and showed when it opened. The page stores every value of its key
// on OK, but the sheet may stay open for long while another program (zelto-cli, or a second
// sheet) saves: a value the user left as it opened with, and that the store has changed since,
// keeps the store's newer value.
#pragma once

#include <optional>

#include "settings/option_store.h"

namespace zelto {

class PageOpening {
  public:
    PageOpening() = default;
    PageOpening(std::optional<OptionKey> read, RegValues shown)
        : m_read(std::move(read)), m_shown(std::move(shown)) {}

    // The values to store, given the page's values now and the key as the store holds it at
    // the moment of the save (read under the store's lock).
    RegValues ToStore(const RegValues& now, const std::optional<OptionKey>& current) const;

  private:
    std::optional<OptionKey> m_read;
    RegValues m_shown;
};

}  // namespace zelto
