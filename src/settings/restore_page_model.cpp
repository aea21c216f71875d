/*
 * Loads the restore page's values from one key, checks the folder text and saves the values back.
 * The constructor lays stored values over the starting ones and then records the result in a
 * PageOpening. Store() gives that record the present values and the key UpdateKey supplies, and
 * writes what it returns.
 */
#include "settings/restore_page_model.h"

#include "settings/folder_path.h"
#include "settings/job_options.h"

namespace zelto {

RestorePageModel::RestorePageModel(const OptionStore& store) : m_store(store) {
    StoreState state = StoreState::Missing;
    std::optional<OptionKey> key = store.ReadKey(kPasteKey, &state, kPasteValueNames);
    m_storeUnreadable = state == StoreState::Unreadable;
    if (key) {
        m_pastePath = key->ReadText("PastePath").value_or(m_pastePath);
        m_message = key->ReadNumber("Message").value_or(m_message);
        m_removePieces = key->ReadNumber("RemovePieces").value_or(m_removePieces);
    }
    // Must follow the reads above: Values() takes the members as they stand, and key is moved away
    // here.
    m_opening = PageOpening(std::move(key), Values());
}

std::optional<CheckFailure> RestorePageModel::Check() const {
    return CheckFolderText(m_pastePath);
}

RegValues RestorePageModel::Values() const {
    return {
        {"PastePath", RegValue::Text(TidyFolder(m_pastePath))},
        {"Message", RegValue::Number(m_message)},
        {"RemovePieces", RegValue::Number(m_removePieces)},
    };
}

bool RestorePageModel::Store() {
    m_pastePath = TidyFolder(m_pastePath);
    const RegValues now = Values();
    return m_store.UpdateKey(
        kPasteKey, kPasteValueNames,
        [&](const std::optional<OptionKey>& current) { return m_opening.ToStore(now, current); });
}

}  // namespace zelto
