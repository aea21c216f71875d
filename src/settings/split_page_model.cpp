/*
 * Holds the split page's fields between opening and saving. The constructor reads the Cut key over
 * the starting values and records that state as the opening; Values turns the fields into registry
 * values, for the opening and again for the save. Store settles the size and folder first, then
 * hands the new values and the store's current ones to the opening, which decides what is written.
 * Check is separate and Store does not call it, so a caller that wants the fields checked does so
 * beforehand.
 */
#include "settings/split_page_model.h"

#include "settings/folder_path.h"
#include "settings/job_options.h"
#include "text/catalogue.h"

namespace zelto {

std::int32_t SizeChoiceFor(std::int64_t size) {
    // The match is to the byte: 1457664 gives index 2, while 1457665 gives the size box.
    for (std::size_t i = 0; i < kSizePresets.size(); ++i) {
        if (kSizePresets[i].size == size) {
            return static_cast<std::int32_t>(i);
        }
    }
    return kSizeGivenChoice;
}

SplitPageModel::SplitPageModel(const OptionStore& store) : m_store(store) {
    StoreState state = StoreState::Missing;
    std::optional<OptionKey> key = store.ReadKey(kCutKey, &state, kCutValueNames);
    m_storeUnreadable = state == StoreState::Unreadable;
    if (key) {
        ReadFrom(*key);
    }
    // Must come after ReadFrom, so that the opening values are those the page shows; taken
    // earlier, stored values would look like changes made on the page.
    m_opening = PageOpening(std::move(key), Values());
}

void SplitPageModel::ReadFrom(const OptionKey& key) {
    // Throughout this method a value missing from the key leaves the member as it started.
    m_cutPath = key.ReadText("CutPath").value_or(m_cutPath);
    // With no size stored both keep the jobs' default: "1.44MByte" over its byte count.
    if (const std::optional<std::int64_t> size = key.ReadSize("CutSize")) {
        m_cutSize = *size;
        m_sizeChoice = SizeChoiceFor(m_cutSize);
    }
    m_firstExt = key.ReadNumber("FirstExt").value_or(m_firstExt);
    m_extZero = key.ReadNumber("ExtZero").value_or(m_extZero);
    m_batFile = key.ReadNumber("BatFile").value_or(m_batFile);
    m_zltFile = key.ReadNumber("ZltFile").value_or(m_zltFile);
    m_message = key.ReadNumber("Message").value_or(m_message);
    m_sumFile = key.ReadNumber("SumFile").value_or(m_sumFile);
    m_shFile = key.ReadNumber("ShFile").value_or(m_shFile);
    // Read after the size so that a stored count wins the choice. CutSize 1250304 with CutParts 3
    // selects choice 5 and still keeps 1250304 for the size box.
    if (const std::optional<std::int32_t> parts = key.ReadNumber("CutParts"); parts && *parts > 0) {
        m_sizeChoice = kPartsChoice;
        m_cutParts = *parts;
    }
    if (const std::optional<std::int32_t> recovery = key.ReadNumber("Recovery");
        recovery && *recovery > 0) {
        m_recoveryOn = 1;
        m_recoveryCount = *recovery;
    }
}

void SplitPageModel::ChoosePreset(int index) {
    // An index outside the presets, such as 4 for the size box, changes nothing.
    if (index >= 0 && index < static_cast<int>(kSizePresets.size())) {
        m_cutSize = kSizePresets[static_cast<std::size_t>(index)].size;
    }
}

std::optional<CheckFailure> SplitPageModel::Check() const {
    if (std::optional<CheckFailure> failure = CheckFolderText(m_cutPath)) {
        return failure;
    }
    if (std::optional<CheckFailure> failure = CheckSizeRange(m_cutSize)) {
        return failure;
    }
    // The count is checked only while its box is on, since an unchecked box stores 0 whatever the
    // count says.
    if (m_recoveryOn == 1 &&
        (m_recoveryCount < kMinRecoveryCount || m_recoveryCount > kMaxRecoveryCount)) {
        return CheckFailure{Tr(kRecoveryCountOutOfRange)};
    }
    if (m_sizeChoice == kPartsChoice && m_cutParts < 1) {
        return CheckFailure{Tr(kPartCountOutOfRange)};
    }
    return std::nullopt;
}

RegValues SplitPageModel::Values() const {
    // A preset's own size wins over the box: choice 3 with 5000 in the box gives 228278272, while
    // choices 4 and 5 give 5000. The members are left unchanged.
    const std::int64_t size =
        m_sizeChoice >= 0 && m_sizeChoice < static_cast<std::int32_t>(kSizePresets.size())
            ? kSizePresets[static_cast<std::size_t>(m_sizeChoice)].size
            : m_cutSize;
    return {
        {"CutSize", RegValue::Size(size)},
        {"FirstExt", RegValue::Number(m_firstExt)},
        {"BatFile", RegValue::Number(m_batFile)},
        {"ZltFile", RegValue::Number(m_zltFile)},
        {"ExtZero", RegValue::Number(m_extZero)},
        {"Message", RegValue::Number(m_message)},
        {"CutPath", RegValue::Text(TidyFolder(m_cutPath))},
        {"SumFile", RegValue::Number(m_sumFile)},
        {"ShFile", RegValue::Number(m_shFile)},
        {"Recovery", RegValue::Number(m_recoveryOn == 1 ? m_recoveryCount : 0)},
        {"CutParts", RegValue::Number(m_sizeChoice == kPartsChoice ? m_cutParts : 0)},
    };
}

bool SplitPageModel::Store(UiHost& host) {
    // Done before the zero test, so a preset chosen over a box holding 0 gives the preset's size
    // and no message.
    if (m_sizeChoice >= 0 && m_sizeChoice < static_cast<std::int32_t>(kSizePresets.size())) {
        m_cutSize = kSizePresets[static_cast<std::size_t>(m_sizeChoice)].size;
    }
    if (m_cutSize == 0 && m_sizeChoice == kPartsChoice) {
        // The size box was not in use: it keeps a size a later choice of it can split by.
        m_cutSize = kZeroSizeReplacement;
    } else if (m_cutSize == 0) {
        ShowMessage(host, Tr(kZeroSizeError));
        ShowMessage(host, Tr(kZeroSizeReplaced));
        m_cutSize = kZeroSizeReplacement;
    }
    m_cutPath = TidyFolder(m_cutPath);
    // Taken after the size and folder are settled, so the save holds the final values.
    const RegValues now = Values();
    // The new values are merged inside the update, against the key as it is then and not as it was
    // when the page opened.
    return m_store.UpdateKey(kCutKey, kCutValueNames, [&](const std::optional<OptionKey>& current) {
        return m_opening.ToStore(now, current);
    });
}

}  // namespace zelto
