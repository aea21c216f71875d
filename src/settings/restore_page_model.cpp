#include "settings/restore_page_model.h"

#include "settings/folder_path.h"

namespace zelto {

RestorePageModel::RestorePageModel(const OptionStore& store) : m_store(store) {
    if (const std::optional<OptionKey> key = store.ReadKey(kPasteKey)) {
        m_pastePath = key->ReadText("PastePath").value_or(m_pastePath);
        m_message = key->ReadNumber("Message").value_or(m_message);
    }
}

std::optional<CheckFailure> RestorePageModel::Check() const {
    return CheckFolderText(m_pastePath);
}

bool RestorePageModel::Store() {
    m_pastePath = TidyFolder(m_pastePath);
    return m_store.WriteKey(kPasteKey, {
                                           {"PastePath", RegValue::Text(m_pastePath)},
                                           {"Message", RegValue::Number(m_message)},
                                       });
}

}  // namespace zelto
